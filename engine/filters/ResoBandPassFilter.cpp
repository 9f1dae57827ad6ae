/*
 * Runs a resonant band-pass over one or two channels in place. Settings take effect in two stages:
 * setCutoffAndResonance stores them, and updateCoefficients turns them into the g, R2 and h that
 * processSample reads for both channels. Each channel keeps its own pair of states, which carry
 * over from block to block until a reset.
 */
#include "engine/filters/ResoBandPassFilter.h"

#include <algorithm>
#include <cmath>

void ResoBandPassFilter::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    sampleRate = static_cast<float> (spec.sampleRate);
    inverseSampleRate = 1.0f / std::max (sampleRate, 1000.0f);
    reset();
    updateCoefficients();
}

void ResoBandPassFilter::updateCoefficients() noexcept
{
    // A cutoff at or past Nyquist (the range top is 8 kHz at any rate) would
    // put tan() on or beyond its pole; not-a-number reads as 20 Hz.
    const auto top = nyquistFraction / inverseSampleRate;
    const auto hz = cutoff >= 20.0f ? std::min (cutoff, top) : 20.0f;
    g = std::tan (juce::MathConstants<float>::pi * hz * inverseSampleRate);

    // Limits the damping 1/Q to 100; a Q that is not a number fails the comparison and also reads
    // as 0.01.
    const auto q = Q > 0.01 ? static_cast<double> (Q) : 0.01;
    const auto r2 = 1.0 / q;
    R2 = static_cast<float> (r2);
    h = static_cast<float> (1.0 / (1.0 + static_cast<double> (g) * r2 + static_cast<double> (g) * g));
}

void ResoBandPassFilter::process (float* left, float* right, size_t numSamples) noexcept
{
    for (size_t i = 0; i < numSamples; ++i)
    {
        left[i] = processSample (0, left[i]);
        right[i] = processSample (1, right[i]);
    }
    snapToZero();
}

void ResoBandPassFilter::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& input = context.getInputBlock();
    const auto& output = context.getOutputBlock();

    if (input.getChannelPointer (0) != output.getChannelPointer (0))
        output.copyFrom (input);

    // Bypass leaves the states as they are, so the filter later resumes from where it stopped.
    if (context.isBypassed)
        return;

    const auto n = output.getNumSamples();
    if (output.getNumChannels() >= 2)
    {
        process (output.getChannelPointer (0), output.getChannelPointer (1), n);
        return;
    }

    if (output.getNumChannels() == 1)
    {
        auto* data = output.getChannelPointer (0);
        for (size_t i = 0; i < n; ++i)
            data[i] = processSample (0, data[i]);
        // processSample does not clear small states itself, so each path that calls it sweeps them
        // once after its loop.
        snapToZero();
    }
}

void ResoBandPassFilter::snapToZero() noexcept
{
    for (auto* states : { &s1, &s2 })
        for (auto& s : *states)
            if (std::abs (s) <= 1.0e-8f)
                s = 0.0f;
}

void ResoBandPassFilter::resetTo (float value) noexcept
{
    s1.fill (value);
    s2.fill (value);
}
