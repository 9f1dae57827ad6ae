// A short delay by whole samples for up to two channels (latency alignment).
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

// Keeps the last `delay` samples of each channel and moves the block along by
// block copies: no fractional read and no index wrap per sample. Used to line
// dry copies up with an oversampled wet path.
class WholeSampleDelay
{
public:
    static constexpr int maxDelay = 64;
    static constexpr int maxChannels = 2;

    // Limited to 0..maxDelay; the history is cleared.
    void setDelay (int samples) noexcept;
    int getDelay() const noexcept { return delay; }

    void clear() noexcept;

    // Writes the input, delayed, to the output (which may be the input
    // itself), for the first min(channels, 2) channels of both; the sample
    // counts must match.
    void process (const juce::dsp::AudioBlock<const float>& input, const juce::dsp::AudioBlock<float>& output) noexcept;
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

private:
    std::array<std::array<float, maxDelay>, maxChannels> history{};
    int delay = 0;
};
