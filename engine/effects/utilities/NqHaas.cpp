/*
 * Delays one channel against the other through a circular buffer per channel, read at a fractional
 * position. setBalance only sets target delays; process moves a smoothed delay toward them sample
 * by sample, or holds it once it is close. prepare must come before setBalance, because the
 * targets are counted in samples at the prepared rate.
 */
#include "engine/effects/utilities/NqHaas.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float smootherCutoffHz = 0.13f;
    constexpr float snapDistance = 0.1f; // samples
} // namespace

NqHaas::NqHaas() = default;
NqHaas::~NqHaas() = default;

void NqHaas::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    const auto rate = std::max (spec.sampleRate, 1000.0);
    // At 44100 Hz this is 2205 samples, which leaves room above the longest target of 1764.
    maxDelay = static_cast<int> (std::floor (maxDelaySeconds * rate));

    for (auto& line : lines)
    {
        line.buffer.assign (static_cast<size_t> (maxDelay + 2), 0.0f);
        line.writeIndex = 0;
    }

    const auto g = std::tan (juce::MathConstants<double>::pi * smootherCutoffHz / rate);
    smootherCoefficient = g / (1.0 + g);
    reset();
}

// The targets are kept, so the next process call glides from 0 back up to the last balance set.
void NqHaas::reset() noexcept
{
    smootherState.fill (0.0);
    smoothedDelay.fill (0.0f);
}

void NqHaas::setBalance (float balance) noexcept
{
    // Written so that a NaN fails the comparison and becomes 0.
    const auto x = balance >= 0.0f ? std::min (balance, 1.0f) : 0.0f;
    const auto rate = static_cast<float> (spec.sampleRate);
    const auto fullSpan = 2.0f * fullDelaySeconds; // 0.08 s over each half of the knob

    // At 44100 Hz a balance of 0.25 gives channel 0 a delay of 0.02 s, 882 samples, and 0.75 gives
    // channel 1 the same. At most one target is above 0.
    targetDelay[0] = x < 0.5f ? (fullDelaySeconds - fullSpan * x) * rate : 0.0f;
    targetDelay[1] = x > 0.5f ? (x - 0.5f) * fullSpan * rate : 0.0f;
}

void NqHaas::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& input = context.getInputBlock();
    const auto& output = context.getOutputBlock();

    if (input.getChannelPointer (0) != output.getChannelPointer (0))
        output.copyFrom (input);

    // Bypass skips the delay lines too, so their contents and the glide stand still until
    // processing resumes.
    if (context.isBypassed || maxDelay <= 0)
        return;

    const auto channels = std::min (output.getNumChannels(), static_cast<size_t> (maxChannels));
    for (size_t ch = 0; ch < channels; ++ch)
        processChannel (ch, output.getChannelPointer (ch), output.getNumSamples());
}

void NqHaas::processChannel (size_t channel, float* data, size_t numSamples) noexcept
{
    auto& line = lines[channel];
    auto* buffer = line.buffer.data();
    const auto size = static_cast<int> (line.buffer.size());
    const auto limit = static_cast<float> (size - 1);
    auto w = line.writeIndex;

    // Reads the sample written `delay` samples ago, linearly interpolated.
    const auto read = [&] (float delay) noexcept
    {
        const auto whole = static_cast<int> (delay);
        const auto frac = delay - static_cast<float> (whole);
        auto i0 = w - whole;
        // One wrap is enough because the delay is limited to size - 1. With w = 1, size 2207 and a
        // delay of 2.25, i0 goes from -1 to 2206 and i1 is 2205, the older sample, weighted 0.25.
        if (i0 < 0)
            i0 += size;
        const auto i1 = i0 == 0 ? size - 1 : i0 - 1;
        return buffer[i0] + frac * (buffer[i1] - buffer[i0]);
    };

    auto y = smoothStep (channel);
    const auto target = targetDelay[channel];

    // Decided once per block: a glide that arrives partway keeps stepping until the block ends.
    if (std::abs (y - target) > snapDistance)
    {
        for (size_t i = 0; i < numSamples; ++i)
        {
            // Written before the read, so a delay of 0 returns the current sample.
            buffer[w] = data[i];
            data[i] = read (juce::jlimit (0.0f, limit, y));
            if (++w == size)
                w = 0;
            y = smoothStep (channel);
        }
    }
    else
    {
        // Only the reported delay snaps. smootherState keeps closing in by one step per block, so
        // a new glide starts from within 0.1 samples of here.
        y = target;
        const auto delay = juce::jlimit (0.0f, limit, target);
        for (size_t i = 0; i < numSamples; ++i)
        {
            buffer[w] = data[i];
            data[i] = read (delay);
            if (++w == size)
                w = 0;
        }
    }

    smoothedDelay[channel] = y;
    line.writeIndex = w;
}
