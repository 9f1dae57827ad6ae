// Rack engine of the flanger unit.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/effects/NqFlanger.h"

// Reads the flanger record once per block and drives its NqFlanger. The LFO
// runs free (0.05 .. 20 Hz) or at a note length of the host tempo; synced and
// unmodulated, it follows the host's song position while the host plays.
class NqFlangerEngine : public NqFxEngineBase
{
public:
    NqFlangerEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqFlangerEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    // Free rate knob 0..1 (modulation included) to Hz: 0.05 .. 20 Hz.
    static float rateCurve (float x) noexcept;

    const NqFlanger& getUnit() const noexcept { return flanger; }

private:
    void updateParameters (int numSamples) noexcept;

    NqFlanger flanger;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqFlangerEngine)
};
