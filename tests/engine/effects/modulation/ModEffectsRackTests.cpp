// The modulation effects in a rack order, through the real processor.

#include "support/AllocationCounter.h"
#include "support/HeadlessJuce.h"
#include "support/ProcessorRackRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
} // namespace

TEST (ModEffectsRack, AllSixRunInSeriesThroughTheProcessorWithoutAllocating)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *owner;
    // Engine type numbers in rack order: 8 tri-chorus, 9 vibrato, 10 flanger, 11 band-pass
    // flanger, 12 phaser, 14 tremolo/pan.
    const std::vector<int> expected{ 8, 9, 10, 11, 12, 14 };
    ASSERT_TRUE (nqtest::prepareRackProcessor (p, "FX:90 100 110 120 130 150", rate, blockSize));

    juce::AudioBuffer<float> buffer (3, blockSize);
    juce::MidiBuffer midi;
    long blockIndex = 0;
    // Refills the buffer with a sine that runs on across blocks, each channel one radian ahead of
    // the last, then processes it in place. The index moves on before the processing, so a caller
    // must use blockIndex - 1 to find the block it just heard.
    const auto processBlock = [&]
    {
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.5f * (float) std::sin (0.013 * (double) (blockIndex * blockSize + i) + ch));
        ++blockIndex;
        p.processBlock (buffer, midi);
    };

    ASSERT_TRUE (nqtest::runMessageLoopUntil (
        [&]
        {
            processBlock();
            return nqtest::rackTypes (p) == expected;
        },
        3000));
    EXPECT_EQ (p.getLatencySamples(), 0);

    // Every unit fully wet, the flanger and phaser synced to the transport.
    p.fxData.flangerParams.mix.value = 1.0f;
    p.fxData.phaserParams.mix.value = 1.0f;
    p.fxData.flangerParams.tempoSync = true;
    p.fxData.phaserParams.tempoSync = true;

    double inLevel = 0.0, difference = 0.0;
    bool finite = true;
    std::size_t allocations = 0;
    for (int b = 0; b < 200; ++b)
    {
        nqtest::ScopedAllocationCounter counter;
        processBlock();
        // Read before the comparison below, so the count covers the block alone.
        allocations += counter.getCount();

        for (int i = 0; i < blockSize; ++i)
        {
            // The input was overwritten in place, so it is computed again here. Comparing equal
            // sample indices is fair because the reported latency is zero.
            const auto in = 0.5 * std::sin (0.013 * (double) ((blockIndex - 1) * blockSize + i));
            const auto out = buffer.getSample (0, i);
            finite = finite && std::isfinite (out);
            inLevel += in * in;
            difference += (out - in) * (out - in);
        }
    }

    EXPECT_TRUE (finite);
    // A sine of amplitude 0.5 has a mean square of 0.125, about 6400 over 51200 samples, so the
    // difference must exceed roughly 320.
    EXPECT_GT (difference, 0.05 * inLevel) << "the rack is heard";
#if ! defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ (allocations, 0u);
#endif
}
