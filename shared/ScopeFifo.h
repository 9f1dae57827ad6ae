#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Single-producer, single-consumer sample queue from the scope effect (audio
// thread) to the scope display (message thread). Push and pull are
// all-or-nothing, so the display never sees half a block.
class ScopeFifo
{
public:
    explicit ScopeFifo (int capacity = 128);

    // Message thread, while no block is processed: empties the queue and sizes
    // it so that maximumBlockSize samples can be pending.
    void prepare (int maximumBlockSize);

    bool push (const float* samples, int count) noexcept;
    bool pull (juce::AudioBuffer<float>& destination, int count) noexcept;

    int getNumReady() const noexcept { return fifo.getNumReady(); }
    int getCapacity() const noexcept { return fifo.getTotalSize(); }

private:
    juce::AbstractFifo fifo;
    juce::AudioBuffer<float> buffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScopeFifo)
};
