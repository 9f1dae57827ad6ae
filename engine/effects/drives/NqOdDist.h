// Overdrive, distortion and saturation curves run at twice the sample rate.
#pragma once

#include "engine/dsp/DriveMath.h"
#include "engine/dsp/StereoOnePole.h"
#include "engine/effects/drives/DriveOversampler.h"

#include <juce_dsp/juce_dsp.h>

// Three modes with the drive b (0..1) glided per upsampled sample:
// - "OverDrive": sin(c x) / sin(min(c, pi/2)), c = 0.1 pi (6.9 b + 0.1); near
//   linear at b = 0, folding back for large input above b = 0.71;
// - "Distortion": a clipped, cubic-shaped copy of the high-passed signal
//   (720 Hz) added to the plain one, clipped, scaled by 0.25 and low-passed
//   (723 Hz);
// - "Saturation": linear up to a = 1 - b, a soft knee up to 1, flat at
//   (a + 1) / 2 beyond.
class NqOdDist : public juce::dsp::ProcessorBase
{
public:
    enum Mode
    {
        overdrive = 0,
        distortion,
        saturation,
        numModes
    };

    static constexpr float distortionHighPassHz = 720.484f;
    static constexpr float distortionLowPassHz = 723.431f;

    NqOdDist();
    ~NqOdDist() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    void setDrive (float drive) noexcept { driveRamp.setTargetValue (drive); }
    float getCurrentDrive() const noexcept { return driveRamp.getCurrentValue(); }

    int getLatency() const noexcept { return oversampler.getLatency(); }

    static float overdriveCurve (float x, float drive) noexcept
    {
        const auto c = DriveMath::pi * 0.1f * (6.9f * drive + 0.1f);
        return DriveMath::sine (c * x) / DriveMath::sineHalfPi (DriveMath::clamp (c, 0.01f, DriveMath::halfPi));
    }

    // The distortion's sum before the 0.25 scale and the low-pass: plain
    // sample x plus the shaped high-passed sample h.
    static float distortionSum (float x, float highPassed, float drive) noexcept
    {
        const auto g = 11.851f + 106.383f * drive;
        const auto u = 1.0416666f * DriveMath::clamp (g * highPassed, -1.0f, 1.0f);
        const auto w = 0.96f * (1.5f * u - 0.5f * u * u * u) + x;
        return 0.5f * DriveMath::clamp (w, -1.4f, 1.4f);
    }

    static float saturationCurve (float x, float drive) noexcept
    {
        const auto a = std::min (1.0f - drive, 1.0f);
        const auto m = std::abs (x);
        const auto over = (m - a) / std::max (1.0f - a, 1.0e-6f);
        const auto knee = a + (m - a) / (1.0f + over * over);
        const auto y = m <= a ? m : (m <= 1.0f ? knee : 0.5f * (a + 1.0f));
        return std::copysign (y, x);
    }

    // Runs the mode's curve on one upsampled block.
    void shapeBlock (const juce::dsp::AudioBlock<float>& up) noexcept;

    int mode = overdrive;

private:
    void applyDistortion (const juce::dsp::AudioBlock<float>& up) noexcept;

    float sampleRate = 44100.0f;
    DriveOversampler oversampler;
    // Both channels share one target and one length, so one ramp serves both.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> driveRamp{ 0.0f };
    StereoOnePole highPass, lowPass;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqOdDist)
};
