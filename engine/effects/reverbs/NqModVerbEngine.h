// Rack engine of the MODVERB unit.
#pragma once

#include "engine/effects/modulation/NqChorus.h"
#include "engine/effects/reverbs/NqReverbEngineBase.h"

// The plate reverb with a modulation stage: a chorus between the diffuser
// and the tank, and the tank's sweep of its final delays. "Mod Pos" sends
// the modulation to the input (the chorus at full depth, the tank sweep
// almost still) or to the tail (the chorus nearly dry, the tank swept).
class NqModVerbEngine : public NqReverbEngineBase
{
public:
    static constexpr int modInput = 0;
    static constexpr int modTail = 1;

    NqModVerbEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqModVerbEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    // Rate knob 0..1 to (300^x - 1) / 299 x 4.95 + 0.05 Hz.
    static float modulationRateHz (float knob) noexcept;

    const NqChorus& getChorus() const noexcept { return chorus; }

private:
    void updateModulation (int numSamples) noexcept;

    NqChorus chorus;
    KnobMappingCache<1> rateOfKnob; // its exp runs only when the knob moved

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqModVerbEngine)
};
