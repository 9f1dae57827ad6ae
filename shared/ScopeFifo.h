#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Single-producer, single-consumer sample queue from the scope effect (audio
// thread) to the scope display (message thread). Push and pull are
// all-or-nothing, so the display never sees half a block. The samples live in
// a plain float ring that only the AbstractFifo's positions index, so the two
// threads share nothing but those positions' atomics (no flags of a buffer
// class, which every write would set and every read would test).
class ScopeFifo
{
public:
    // The display drains the queue once a frame (16 ms). Between two drains
    // the queue must hold all that arrives, with room for a late frame or
    // two, or the trace shows a gap where a block was dropped.
    static constexpr double heldSeconds = 0.064;
    static constexpr int minimumBlocksHeld = 4;
    static constexpr int minimumSamplesHeld = 2048;

    explicit ScopeFifo (int capacity = 128);

    // Message thread, while no block is processed: empties the queue and sizes
    // it for what arrives between display frames at this rate, and never less
    // than a few of the largest blocks.
    void prepare (int maximumBlockSize, double sampleRate = 0.0);

    // The samples prepare makes room for.
    static int samplesHeldFor (int maximumBlockSize, double sampleRate) noexcept;

    bool push (const float* samples, int count) noexcept;
    bool pull (juce::AudioBuffer<float>& destination, int count) noexcept;

    int getNumReady() const noexcept { return fifo.getNumReady(); }
    // The most it can hold: one place of the ring always stays empty.
    int getCapacity() const noexcept { return fifo.getTotalSize() - 1; }

private:
    juce::AbstractFifo fifo;
    juce::HeapBlock<float> ring;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScopeFifo)
};
