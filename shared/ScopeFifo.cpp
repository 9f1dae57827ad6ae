/*
 * Moves samples from one writing thread to one reading thread through a ring whose positions
 * juce::AbstractFifo manages. The push and pull methods ask it for up to two stretches, since a
 * request may wrap past the ring's end, copy them, then commit. The prepare method replaces the
 * storage, so neither may run during it.
 */
#include "shared/ScopeFifo.h"

#include <algorithm>
#include <cmath>

ScopeFifo::ScopeFifo (int capacity)
    : fifo (capacity), ring ((size_t) juce::jmax (1, capacity), true)
{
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
    // One extra place, since a full ring must differ from an empty one: blocks of 1024 at 48000 Hz
    // need 4096 samples, so 4097 places.
    const auto capacity = samplesHeldFor (maximumBlockSize, sampleRate) + 1;
    fifo.setTotalSize (capacity);
    ring.calloc ((size_t) capacity);
}

bool ScopeFifo::push (const float* samples, int count) noexcept
{
    if (count < 1)
        return true;

    int start1, size1, start2, size2;
    fifo.prepareToWrite (count, start1, size1, start2, size2);

    // Nothing is committed yet, so a refused block leaves the queue unchanged.
    if (size1 + size2 < count)
        return false;

    std::copy_n (samples, size1, ring.get() + start1);
    if (size2 > 0)
        std::copy_n (samples + size1, size2, ring.get() + start2);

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

    // Tested before the commit, so the samples stay queued for a later pull.
    if (destination.getNumChannels() < 1 || destination.getNumSamples() < count)
        return false;

    // The destination is the reader's own: its flags are no one else's.
    destination.copyFrom (0, 0, ring.get() + start1, size1);
    if (size2 > 0)
        destination.copyFrom (0, size1, ring.get() + start2, size2);

    fifo.finishedRead (size1 + size2);
    return true;
}
