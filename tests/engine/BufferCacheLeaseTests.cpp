/*
 * Checks how leases borrow buffers from the shared BufferCache and give them back. The cache is a
 * singleton that outlives each test, so the counts are compared with values read at the start.
 */
#include "engine/effects/common/BufferCacheLease.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST (BufferCacheLease, GivesClearedBuffersOfTheRequestedSizeAndReusesThem)
{
    auto& cache = *BufferCache::getInstance();
    const auto pooledBefore = cache.getNumPooledBuffers();
    const auto inUseBefore = cache.getNumBuffersInUse();

    {
        BufferCacheLease first (2, 512);
        ASSERT_EQ (first.getBuffer().getNumChannels(), 2);
        ASSERT_EQ (first.getBuffer().getNumSamples(), 512);
        first.getBuffer().applyGain (0.0f); // touch it
        for (int ch = 0; ch < 2; ++ch)
            std::fill_n (first.getBuffer().getWritePointer (ch), 512, 0.5f);
    }
    EXPECT_EQ (cache.getNumBuffersInUse(), inUseBefore);

    // The dirtied buffer is handed out again, cleared.
    BufferCacheLease again (2, 512);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (again.getBuffer().getSample (ch, i), 0.0f);
    // Two leases in turn need only one buffer, so the pool must not grow. This relies on an idle
    // buffer being there beforehand.
    EXPECT_EQ (cache.getNumPooledBuffers(), pooledBefore);
    again.release();
    // A second release must change nothing, or the in-use count would drop below its starting
    // value.
    again.release();
    EXPECT_EQ (cache.getNumBuffersInUse(), inUseBefore);
    EXPECT_EQ (again.getBuffer().getNumChannels(), 0);
}

TEST (BufferCacheLease, HoldingMoreLeasesThanPooledBuffersGrowsThePool)
{
    auto& cache = *BufferCache::getInstance();
    const auto free = cache.getNumPooledBuffers() - cache.getNumBuffersInUse();
    const auto pooledBefore = cache.getNumPooledBuffers();

    std::vector<std::unique_ptr<BufferCacheLease>> leases;
    // One lease more than there are idle buffers, so exactly the last must enlarge the pool.
    for (int i = 0; i < free + 1; ++i)
        leases.push_back (std::make_unique<BufferCacheLease> (2, 1024));

    EXPECT_EQ (cache.getNumPooledBuffers(), pooledBefore + 1);
    leases.clear();
    // Returned buffers stay pooled for reuse, so the pool does not shrink.
    EXPECT_EQ (cache.getNumPooledBuffers(), pooledBefore + 1);
    EXPECT_EQ (cache.getNumBuffersInUse(), 0);
}
