/*
 * Smooths a control block with a one-pole recursion whose state carries over between blocks.
 * setTime derives the coefficients from the stored rate, so it has to follow prepare, and be
 * called again when the rate changes.
 */
#include "engine/dsp/OnePoleSmoother.h"

#include <cmath>

void OnePoleSmoother::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    sampleRate = static_cast<float> (spec.sampleRate);
}

void OnePoleSmoother::setTime (float seconds) noexcept
{
    if (seconds > 1.0e-6f)
    {
        b = std::exp (-juce::MathConstants<float>::twoPi / (seconds * sampleRate));
        // The weights add up to 1, so a constant input settles at its own value.
        a = 1.0f - b;
    }
    else
    {
        // With both weights 0, process would write zeros.
        a = 0.0f;
        b = 0.0f;
    }
}

void OnePoleSmoother::process (const juce::dsp::AudioBlock<float>& block, int numSamples) noexcept
{
    if (block.getNumChannels() == 0)
        return;

    const auto n = std::max (0, std::min (numSamples, static_cast<int> (block.getNumSamples())));
    auto* data = block.getChannelPointer (0);
    auto s = state;

    for (int i = 0; i < n; ++i)
    {
        s = s * b + data[i] * a;
        data[i] = s;
    }

    // A decaying state would otherwise sink into denormals and slow the chain.
    state = std::abs (s) <= 1.0e-8f ? 0.0f : s;
}
