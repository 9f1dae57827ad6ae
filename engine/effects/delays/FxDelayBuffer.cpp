#include "engine/effects/delays/FxDelayBuffer.h"

#include <algorithm>
#include <cmath>

FxDelayBuffer::FxDelayBuffer()
{
    // 257 points put 0.5, where the read crosses the write, on a grid point,
    // so the window is exactly 0 there (256 would interpolate to about 0.3).
    window.initialise ([] (float x) { return windowShape (x); }, 0.0f, 1.0f, 257);
}

float FxDelayBuffer::windowShape (float x) noexcept
{
    const auto shifted = x + 0.5f;
    const auto a = 2.0f * (shifted - std::floor (shifted)) - 1.0f;
    const auto m = std::abs (a);
    return 1.0f - std::pow (std::abs (2.0f * m - 1.0f), 25.0f);
}

void FxDelayBuffer::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = static_cast<float> (spec.sampleRate);
    inverseRate = 1.0f / std::max (sampleRate, 8000.0f);
    length = std::max (static_cast<int> (sampleRate), 1);

    const auto stride = static_cast<size_t> (length + spareSamples);
    storage = ZeroPageFloats (stride * numChannels);
    channels[0] = storage.data();
    channels[1] = storage.data() + stride;
    written = false;
    reset();
}

void FxDelayBuffer::reset() noexcept
{
    // Zeros written over pages never touched would make them resident.
    if (written)
        std::fill (storage.data(), storage.data() + storage.size(), 0.0f);
    written = false;
    writeIndex = 0;
}

void FxDelayBuffer::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto block = context.getOutputBlock();
    const auto numCh = std::min (block.getNumChannels(), static_cast<size_t> (numChannels));
    const auto n = static_cast<int> (block.getNumSamples());
    if (numCh == 0 || n < 1 || storage.size() == 0)
        return;

    written = true;

    // A block longer than the circle is worked in pieces of half a circle.
    const auto piece = std::max (length / 2, 1);
    for (int start = 0; start < n; start += piece)
    {
        const auto count = std::min (piece, n - start);
        const auto f = writeIndex;

        for (size_t c = 0; c < numCh; ++c)
        {
            auto* data = block.getChannelPointer (c) + start;
            auto* store = channels[c];

            // Write: one copy unless the block crosses the end of the circle.
            if (length - count - f > 1)
            {
                std::copy (data, data + count, store + f);
            }
            else
            {
                auto w = f;
                for (int j = 0; j < count; ++j)
                {
                    store[w] = data[j];
                    if (++w >= length)
                        w = 0;
                }
            }

            // Read backwards; index == length is a spare sample that holds 0.
            for (int j = 0; j < count; ++j)
            {
                auto l = length - f - j;
                if (l < 0)
                    l += length;
                const auto position = std::clamp (static_cast<float> (l) * inverseRate, 0.0f, 1.0f);
                data[j] = window.processSampleUnchecked (position) * store[l];
            }
        }

        writeIndex = f + count;
        if (writeIndex >= length)
            writeIndex -= length;
    }
}
