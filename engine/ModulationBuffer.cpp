/*
 * Carves one heap allocation into a channel pointer table and the sample data behind it, then
 * exposes both through a non-owning AudioBlock.
 */
#include "engine/ModulationBuffer.h"

#include <cstring>

namespace
{
    constexpr size_t alignment = 16;
}

void ModulationBuffer::allocate (int maxBlockSize)
{
    storage.free();
    // The old view points into the memory just freed, so it is emptied before the early return can
    // leave it in place.
    block = {};

    if (maxBlockSize <= 0)
        return;

    const auto numSamples = static_cast<size_t> (maxBlockSize);
    const auto pointerBytes = sizeof (float*) * numChannels;
    const auto dataBytes = sizeof (float) * numSamples * numChannels;

    // Aligning can move the data start by up to 15 bytes, which the extra alignment - 1 bytes
    // absorb.
    storage.malloc (pointerBytes + alignment - 1 + dataBytes);

    auto* channelPointers = reinterpret_cast<float**> (storage.getData());
    auto* data = juce::snapPointerToAlignment (reinterpret_cast<float*> (storage.getData() + pointerBytes), alignment);

    // Channels follow each other back to back, without padding, so that
    // channel n starts at n x maxBlockSize.
    for (size_t ch = 0; ch < numChannels; ++ch)
        channelPointers[ch] = data + ch * numSamples;

    block = juce::dsp::AudioBlock<float> (channelPointers, numChannels, numSamples);
    // HeapBlock::malloc leaves the memory uninitialised.
    clear();
}

void ModulationBuffer::clear() noexcept
{
    block.clear();
}
