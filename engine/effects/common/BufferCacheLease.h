#pragma once

#include "engine/effects/common/BufferCache.h"

// A cleared scratch buffer of exactly the requested size, borrowed from the
// process-wide BufferCache for one batch of display samples. The buffer refers
// to the pooled storage; it goes back to the pool on release() or, at the
// latest, when the lease is destroyed, so an exception while drawing cannot
// keep it leased. Message thread; not for the audio thread.
class BufferCacheLease
{
public:
    BufferCacheLease (int numChannels, int numSamples);
    ~BufferCacheLease();

    // Gives the buffer back; later calls do nothing.
    void release() noexcept;

    // Empty when no cache was available (a lease made while the cache is
    // being created) and after release().
    juce::AudioBuffer<float>& getBuffer() noexcept { return buffer; }

private:
    juce::AudioBuffer<float> buffer;
    CachedBuffer* entry = nullptr;

    JUCE_DECLARE_NON_COPYABLE (BufferCacheLease)
};
