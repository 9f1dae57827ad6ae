/*
 * Checks the storage behind the modulation channels: 56 channels laid end to end in one cleared
 * run of floats whose start is 16-byte aligned. The block is fetched again after each allocate(),
 * because an AudioBlock only refers to samples and does not own them.
 */
#include "engine/ModulationBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST (ModulationBuffer, HoldsFiftySixClearedAlignedChannelsBackToBack)
{
    for (int blockSize : { 1, 13, 64, 512 })
    {
        ModulationBuffer buffer;
        buffer.allocate (blockSize);
        const auto block = buffer.getBlock();

        ASSERT_EQ (block.getNumChannels(), 56u);
        ASSERT_EQ (block.getNumSamples(), (size_t) blockSize);
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (block.getChannelPointer (0)) % 16, 0u) << blockSize;

        for (size_t ch = 0; ch < 56; ++ch)
        {
            // There is no padding between channels: with a block size of 13, channel 1 starts 52
            // bytes in, off the 16-byte grid, so only channel 0 is checked for alignment.
            EXPECT_EQ (block.getChannelPointer (ch), block.getChannelPointer (0) + ch * (size_t) blockSize);
            EXPECT_EQ (block.getSingleChannelBlock (ch).findMinAndMax(), juce::Range<float> (0.0f, 0.0f));
        }
    }
}

TEST (ModulationBuffer, ReallocationReplacesTheBlockAndClearsIt)
{
    ModulationBuffer buffer;
    buffer.allocate (64);
    buffer.getBlock().fill (0.7f);

    buffer.allocate (128);
    const auto block = buffer.getBlock();
    EXPECT_EQ (buffer.getMaxBlockSize(), 128);
    EXPECT_EQ (block.getSingleChannelBlock (55).findMinAndMax(), juce::Range<float> (0.0f, 0.0f));

    // The last sample of the last channel is writable: the allocation covers it.
    block.setSample (55, 127, 0.5f);
    EXPECT_EQ (block.getSample (55, 127), 0.5f);

    buffer.getBlock().fill (0.3f);
    buffer.clear();
    EXPECT_EQ (buffer.getBlock().getSingleChannelBlock (20).findMinAndMax(), juce::Range<float> (0.0f, 0.0f));

    // Size 0 gives a block without channels, not 56 empty ones.
    buffer.allocate (0);
    EXPECT_EQ (buffer.getBlock().getNumChannels(), 0u);
}
