/*
 * Borrows a pooled buffer for an object's lifetime and shows it at the requested size without
 * copying.
 */
#include "engine/effects/common/BufferCacheLease.h"

BufferCacheLease::BufferCacheLease (int numChannels, int numSamples)
{
    auto* cache = BufferCache::getInstance();
    if (cache == nullptr)
        return;

    entry = &cache->leaseBuffer (numChannels, numSamples);
    if (entry->requestedChannels > 0 && entry->requestedSamples > 0)
    {
        buffer.setDataToReferTo (entry->buffer.getArrayOfWritePointers(), entry->requestedChannels,
                                 entry->requestedSamples);
        // The memory may still hold samples from an earlier lease.
        buffer.clear();
    }
}

BufferCacheLease::~BufferCacheLease()
{
    release();
}

void BufferCacheLease::release() noexcept
{
    if (entry == nullptr)
        return;

    if (auto* cache = BufferCache::getInstanceWithoutCreating())
        cache->releaseBuffer (*entry);

    // Makes a second call, such as the destructor's after an explicit release, do nothing.
    entry = nullptr;
    buffer.setSize (0, 0); // drops the channel-pointer list
}
