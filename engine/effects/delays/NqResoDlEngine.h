// Rack engine of the resonator delay: a plucked-string resonator feeding the delay.
#pragma once

#include "engine/effects/delays/NqDlEngineBase.h"
#include "engine/filters/NqPluckResonator2.h"

struct ResoDlParams;

// The simple delay whose line receives the input through a tuned, damped
// string resonator (when switched in); switching the resonator back in starts
// it from silence.
class NqResoDlEngine : public NqDlEngineBase
{
public:
    NqResoDlEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqResoDlEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    // MIDI note of the knob (0..72 over notes 12..84) moved by up to 48
    // semitones of modulation, truncated toward zero.
    static int noteFor (float knob, float modulation) noexcept;

    const NqPluckResonator2& getResonator() const noexcept { return resonator; }

private:
    void updateResonator (const ResoDlParams& record, int numSamples) noexcept;
    double longestReadSamples() const noexcept override;

    NqPluckResonator2 resonator;
    bool resonatorResetPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqResoDlEngine)
};
