// Static clipping curves run at twice the sample rate.
#pragma once

#include "engine/dsp/DriveMath.h"
#include "engine/effects/drives/DriveOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// Four curves: "Hard" (a clip at +-1 smoothed by the antiderivative of the
// clip between successive samples), "Soft" (x / sqrt(x^2 + 1)), "Cubic"
// (x - x^3/3 within +-1, so +-2/3 at most) and "Sine" (0.9 sin(pi/2 x) up to
// |x| = 2.06, held beyond). The owner writes the mode every block.
class NqClip : public juce::dsp::ProcessorBase
{
public:
    enum Mode
    {
        hard = 0,
        soft,
        cubic,
        sine,
        numModes
    };

    NqClip();
    ~NqClip() override;

    // New oversampler for the host's channels and block size (allocates), then reset.
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    // In place; a bypassed context copies input to output.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    // Previous values 0, oversampler cleared.
    void reset() noexcept override;

    int getLatency() const noexcept { return oversampler.getLatency(); }

    // Curve of mode 0..3 (others read as the nearest) on one upsampled block.
    void shapeBlock (const juce::dsp::AudioBlock<float>& up) noexcept;

    // Input beyond this is taken as this: every curve is flat or bounded far
    // below it, and the hard curve's difference quotient stays finite.
    static constexpr float inputLimit = 1.0e6f;

    static float softCurve (float x) noexcept
    {
        x = DriveMath::clamp (x, -inputLimit, inputLimit);
        return x / std::sqrt (x * x + 1.0f);
    }

    static float cubicCurve (float x) noexcept
    {
        const auto g = DriveMath::clamp (x, -1.0f, 1.0f);
        return g - g * g * g * (1.0f / 3.0f);
    }

    static float sineCurve (float x) noexcept
    {
        return 0.9f * DriveMath::sineFolded (DriveMath::clamp (1.570796f * x, -3.236068f, 3.236068f));
    }

    // One step of the hard curve: the mean slope of the clip between the
    // previous output p and x, (F(x) - F(p)) / (x - p) with F the clip's
    // antiderivative; the clip itself where the two nearly meet. The output
    // becomes the next p. Evaluated in double: in float, F's rounding divided
    // by a difference just above the threshold would be off by up to 0.5.
    static float hardStep (float x, float& previous) noexcept;

    int mode = hard;

private:
    std::array<float, 2> previous{};
    DriveOversampler oversampler;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqClip)
};
