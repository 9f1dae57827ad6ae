/*
 * Runs a rack of three carrier effects inside the complete processor and checks its order,
 * latency, output and allocations. A lambda refills the buffer with a sine and processes one
 * block; it first serves to let the requested rack come up, then to render the 200 measured
 * blocks.
 */
#include "support/AllocationCounter.h"
#include "support/HeadlessJuce.h"
#include "support/ProcessorRackRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

TEST (CarrierEffectsRack, PulseModFreqShifterAndRingModRunThroughTheProcessor)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *owner;
    ASSERT_TRUE (nqtest::prepareRackProcessor (p, "FX:250 270 430", rate, blockSize));

    p.fxData.freqShifterParams.freq.value = 0.8f;
    p.fxData.ringModParams.lrOffset.value = 0.7f;
    p.fxData.pulseModParams.mode = 2;

    juce::AudioBuffer<float> buffer (3, blockSize);
    juce::MidiBuffer midi;
    long position = 0;
    const auto processBlock = [&]
    {
        // The processor overwrites the buffer, so the input is written anew for each block. The
        // running position keeps the sine continuous across blocks.
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.5f * (float) std::sin (0.013 * (double) (position + i)));
        position += blockSize;
        p.processBlock (buffer, midi);
    };

    // A rack type is the order number divided by ten, less one: 250 becomes 24.
    const std::vector<int> expected{ 24, 26, 42 };
    ASSERT_TRUE (nqtest::runMessageLoopUntil (
        [&]
        {
            processBlock();
            return nqtest::rackTypes (p) == expected;
        },
        3000));
    processBlock();
    EXPECT_EQ (p.getLatencySamples(), 2) << "the pulse modulation's 2x oversampler";

    bool finite = true;
    double energy = 0.0;
    std::size_t allocations = 0;
    for (int b = 0; b < 200; ++b)
    {
        nqtest::ScopedAllocationCounter counter;
        processBlock();
        allocations += counter.getCount();

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto y = buffer.getSample (ch, i);
                finite = finite && std::isfinite (y);
                // The energy sum only rules out silence; it sets no level.
                energy += (double) y * y;
            }
    }

    EXPECT_TRUE (finite);
    EXPECT_GT (energy, 1.0);
#if ! defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ (allocations, 0u);
#endif
}
