// The 56-channel block that modulator engines write and every engine reads.
#pragma once

#include "shared/ModSourceId.h"

#include <juce_dsp/juce_dsp.h>

// One allocation: the channel pointers, then the sample data 16-byte aligned,
// channel n at samples n x L .. n x L + L - 1 for a maximum block size L.
// Holders keep copies of getBlock() and never own the memory, so the owner
// replaces it only while no block is processed (prepareToPlay).
class ModulationBuffer
{
public:
    static constexpr int numChannels = ModSourceId::numSources;

    ModulationBuffer() = default;

    // Frees the previous storage, allocates room for maxBlockSize samples per
    // channel and clears it. A size of 0 or less leaves an empty block.
    void allocate (int maxBlockSize);

    void clear() noexcept;

    juce::dsp::AudioBlock<float> getBlock() const noexcept { return block; }
    int getMaxBlockSize() const noexcept { return static_cast<int> (block.getNumSamples()); }

private:
    juce::HeapBlock<char> storage;
    juce::dsp::AudioBlock<float> block;

    JUCE_DECLARE_NON_COPYABLE (ModulationBuffer)
};
