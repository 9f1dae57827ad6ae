/*
 * Upsamples the signal, bends it with the curve chosen by mode and brings it back to the host
 * rate. One drive ramp feeds whichever curve runs, so a mode change carries on from the current
 * drive value. In distortion mode two filters also run inside the upsampled block and keep their
 * state from block to block.
 */
#include "engine/effects/drives/NqOdDist.h"

#include "engine/effects/common/EngineMath.h"

NqOdDist::NqOdDist() = default;
NqOdDist::~NqOdDist() = default;

void NqOdDist::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = (float) std::max (spec.sampleRate, 8000.0);
    oversampler.prepare ((int) spec.numChannels, (int) spec.maximumBlockSize);
    driveRamp.reset (rampStepCount (0.003, sampleRate));

    // The two filters run inside the oversampled curve, so they are tuned
    // for twice the host rate at every host rate.
    const auto innerRate = (double) sampleRate * DriveOversampler::factor;
    highPass.setCutoff (distortionHighPassHz, innerRate);
    lowPass.setCutoff (distortionLowPassHz, innerRate);
    reset();
}

void NqOdDist::reset() noexcept
{
    oversampler.reset();
    driveRamp.setCurrentAndTargetValue (driveRamp.getTargetValue());
    highPass.reset();
    lowPass.reset();
}

void NqOdDist::applyDistortion (const juce::dsp::AudioBlock<float>& up) noexcept
{
    const auto n = up.getNumSamples();
    // Filters run on the first two channels; further ones would pass through this method
    // unchanged.
    const auto channels = std::min<size_t> (up.getNumChannels(), 2);

    for (size_t i = 0; i < n; ++i)
    {
        const auto b = driveRamp.getNextValue();
        for (size_t c = 0; c < channels; ++c)
        {
            auto& sample = up.getChannelPointer (c)[i];
            // The high-passed copy feeds the shaper alone, while the plain sample is added after
            // it. With b = 0, h = 0.1 and a plain sample of 0.1, the gain of 11.851 clips h to 1,
            // the shaper gives about 0.96, the sum halves to about 0.53 and the low-pass receives
            // about 0.26.
            const auto h = highPass.highPass ((int) c, sample);
            sample = lowPass.lowPass ((int) c, 0.5f * distortionSum (sample, h, b));
        }
    }

    highPass.flushSmallStates();
    lowPass.flushSmallStates();
}

void NqOdDist::shapeBlock (const juce::dsp::AudioBlock<float>& up) noexcept
{
    // The public mode field can hold any int, so it is clamped here: -1 runs overdrive and 7 runs
    // saturation.
    switch (juce::jlimit (0, numModes - 1, mode))
    {
    case overdrive:
        applyRampedCurve (up, driveRamp, overdriveCurve);
        break;
    case distortion:
        applyDistortion (up);
        break;
    default:
        applyRampedCurve (up, driveRamp, saturationCurve);
        break;
    }
}

void NqOdDist::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    oversampler.process (context, [this] (const juce::dsp::AudioBlock<float>& up) { shapeBlock (up); });
}
