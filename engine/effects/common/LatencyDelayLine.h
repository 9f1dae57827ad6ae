// A delay of a whole number of samples for latency alignment, as block copies.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>

// Each channel keeps a line with room for the last maxDelay samples and a
// number of blocks: a block is copied in behind the history and read back d
// samples earlier, both contiguous; only when the line is full are the newest
// maxDelay samples moved to its front. So a block costs two copies instead
// of a push, a pop and two modulo operations per sample, with exactly the
// output of a fractional delay line set to a whole number of samples.
class LatencyDelayLine
{
public:
    explicit LatencyDelayLine (int maximumDelayInSamples = 0) noexcept;

    // Allocates the lines for the host's channels and block size and clears them.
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
    const float* getDelayed (size_t channel) const noexcept { return getDelayed (channel, delay); }

    // The same for a reader with a delay of its own (0 .. the maximum), so
    // that two mixers with the same dry samples can share one line.
    const float* getDelayed (size_t channel, int readerDelay) const noexcept;

    // Replaces the samples the last write stored by the block (the history
    // before them stays), as if that write had been given this block.
    size_t rewriteLast (const juce::dsp::AudioBlock<const float>& block) noexcept;

    // For a caller that fills the line in a pass of its own: makeRoom readies
    // the line for numSamples (cut to the block room) as write would and
    // returns that count, getWritePointer then points at where they go (the
    // history lies before it, the delayed copy delay samples back), and
    // commitWrite records them as written. A caller that stores nothing
    // leaves the history as it was.
    size_t makeRoom (size_t numSamples) noexcept
    {
        const auto n = std::min (numSamples, blockRoom);
        if (writePosition + n > lineLength)
            rollOver();
        return n;
    }

    float* getWritePointer (size_t channel) noexcept { return memory.get() + channel * lineLength + writePosition; }

    void commitWrite (size_t numSamples) noexcept
    {
        jassert (writePosition + numSamples <= lineLength);
        lastStart = writePosition;
        writePosition += numSamples;
    }

    // How many samples the last write stored (cut to the block room).
    size_t getLastWriteLength() const noexcept { return writePosition - lastStart; }

    // The newest count samples written (count at most the maximum delay),
    // oldest first.
    const float* getNewest (size_t channel, size_t count) const noexcept;

    size_t getNumChannels() const noexcept { return numChannels; }
    size_t getBlockRoom() const noexcept { return blockRoom; }

private:
    static constexpr size_t blocksPerLine = 8;

    // The newest maxDelay samples become the history at the line's front.
    void rollOver() noexcept;

    juce::HeapBlock<float> memory;
    size_t numChannels = 0;
    size_t lineLength = 0; // maxDelay + blocksPerLine x block room
    size_t blockRoom = 0;
    size_t writePosition = 0; // where the next block goes; maxDelay samples of history before it
    size_t lastStart = 0;     // where the last written block starts
    int maxDelay = 0;
    int delay = 0;
};
