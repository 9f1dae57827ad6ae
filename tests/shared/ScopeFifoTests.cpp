#include "shared/ScopeFifo.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>
#include <vector>

namespace
{
    std::vector<float> ramp (int count, float start)
    {
        std::vector<float> v ((size_t) count);
        std::iota (v.begin(), v.end(), start);
        return v;
    }
}

TEST (ScopeFifo, PushIsAllOrNothingWhenFull)
{
    ScopeFifo fifo;
    fifo.prepare (64);
    ASSERT_EQ (fifo.getCapacity(), 2048);

    const auto tooMany = ramp (2049, 0.0f);
    EXPECT_FALSE (fifo.push (tooMany.data(), 2049));
    EXPECT_EQ (fifo.getNumReady(), 0);

    const auto block = ramp (64, 1.0f);
    for (int i = 0; i < 32; ++i)
        ASSERT_TRUE (fifo.push (block.data(), 64)) << i;
    EXPECT_EQ (fifo.getNumReady(), 2048);
    EXPECT_FALSE (fifo.push (block.data(), 64)); // no room until the display pulls
    EXPECT_EQ (fifo.getNumReady(), 2048);

    EXPECT_TRUE (fifo.push (nullptr, 0)); // nothing to write is not a failure
}

// Room for what arrives between display frames: at least four of the largest
// blocks, 2048 samples, and 64 ms of the rate; a damaged rate or block size
// asks for no absurd amount.
TEST (ScopeFifo, HoldsWhatArrivesBetweenDisplayFrames)
{
    struct Case
    {
        int block;
        double rate;
        int held;
    };
    for (const auto c : { Case{ 32, 44100.0, 2823 }, Case{ 32, 48000.0, 3072 }, Case{ 32, 192000.0, 12288 },
                          Case{ 4096, 48000.0, 16384 }, Case{ 64, 0.0, 2048 }, Case{ 0, 8000.0, 2048 },
                          Case{ 64, std::numeric_limits<double>::quiet_NaN(), 2048 },
                          Case{ 1 << 30, 48000.0, 1 << 21 }, Case{ 64, 1.0e300, 1 << 21 } })
    {
        EXPECT_EQ (ScopeFifo::samplesHeldFor (c.block, c.rate), c.held) << c.block << " at " << c.rate;
    }

    ScopeFifo fifo;
    fifo.prepare (32, 192000.0);
    EXPECT_EQ (fifo.getCapacity(), 12288);
}

TEST (ScopeFifo, PullReturnsSamplesInOrderAcrossTheWrap)
{
    ScopeFifo fifo;
    fifo.prepare (64);
    juce::AudioBuffer<float> out (1, 2048);

    // Move the positions so the next block wraps round the ring.
    const auto first = ramp (2020, 0.0f);
    ASSERT_TRUE (fifo.push (first.data(), 2020));
    ASSERT_TRUE (fifo.pull (out, 2020));

    const auto second = ramp (50, 100.0f);
    ASSERT_TRUE (fifo.push (second.data(), 50));
    EXPECT_FALSE (fifo.pull (out, 51)); // more than is ready reads nothing
    EXPECT_EQ (fifo.getNumReady(), 50);

    ASSERT_TRUE (fifo.pull (out, 50));
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ (out.getSample (0, i), 100.0f + (float) i);
    EXPECT_EQ (fifo.getNumReady(), 0);
}

TEST (ScopeFifo, PrepareEmptiesTheQueue)
{
    ScopeFifo fifo;
    const auto block = ramp (32, 0.0f);
    ASSERT_TRUE (fifo.push (block.data(), 32));
    fifo.prepare (16);
    EXPECT_EQ (fifo.getNumReady(), 0);
    EXPECT_EQ (fifo.getCapacity(), 2048);
}
