/*
 * Bends audio with one of four curves at twice the host rate. process has the oversampler hand
 * each upsampled part to shapeBlock, which picks the curve by mode. Only the hard curve has
 * memory, one previous output per channel, which reset clears along with the oversampler.
 */
#include "engine/effects/drives/NqClip.h"

#include <cmath>

namespace
{
    // The offsets of 0.5 make the pieces meet: at u = 1 both give 0.5, so the quotient in hardStep
    // has no jump there.
    double clipAntiderivative (double u) noexcept
    {
        if (u > 1.0)
            return u - 0.5;
        if (u < -1.0)
            return -u - 0.5;
        return 0.5 * u * u;
    }

    template <typename Curve>
    void applyCurve (const juce::dsp::AudioBlock<float>& block, Curve curve) noexcept
    {
        for (size_t c = 0; c < block.getNumChannels(); ++c)
        {
            auto* samples = block.getChannelPointer (c);
            for (size_t i = 0; i < block.getNumSamples(); ++i)
                samples[i] = curve (samples[i]);
        }
    }
} // namespace

NqClip::NqClip() = default;
NqClip::~NqClip() = default;

float NqClip::hardStep (float x, float& previousOutput) noexcept
{
    const double in = DriveMath::clamp (x, -inputLimit, inputLimit);
    const double p = previousOutput;
    const auto difference = in - p;
    // From p = 0, an input of 3 gives 2.5 / 3 = 0.833; a second 3 gives (2.5 - 0.347) / 2.167 =
    // 0.994, closing in on 1.
    const auto y = std::abs (difference) < 1.0e-7 ? juce::jlimit (-1.0, 1.0, in)
                                                  : (clipAntiderivative (in) - clipAntiderivative (p)) / difference;
    previousOutput = (float) y;
    return previousOutput;
}

void NqClip::prepare (const juce::dsp::ProcessSpec& spec)
{
    oversampler.prepare ((int) spec.numChannels, (int) spec.maximumBlockSize);
    reset();
}

void NqClip::reset() noexcept
{
    previous = {};
    oversampler.reset();
}

void NqClip::shapeBlock (const juce::dsp::AudioBlock<float>& up) noexcept
{
    // mode is a public int, so it is limited before the choice; only sine is left for the default.
    switch (juce::jlimit (0, numModes - 1, mode))
    {
    case hard:
    {
        // The curve has memory; both channels advance sample by sample.
        const auto channels = std::min (up.getNumChannels(), previous.size());
        for (size_t i = 0; i < up.getNumSamples(); ++i)
            for (size_t c = 0; c < channels; ++c)
                up.getChannelPointer (c)[i] = hardStep (up.getChannelPointer (c)[i], previous[c]);
        break;
    }
    case soft:
        applyCurve (up, softCurve);
        break;
    case cubic:
        applyCurve (up, cubicCurve);
        break;
    default:
        applyCurve (up, sineCurve);
        break;
    }
}

void NqClip::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    oversampler.process (context, [this] (const juce::dsp::AudioBlock<float>& up) { shapeBlock (up); });
}
