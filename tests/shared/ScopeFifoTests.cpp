#include "shared/ScopeFifo.h"

#include <gtest/gtest.h>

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

TEST (ScopeFifo, PushIsAllOrNothingForThePreparedBlockSize)
{
    ScopeFifo fifo;
    fifo.prepare (64);

    const auto tooMany = ramp (65, 0.0f);
    EXPECT_FALSE (fifo.push (tooMany.data(), 65));
    EXPECT_EQ (fifo.getNumReady(), 0);

    const auto block = ramp (64, 1.0f);
    EXPECT_TRUE (fifo.push (block.data(), 64));
    EXPECT_EQ (fifo.getNumReady(), 64);
    EXPECT_FALSE (fifo.push (block.data(), 64)); // no room until the display pulls
    EXPECT_EQ (fifo.getNumReady(), 64);

    EXPECT_TRUE (fifo.push (nullptr, 0)); // nothing to write is not a failure
}

TEST (ScopeFifo, PullReturnsSamplesInOrderAcrossTheWrap)
{
    ScopeFifo fifo;
    fifo.prepare (64);
    juce::AudioBuffer<float> out (1, 64);

    // Move the positions so the next block wraps round the ring.
    const auto first = ramp (40, 0.0f);
    ASSERT_TRUE (fifo.push (first.data(), 40));
    ASSERT_TRUE (fifo.pull (out, 40));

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
    EXPECT_EQ (fifo.getCapacity(), 17);
    EXPECT_FALSE (fifo.push (block.data(), 17));
}
