// The sidechain as envelope followers read it in one block.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstdint>

// Where the key of the current block lies: the host's own channels where
// nothing overwrites them before the followers run, so a block without a
// reader costs nothing, or the copy the processor took where the host's
// buffer is written first. A stereo key is summed and scaled only by a
// follower that reads it. Set on the audio thread for each piece of a host
// block and read there; a block with no sidechain leaves it empty (silence).
struct SidechainKey
{
    const float* first = nullptr;
    const float* second = nullptr; // a stereo key's other channel, or none
    int numSamples = 0;

    // The followers (bit i for follower i) whose switch to the sidechain
    // takes effect in this block. Where the key is a copy, the processor
    // took it for the followers switched to the sidechain when the block
    // began, and a switch made later acts from the next block.
    std::uint32_t followers = allFollowers;
    static constexpr std::uint32_t allFollowers = ~std::uint32_t{ 0 };

    bool isFollowedBy (int follower) const noexcept { return ((followers >> follower) & 1u) != 0; }

    // Writes up to n samples of the key as one channel into destination and
    // returns how many it wrote: a mono key as it is, a stereo one as
    // (first + second) x 0.707, so it keeps about the level of one of its
    // channels.
    int read (float* destination, int n) const noexcept
    {
        const auto count = std::min (n, numSamples);
        if (count <= 0)
            return 0;

        juce::FloatVectorOperations::copy (destination, first, count);
        if (second != nullptr)
        {
            juce::FloatVectorOperations::add (destination, second, count);
            juce::FloatVectorOperations::multiply (destination, 0.707f, count);
        }
        return count;
    }
};
