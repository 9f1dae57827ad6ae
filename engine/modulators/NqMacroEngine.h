// The macro modulator: up to four knobs or buttons of a macro unit as modulation channels.
#pragma once

#include "engine/NqModEngineBase.h"

#include <array>

struct MacroRecord;

// Unit u (0 or 1) holds the macros 4u .. 4u + 3 and writes them to channels
// 40 + 4u + j. A knob macro glides to a new value over 512 samples (from
// 8 kHz up); a button macro is 0 or 1. The number of macros the unit shows
// is kept on its first macro; channels of hidden macros are left alone and so
// hold their last values.
class NqMacroEngine : public NqModEngineBase
{
public:
    static constexpr int macrosPerUnit = 4;

    NqMacroEngine (int typeId, int instance, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqMacroEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    // The knob (mode 0) or button (mode 1) value of one macro with its
    // modulation. Returns the button's output; knobs move their ramp instead.
    float updateParameters (const MacroRecord& record, int mode, int macroIndex, int numSamples) noexcept;

    // The number of macros the unit processes for a stored count (macros - 1):
    // never more than the unit's four, so a damaged count cannot reach the
    // records and channels of the other unit.
    static int macrosToProcess (int storedCount) noexcept;

private:
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    std::array<Ramp, macrosPerUnit> knobRamps{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqMacroEngine)
};
