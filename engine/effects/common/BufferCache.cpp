/*
 * Hands out pooled buffers and takes them back by switching inUse under the lock. leaseBuffer
 * claims a pooled entry under the lock but allocates outside it, so a large allocation does not
 * hold up other threads. The pool stores pointers to its entries, so a returned reference stays
 * valid while the pool grows, until the cache is destroyed.
 */
#include "engine/effects/common/BufferCache.h"

#include <algorithm>

JUCE_IMPLEMENT_SINGLETON (BufferCache)

BufferCache::BufferCache()
{
    for (int i = 0; i < initialBuffers; ++i)
    {
        auto* entry = pool.add (new CachedBuffer());
        entry->buffer.setSize (initialChannels, initialSamples);
    }
}

BufferCache::~BufferCache()
{
    // From here on getInstanceWithoutCreating returns null, so a lease released later skips the
    // deleted pool.
    clearSingletonInstance();
}

CachedBuffer& BufferCache::leaseBuffer (int numChannels, int numSamples)
{
    numChannels = std::max (numChannels, 0);
    numSamples = std::max (numSamples, 0);

    CachedBuffer* tooSmall = nullptr;

    {
        const juce::ScopedLock sl (lock);

        // The in-use test comes first: a leased buffer may be resized by its
        // holder right now, so its size is not read.
        for (auto* entry : pool)
        {
            if (entry->inUse)
                continue;

            if (entry->buffer.getNumChannels() >= numChannels && entry->buffer.getNumSamples() >= numSamples)
            {
                entry->inUse = true;
                entry->requestedChannels = numChannels;
                entry->requestedSamples = numSamples;
                return *entry;
            }

            if (tooSmall == nullptr)
                tooSmall = entry;
        }

        if (tooSmall != nullptr)
        {
            tooSmall->inUse = true;
            tooSmall->requestedChannels = numChannels;
            tooSmall->requestedSamples = numSamples;
        }
    }

    // The exact size can also shrink a side: a request for 1 x 50000 leaves a 2 x 44100 entry with
    // one channel.
    if (tooSmall != nullptr)
    {
        // Marked in use above, so no other caller touches it while it grows.
        tooSmall->buffer.setSize (numChannels, numSamples);
        return *tooSmall;
    }

    auto entry = std::make_unique<CachedBuffer>();
    entry->buffer.setSize (numChannels, numSamples);
    entry->inUse = true;
    entry->requestedChannels = numChannels;
    entry->requestedSamples = numSamples;

    const juce::ScopedLock sl (lock);
    // The entry is already marked in use, so no other thread can lease it once it is in the pool.
    return *pool.add (entry.release());
}

void BufferCache::releaseBuffer (CachedBuffer& entry) noexcept
{
    const juce::ScopedLock sl (lock);
    // Size and samples stay as they are, so a grown buffer can serve later large requests.
    entry.inUse = false;
}

int BufferCache::getNumPooledBuffers() const noexcept
{
    const juce::ScopedLock sl (lock);
    return pool.size();
}

int BufferCache::getNumBuffersInUse() const noexcept
{
    const juce::ScopedLock sl (lock);
    return (int) std::count_if (pool.begin(), pool.end(), [] (const CachedBuffer* entry) { return entry->inUse; });
}
