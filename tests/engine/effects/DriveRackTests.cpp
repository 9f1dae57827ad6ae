/*
 * Runs whole effect racks through the processor and checks that they come up in order, report
 * their latency, and render finite, audible output without allocating. A table supplies each
 * rack's order string, expected types, latency and parameter changes, and a shared helper does the
 * rendering. The helper waits for the rack before it measures, so allocations made while the rack
 * is being built are not counted.
 */
#include "support/AllocationCounter.h"
#include "support/HeadlessJuce.h"
#include "support/ProcessorRackRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    // The setUp callback runs after prepare and before the first block, so the rack renders with
    // its values from the start. A failed ASSERT leaves only this helper, and the caller goes on
    // with the next rack; the trace adds the order string to failure messages.
    void runRackThroughProcessor (const char* order, const std::vector<int>& expected, int latency,
                                  const std::function<void (FxDataHandler&)>& setUp)
    {
        SCOPED_TRACE (order);
        auto owner = std::make_unique<NQVantorAudioProcessor>();
        auto& p = *owner;
        ASSERT_TRUE (nqtest::prepareRackProcessor (p, order, rate, blockSize));
        setUp (p.fxData);

        juce::AudioBuffer<float> buffer (3, blockSize);
        juce::MidiBuffer midi;
        long position = 0;
        const auto processBlock = [&]
        {
            for (int ch = 0; ch < 3; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, 0.5f * (float) std::sin (0.013 * (double) (position + i)));
            position += blockSize;
            p.processBlock (buffer, midi);
        };

        // Blocks are processed inside the condition, so audio and message loop advance together
        // until the types match or the wait runs out.
        ASSERT_TRUE (nqtest::runMessageLoopUntil (
            [&]
            {
                processBlock();
                return nqtest::rackTypes (p) == expected;
            },
            3000));
        processBlock();
        EXPECT_EQ (p.getLatencySamples(), latency);

        bool finite = true;
        double energy = 0.0;
        std::size_t allocations = 0;
        for (int b = 0; b < 200; ++b)
        {
            // A fresh counter per block, read before the sample checks; the total must be 0 over
            // all 200 blocks.
            nqtest::ScopedAllocationCounter counter;
            processBlock();
            allocations += counter.getCount();

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto y = buffer.getSample (ch, i);
                    finite = finite && std::isfinite (y);
                    energy += (double) y * y;
                }
        }

        EXPECT_TRUE (finite);
        EXPECT_GT (energy, 1.0);
#if ! defined(__SANITIZE_ADDRESS__)
        EXPECT_EQ (allocations, 0u);
#endif
    }
} // namespace

TEST (DriveRack, DrivesAndCarrierEffectsRunThroughTheProcessorWithTheirLatency)
{
    struct Case
    {
        const char* order;
        std::vector<int> types;
        int latency; // 2 per 2x oversampler
        std::function<void (FxDataHandler&)> setUp;
    };

    // Latency adds up along the rack: 6 samples means three 2x oversamplers among the four drives,
    // and 2 means one in the second rack.
    const Case cases[] = {
        { "FX:210 220 230 240",
          { 20, 21, 22, 23 },
          6,
          [] (FxDataHandler& fx)
          {
              fx.lofiParams.bitDepth.value = 0.4f;
              fx.clipperParams.drive.value = 1.0f;
              fx.odDistParams.drive.value = 0.5f;
              fx.odDistParams.mode = 1;
              fx.wavefolderParams.drive.value = 0.3f;
              fx.wavefolderParams.mix.value = 0.5f;
          } },
        { "FX:250 270 430",
          { 24, 26, 42 },
          2,
          [] (FxDataHandler& fx)
          {
              fx.pulseModParams.mode = 2;
              fx.freqShifterParams.freq.value = 0.8f;
              fx.ringModParams.lrOffset.value = 0.7f;
          } },
    };

    for (const auto& c : cases)
        runRackThroughProcessor (c.order, c.types, c.latency, c.setUp);
}
