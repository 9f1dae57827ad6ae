/*
 * Delays up to two channels by a whole number of samples using block copies. The first `delay`
 * entries of a channel's history hold its latest input, oldest first; process sends them out ahead
 * of the new input and then refills them. The single-block overload runs the same path with input
 * and output being one block.
 */
#include "engine/effects/common/WholeSampleDelay.h"

#include <algorithm>
#include <cstring>

void WholeSampleDelay::setDelay (int samples) noexcept
{
    delay = std::clamp (samples, 0, maxDelay);
    // Cleared even when the delay is unchanged, so a call in mid-stream replaces the pending
    // samples with silence.
    clear();
}

void WholeSampleDelay::clear() noexcept
{
    for (auto& channel : history)
        channel.fill (0.0f);
}

void WholeSampleDelay::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    process (juce::dsp::AudioBlock<const float> (block), block);
}

void WholeSampleDelay::process (const juce::dsp::AudioBlock<const float>& input,
                                const juce::dsp::AudioBlock<float>& output) noexcept
{
    const auto n = std::min (input.getNumSamples(), output.getNumSamples());
    const auto channels = std::min ({ input.getNumChannels(), output.getNumChannels(), (size_t) maxChannels });
    const auto d = (size_t) delay;

    for (size_t c = 0; c < channels; ++c)
    {
        const auto* in = input.getChannelPointer (c);
        auto* out = output.getChannelPointer (c);
        auto& past = history[c];

        // Without a delay the history is neither read nor written.
        if (d == 0)
        {
            if (in != out)
                std::memmove (out, in, n * sizeof (float));
            continue;
        }

        // The stream is past ++ in; the output is its first n samples and the
        // new history the d samples after them. Take the history first, as
        // the output may overwrite the input.
        std::array<float, maxDelay> next;
        // With d = 5 and n = 3, next takes past[3..4] and then in[0..2]; with n = 8 it takes
        // in[3..7].
        for (size_t j = 0; j < d; ++j)
        {
            const auto index = n + j;
            next[j] = index < d ? past[index] : in[index - d];
        }

        if (n > d)
        {
            // The input moves first: when both blocks are the same memory, writing the history
            // first would overwrite the input's first d samples. That overlap is also why this is
            // a memmove.
            std::memmove (out + d, in, (n - d) * sizeof (float));
            std::copy (past.begin(), past.begin() + (std::ptrdiff_t) d, out);
        }
        else
        {
            // The block is no longer than the delay, so the output comes from the history alone.
            std::copy (past.begin(), past.begin() + (std::ptrdiff_t) n, out);
        }

        std::copy (next.begin(), next.begin() + (std::ptrdiff_t) d, past.begin());
    }
}
