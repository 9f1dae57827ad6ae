// Input diffuser of the plate reverb: mono sum, pre-delay, tone low-pass and four all-passes.
#pragma once

#include "engine/effects/reverbs/ReverbDelayLines.h"

#include <juce_dsp/juce_dsp.h>

// The diffusion stage of the Dattorro plate: the input is summed to mono,
// delayed by the pre-delay (up to 0.5 s, gliding over 30 ms when it moves),
// darkened by a 12 kHz one-pole and smeared by four short all-passes. The
// all-pass lengths are fixed sample counts (not rescaled to the rate).
class DattoroDiffuser : public juce::dsp::ProcessorBase
{
public:
    static constexpr float maxPreDelaySeconds = 0.5f;
    static constexpr float preDelayLineSeconds = 0.52f;
    static constexpr float toneCutoffHz = 12000.0f;
    static constexpr double preDelayGlideSeconds = 0.03;
    static constexpr int numAllpasses = 4;

    DattoroDiffuser();

    // Pre-delay memory for 0.52 s at the rate; the all-pass lengths; reset.
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    // One or two channels in place: two are summed (x 0.707) into channel 0,
    // diffused and copied back into channel 1; one stays mono, unscaled.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    // Diffuses n mono samples in place.
    void processMono (float* samples, int numSamples) noexcept;

    // Clears the pre-delay line, the tone filter and the all-passes; the
    // pre-delay jumps to its target.
    void reset() noexcept override;

    // Knob 0..1 to expCurve20(x) x 0.5 s of pre-delay; ignored when unchanged.
    void setPreDelay (float knob) noexcept;

    float getPreDelayTargetSamples() const noexcept { return preDelayRamp.getTargetValue(); }
    float getPreDelaySamples() const noexcept { return preDelayRamp.getCurrentValue(); }
    float getLongestPreDelaySamples() const noexcept { return preDelayLimit; }
    float getToneCutoff() const noexcept { return toneCutoff; }

    // The all-passes in signal order (139, 107, 379, 277 samples at 44.1 kHz).
    const APF_For_Reverb& getAllpass (int index) const noexcept;

private:
    APF_For_Reverb allpassD, allpassC, allpassB, allpassA;
    float toneCutoff = toneCutoffHz;
    float toneG = 0.0f;
    float toneState = 0.0f;
    ReverbRing preDelayLine;
    float preDelayLimit = 0.0f; // the longest pre-delay the line holds, in samples
    float sampleRate = 44100.0f;
    float lastPreDelayKnob = 0.01f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> preDelayRamp{ 0.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DattoroDiffuser)
};
