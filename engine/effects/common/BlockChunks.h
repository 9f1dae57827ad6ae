// Splits a block into the pieces a unit's work buffers hold.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>

// Calls work with the block's first maxChannels channels in pieces of at
// most maxBlockSize samples (a host may hand a longer block than prepared).
// Returns false, calling nothing, when there is no channel or the unit is not
// prepared.
template <typename Work>
bool forEachChunk (const juce::dsp::AudioBlock<float>& block, size_t maxChannels, int maxBlockSize, Work&& work)
{
    const auto channels = std::min (block.getNumChannels(), maxChannels);
    if (maxBlockSize < 1 || channels == 0)
        return false;

    const auto chunk = static_cast<size_t> (maxBlockSize);
    const auto numSamples = block.getNumSamples();
    const auto audio = block.getSubsetChannelBlock (0, channels);
    for (size_t start = 0; start < numSamples; start += chunk)
        work (audio.getSubBlock (start, std::min (chunk, numSamples - start)));
    return true;
}
