// Noise gate: RMS detector, threshold decision smoothed by ballistics, depth.
#pragma once

#include "engine/KnobMappingCache.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

// The louder channel's magnitude feeds a 10 ms RMS detector; each sample
// decides "closed" (1) below the threshold and "open" (0) above it; a peak
// ballistics filter smooths the decision (closing with the attack time,
// opening with the release time) and the gain is 10^(decision x D / 20)
// with D the depth in dB (-100 means fully closed, gain 0).
class NqGate : public juce::dsp::ProcessorBase
{
public:
    NqGate();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    void setParameters (float threshold, float depth, float attack, float release) noexcept;

    static float thresholdDb (float knob) noexcept { return 60.0f * knob - 60.0f; }
    float depthDb (float knob) const noexcept;
    static float timeMs (float knob, float longest) noexcept;

    float getThresholdGain() const noexcept { return threshold; }
    float getDepthDb() const noexcept { return depth; }
    float getDetectorMaximum() const noexcept { return detectorMaximum; }
    float getMeterGain() const noexcept { return meterGain; }

private:
    float ballisticsCoefficient (float ms) const noexcept;

    float sampleRate = 44100.0f;
    float threshold = 1.0f;
    float depth = 0.0f;
    float detectorMaximum = 0.0f;
    juce::dsp::LookupTableTransform<float> depthTable;
    std::vector<float> gains; // per-sample gain of a chunk
    // Settings arrive every block; their pow and log10 run when a knob moved.
    KnobMappingCache<1> thresholdOfKnob, depthOfKnob, attackOfKnob, releaseOfKnob;
    float meterGain = 1.0f;
    float attackMs = -1.0f, releaseMs = -1.0f, attackCoefficient = 0.0f, releaseCoefficient = 0.0f;
    float decision = 0.0f; // the ballistics filter's state
    float rmsCoefficient = 0.0f, meanSquare = 0.0f;
};
