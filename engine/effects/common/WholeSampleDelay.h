// A delay of a whole number of samples for latency alignment, as block copies.
#pragma once

#include <juce_dsp/juce_dsp.h>

// Each channel keeps a line of the last maxDelay samples followed by room for
// one block: a block is copied in behind the history, read back d samples
// earlier and the newest maxDelay samples are moved to the front. Three
// copies per block instead of a push, a pop and two modulo operations per
// sample, with exactly the output of a fractional delay line set to a whole
// number of samples.
class WholeSampleDelay
{
public:
    explicit WholeSampleDelay (int maximumDelayInSamples = 0) noexcept;

    // Allocates the lines for the spec's channels and block size and clears them.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Clears the history.
    void reset() noexcept;

    // Takes effect with the next block; limited to 0 .. the maximum.
    void setDelay (int samples) noexcept;
    int getDelay() const noexcept { return delay; }
    int getMaximumDelay() const noexcept { return maxDelay; }

    // Delays the block in place (channels beyond the prepared ones pass as they are).
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    // Two-step use for a dry path: write stores the block behind the history,
    // then getDelayed points at the delayed copy of the written samples, valid
    // until the next write or process. Blocks longer than the prepared size
    // are cut to it.
    size_t write (const juce::dsp::AudioBlock<const float>& block) noexcept;
    const float* getDelayed (size_t channel) const noexcept;
    size_t getNumChannels() const noexcept { return numChannels; }

private:
    void dropWrittenBlock() noexcept;

    juce::HeapBlock<float> memory;
    size_t numChannels = 0;
    size_t lineLength = 0;   // maxDelay + block room
    size_t blockRoom = 0;
    size_t lastWritten = 0;  // samples behind the history since the last write
    int maxDelay = 0;
    int delay = 0;
};
