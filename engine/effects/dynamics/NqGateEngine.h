// Rack engine of the GATE unit.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/effects/dynamics/NqGate.h"

// Reads the gate record once per block (threshold and depth glide over
// floor(0.0008 x rate) blocks), runs the gate and publishes the detector
// level and the reduction through the record's lock-free meter. The unit has
// no mix: power off is an 8 ms crossfade to the dry signal through the
// trigger gate, and the gate keeps running on the faded input.
class NqGateEngine : public NqFxEngineBase
{
public:
    NqGateEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqGateEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    const NqGate& getUnit() const noexcept { return gate; }

private:
    void updateParameters (int numSamples) noexcept;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> thresholdRamp{ 0.0f }, depthRamp{ 1.0f };
    NqGate gate;
    int meterPeriod = 1000;
    int meterCountdown = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqGateEngine)
};
