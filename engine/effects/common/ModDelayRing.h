// Multi-channel delay ring with a fractional, linearly interpolated read.
#pragma once

#include <algorithm>
#include <vector>

// The delay kernel of the modulated effects. The ring's length is a power of
// two, so positions wrap with a mask instead of a division; all channels
// share one write position, so a caller writes every channel of a sample and
// then advances once. A delay of 0 reads the sample just written; delays are
// held to 0 .. the prepared maximum, like juce::dsp::DelayLine's.
class ModDelayRing
{
public:
    // Allocates; the only call that does.
    void prepare (int numChannels, int maximumDelaySamples);

    // Clears the samples and the write position.
    void reset() noexcept;

    int getNumChannels() const noexcept { return channels; }
    float getMaximumDelay() const noexcept { return maxDelay; }

    void write (int channel, float x) noexcept { data[offset (channel) + static_cast<size_t> (writePos)] = x; }

    // The sample written delaySamples ago, interpolated between its two neighbours.
    float read (int channel, float delaySamples) const noexcept
    {
        const auto d = std::min (std::max (delaySamples, 0.0f), maxDelay);
        const auto whole = static_cast<int> (d);
        const auto fraction = d - static_cast<float> (whole);
        const auto* line = data.data() + offset (channel);
        const auto a = line[static_cast<size_t> ((writePos - whole) & mask)];
        const auto b = line[static_cast<size_t> ((writePos - whole - 1) & mask)];
        return a + fraction * (b - a);
    }

    void advance() noexcept { writePos = (writePos + 1) & mask; }

private:
    size_t offset (int channel) const noexcept { return static_cast<size_t> (channel) * static_cast<size_t> (size); }

    std::vector<float> data;
    int channels = 0;
    int size = 0;
    int mask = 0;
    int writePos = 0;
    float maxDelay = 0.0f;
};
