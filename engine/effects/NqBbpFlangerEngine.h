// Rack engine of the band-pass (endless-sweep) flanger unit.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/effects/NqBbpFlanger.h"

// Reads the band-pass flanger record once per block and drives its
// NqBbpFlanger; rate and tempo sync follow the flanger's rules, with the free
// rate a third of the flanger's curve (about 0.017 .. 3.3 Hz).
class NqBbpFlangerEngine : public NqFxEngineBase
{
public:
    NqBbpFlangerEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqBbpFlangerEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    // Free rate knob 0..1 to Hz.
    static float rateCurve (float x) noexcept;

    const NqBbpFlanger& getUnit() const noexcept { return flanger; }

private:
    void updateParameters (int numSamples) noexcept;

    NqBbpFlanger flanger;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqBbpFlangerEngine)
};
