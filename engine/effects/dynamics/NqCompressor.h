// Hard-knee feed-forward compressor with a peak detector and smoothed gain.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

// Settings arrive once per block as knob values 0..1 and glide over
// floor(0.001 x rate) blocks; coefficients are recomputed only while a knob
// glides. Per sample the detector follows the louder channel's magnitude
// (instant attack, release at a quarter of the release time), the static
// curve gives (envelope / T)^(1/R - 1) above the threshold, and the applied
// gain moves towards it with the attack and release times.
class NqCompressor : public juce::dsp::ProcessorBase
{
public:
    NqCompressor();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    void setParameters (float threshold, float ratio, float attack, float release) noexcept;

    // Lands every glide on its target at once (after prepare or reset, so a
    // loaded setting applies from the first block).
    void snapParameters() noexcept;

    // Knob mappings, exposed for the panel texts and the tests.
    static float thresholdDb (float knob) noexcept;
    float ratioFromKnob (float knob) const noexcept;
    float attackMsFromKnob (float knob) const noexcept;
    float releaseMsFromKnob (float knob) const noexcept;

    float getThresholdGain() const noexcept { return displayThreshold; }
    float getRatio() const noexcept { return displayRatio; }
    float getBlockPeak() const noexcept { return blockPeak; }
    float getMinimumReduction() const noexcept { return minimumReduction; }
    float getGainState() const noexcept { return gainState; }

private:
    void setThreshold (float knob) noexcept;
    void setRatio (float knob) noexcept;
    void setAttack (float knob) noexcept;
    void setRelease (float knob) noexcept;

    static constexpr float timeConstantLog = -1.0023935f; // ln(0.367)

    float sampleRate = 44100.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> thresholdRamp{ 1.0f }, attackRamp, releaseRamp,
        ratioRamp{ 0.0f };

    float threshold = 1.0f, ratio = 1.0f, inverseRatio = 1.0f;
    float attackCoefficient = 0.0f, releaseCoefficient = 0.0f, fastReleaseCoefficient = 0.0f;
    float envelope = 0.0f, exponent = 0.0f, factor = 1.0f, gainState = 1.0f;
    float blockPeak = 0.0f, minimumReduction = 1.0f;
    juce::dsp::LookupTableTransform<float> curve;
    std::vector<float> gains; // per-sample gain of the block, for channels beyond the first two
    float displayThreshold = 1.0f, displayRatio = 1.0f;
};
