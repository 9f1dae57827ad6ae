#include "shared/ScopeFifo.h"

ScopeFifo::ScopeFifo (int capacity)
    : fifo (capacity), buffer (1, capacity)
{
    buffer.clear();
}

void ScopeFifo::prepare (int maximumBlockSize)
{
    const auto capacity = juce::jmax (1, maximumBlockSize) + 1;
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
