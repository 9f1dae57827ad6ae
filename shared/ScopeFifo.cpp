#include "shared/ScopeFifo.h"

#include <cmath>

ScopeFifo::ScopeFifo (int capacity)
    : fifo (capacity), buffer (1, capacity)
{
    buffer.clear();
}

int ScopeFifo::samplesHeldFor (int maximumBlockSize, double sampleRate) noexcept
{
    const auto blocks = (double) juce::jmax (1, maximumBlockSize) * minimumBlocksHeld;
    const auto frames = std::isfinite (sampleRate) && sampleRate > 0.0 ? std::ceil (sampleRate * heldSeconds) : 0.0;
    // Bounded so that a host's absurd rate or block size cannot ask for more
    // than a few seconds at the highest rate.
    constexpr double most = 1 << 21;
    return (int) juce::jmin (most, juce::jmax ((double) minimumSamplesHeld, blocks, frames));
}

void ScopeFifo::prepare (int maximumBlockSize, double sampleRate)
{
    const auto capacity = samplesHeldFor (maximumBlockSize, sampleRate) + 1;
    fifo.setTotalSize (capacity);
    buffer.setSize (1, capacity);
    buffer.clear();
}

bool ScopeFifo::push (const float* samples, int count) noexcept
{
    if (count < 1)
        return true;

    int start1, size1, start2, size2;
    fifo.prepareToWrite (count, start1, size1, start2, size2);

    if (size1 + size2 < count)
        return false;

    buffer.copyFrom (0, start1, samples, size1);
    if (size2 > 0)
        buffer.copyFrom (0, start2, samples + size1, size2);

    fifo.finishedWrite (size1 + size2);
    return true;
}

bool ScopeFifo::pull (juce::AudioBuffer<float>& destination, int count) noexcept
{
    if (count < 1)
        return true;

    int start1, size1, start2, size2;
    fifo.prepareToRead (count, start1, size1, start2, size2);

    if (size1 + size2 < count)
        return false;

    const auto channels = juce::jmin (buffer.getNumChannels(), destination.getNumChannels());
    if (destination.getNumSamples() < count)
        return false;

    for (int ch = channels; --ch >= 0;)
    {
        destination.copyFrom (ch, 0, buffer, ch, start1, size1);
        if (size2 > 0)
            destination.copyFrom (ch, size1, buffer, ch, start2, size2);
    }

    fifo.finishedRead (size1 + size2);
    return true;
}
