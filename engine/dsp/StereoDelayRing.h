// Two-channel ring buffer with linear-interpolated fractional reads.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

// Both channels share one write position, so a loop can run them together.
// Reads wrap with a compare instead of a modulo. Sized once in allocate (on
// the message thread, for the longest delay the owner will ever ask); the
// audio thread only clears, writes and reads.
//
// Per sample: write the new input of each channel, read each channel at its
// delay (a delay of d returns the sample written d samples ago, 0 the one
// just written), then advance.
class StereoDelayRing
{
public:
    static constexpr int numChannels = 2;

    // Room for delays up to maxDelaySamples (the buffer holds two more).
    void allocate (int maxDelaySamples)
    {
        size = std::max (maxDelaySamples, 1) + 2;
        storage.assign (static_cast<size_t> (size * numChannels), 0.0f);
        channels[0] = storage.data();
        channels[1] = storage.data() + size;
        writeIndex = 0;
    }

    void clear() noexcept
    {
        std::fill (storage.begin(), storage.end(), 0.0f);
        writeIndex = 0;
    }

    // Longest delay a read can reach.
    float getMaximumDelay() const noexcept { return static_cast<float> (size - 2); }
    int getSize() const noexcept { return size; }

    void write (int channel, float x) noexcept { channels[channel][writeIndex] = x; }

    // The delay is clamped to 0 .. getMaximumDelay().
    float read (int channel, float delay) const noexcept
    {
        const auto d = std::clamp (delay, 0.0f, getMaximumDelay());
        const auto whole = static_cast<int> (d);
        const auto frac = d - static_cast<float> (whole);

        auto i0 = writeIndex - whole;
        if (i0 < 0)
            i0 += size;
        auto i1 = i0 - 1;
        if (i1 < 0)
            i1 += size;

        const auto* data = channels[channel];
        return data[i0] + frac * (data[i1] - data[i0]);
    }

    void advance() noexcept
    {
        if (++writeIndex >= size)
            writeIndex = 0;
    }

private:
    std::vector<float> storage;
    float* channels[numChannels]{ nullptr, nullptr };
    int size = 0;
    int writeIndex = 0;
};
