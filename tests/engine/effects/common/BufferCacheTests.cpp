#include "engine/effects/common/BufferCache.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

// The cache is one per process, so each test gives back every lease it takes
// and states its expectations relative to the pool it finds.
namespace
{
    BufferCache& cache()
    {
        auto* instance = BufferCache::getInstance();
        EXPECT_NE (instance, nullptr);
        return *instance;
    }

    struct Leases
    {
        ~Leases()
        {
            for (auto* entry : held)
                cache().releaseBuffer (*entry);
        }

        CachedBuffer& take (int channels, int samples)
        {
            auto& entry = cache().leaseBuffer (channels, samples);
            held.push_back (&entry);
            return entry;
        }

        std::vector<CachedBuffer*> held;
    };
} // namespace

TEST (BufferCache, StartsWithTenStereoSecondsAndLeasesThemWithoutAllocating)
{
    auto& pool = cache();
    ASSERT_GE (pool.getNumPooledBuffers(), BufferCache::initialBuffers);
    ASSERT_EQ (pool.getNumBuffersInUse(), 0);

    Leases leases;
    leases.held.reserve (BufferCache::initialBuffers);

    nqtest::ScopedAllocationCounter counter;
    for (int i = 0; i < BufferCache::initialBuffers; ++i)
        leases.take (2, 44100);
    EXPECT_EQ (counter.getCount(), 0u);

    for (auto* entry : leases.held)
    {
        EXPECT_TRUE (entry->inUse);
        EXPECT_EQ (entry->requestedChannels, 2);
        EXPECT_EQ (entry->requestedSamples, 44100);
        EXPECT_GE (entry->buffer.getNumSamples(), 44100);
    }
    EXPECT_EQ (pool.getNumBuffersInUse(), BufferCache::initialBuffers);
}

TEST (BufferCache, LeaseRules)
{
    auto& pool = cache();
    const auto before = pool.getNumPooledBuffers();

    {
        // Every buffer held: one more lease adds an entry of exactly that size.
        Leases leases;
        for (int i = 0; i < before; ++i)
            leases.take (1, 16);

        auto& extra = leases.take (3, 1000);
        EXPECT_EQ (pool.getNumPooledBuffers(), before + 1);
        EXPECT_EQ (extra.buffer.getNumChannels(), 3);
        EXPECT_EQ (extra.buffer.getNumSamples(), 1000);
        for (size_t i = 0; i + 1 < leases.held.size(); ++i)
            EXPECT_NE (leases.held[i], &extra) << "a held buffer was handed out twice";
    }

    // The pool keeps the new entry; nothing is held now.
    EXPECT_EQ (pool.getNumPooledBuffers(), before + 1);
    EXPECT_EQ (pool.getNumBuffersInUse(), 0);

    {
        // A free buffer that fits is reused as it is.
        Leases leases;
        auto& small = leases.take (2, 512);
        EXPECT_EQ (pool.getNumPooledBuffers(), before + 1);
        EXPECT_GE (small.buffer.getNumSamples(), 512);
        EXPECT_EQ (small.requestedSamples, 512);

        // None fits: a free one is made exactly large enough, without growing the pool.
        auto& large = leases.take (2, 96000);
        EXPECT_NE (&large, &small);
        EXPECT_EQ (pool.getNumPooledBuffers(), before + 1);
        EXPECT_GE (large.buffer.getNumChannels(), 2);
        EXPECT_GE (large.buffer.getNumSamples(), 96000);
        EXPECT_EQ (large.requestedChannels, 2);
        EXPECT_EQ (large.requestedSamples, 96000);

        // Negative sizes lease an empty request rather than failing.
        auto& empty = leases.take (-2, -5);
        EXPECT_EQ (empty.requestedChannels, 0);
        EXPECT_EQ (empty.requestedSamples, 0);
    }
    EXPECT_EQ (pool.getNumBuffersInUse(), 0);
}
