// Triple wavefolder run at twice the sample rate.
#pragma once

#include "engine/dsp/DriveMath.h"
#include "engine/effects/drives/DriveOversampler.h"

#include <juce_dsp/juce_dsp.h>

// Amplifies the signal by the fold amount a and folds it back three times:
// with h(u) = u (|u| - 2), which maps [-2, 2] onto [-1, 1],
// y = h(2 h(2 h(u0))), u0 = -1.9342 a x. Small signals come out in phase with
// a gain of about 61.9 a. The fold input is held within +-2: beyond it the
// three stages stop folding and the output grows with the eighth power of
// the input, up to an infinity that would poison the oversampler's filters.
class NqWavefolder : public juce::dsp::ProcessorBase
{
public:
    NqWavefolder();
    ~NqWavefolder() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    // Knob 0..1 -> fold amount table(x) * 0.995 + 0.025 (about 0.025 .. 1.02),
    // glided over 50 ms worth of host samples, stepped per upsampled sample.
    void setFold (float knob) noexcept;
    static float foldForKnob (float knob) noexcept;

    int getLatency() const noexcept { return oversampler.getLatency(); }
    float getCurrentFold() const noexcept { return foldRamp.getCurrentValue(); }
    float getTargetFold() const noexcept { return foldRamp.getTargetValue(); }

    static float fold (float x, float amount) noexcept
    {
        const auto h = [] (float u) { return u * (std::abs (u) - 2.0f); };
        const auto u0 = DriveMath::clamp (-0.9671f * 2.0f * amount * x, -2.0f, 2.0f);
        return h (2.0f * h (2.0f * h (u0)));
    }

    // Runs the curve on one upsampled block.
    void shapeBlock (const juce::dsp::AudioBlock<float>& up) noexcept;

private:
    float sampleRate = 44100.0f;
    // Both channels share one target and one length, so one ramp serves both.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> foldRamp{ 0.0f };
    DriveOversampler oversampler;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqWavefolder)
};
