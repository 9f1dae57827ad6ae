// Rack engine of the limiter: an input gain in front of a look-ahead limiter.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/dsp/AlignmentDelay.h"
#include "engine/dsp/UpdateStepRamp.h"
#include "engine/effects/dynamics/NqLimiter.h"
#include "engine/effects/common/AlignedGateCopy.h"

// Threshold -6 .. 0 dB, release 0.1 ms .. 3 s, input gain -12 .. +12 dB. The
// 2 ms look-ahead is reported as latency, and the gate's dry copy (power off,
// control-sequencer gating) is delayed by the same amount so both paths line up.
class NqLimiterEngine : public NqFxEngineBase
{
public:
    static constexpr float lookAheadSeconds = 0.002f;

    NqLimiterEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqLimiterEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;
    int getLatencyInSamples() const noexcept override { return limiter.getLookAhead(); }

    const NqLimiter& getLimiter() const noexcept { return limiter; }

    // (256^v - 1) / 255 x 3000.9 + 0.1 ms, in seconds.
    static float releaseSeconds (float position) noexcept;

private:
    NqLimiter limiter;
    juce::dsp::Gain<float> inputGain;
    UpdateStepRamp thresholdRamp{ 0.961f }, releaseRamp{ 0.5f };
    AlignedGateCopy<AlignmentDelay> gateCopy;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqLimiterEngine)
};
