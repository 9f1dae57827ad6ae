/*
 * Brings up a rack of seven dynamics and trigger effects, engages them through their parameters
 * and renders 100 blocks of a sine. Parameters are changed only once the rack types match, so the
 * effects are triggered while already running. Output is judged by finiteness, energy, meter
 * activity and allocation count.
 */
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

// The dynamics and trigger effects in one rack through the real processor,
// the trigger effects fired by their buttons: they render, stay finite and
// allocate nothing.
TEST (DynamicsTriggerRack, RendersEveryUnitWithoutAllocating)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *owner;
    ASSERT_TRUE (nqtest::prepareRackProcessor (p, "FX:280 290 300 390 400 410 420", rate, blockSize));

    juce::AudioBuffer<float> buffer (3, blockSize);
    juce::MidiBuffer midi;
    long blockIndex = 0;
    const auto processBlock = [&]
    {
        // The phase comes from the block index, so the sine runs on without a jump between blocks.
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.5f * (float) std::sin (0.05 * (double) (blockIndex * blockSize + i)));
        ++blockIndex;
        p.processBlock (buffer, midi);
    };

    const std::vector<int> expected{ 27, 28, 29, 38, 39, 40, 41 };
    ASSERT_TRUE (nqtest::runMessageLoopUntil (
        [&]
        {
            processBlock();
            return nqtest::rackTypes (p) == expected;
        },
        3000));

    p.fxData.compParams.threshold.value = 0.5f;
    p.fxData.envTrigParams.trigger.value = 1.0f;
    p.fxData.tapeStopParams.engaged.value = 1.0f;
    p.fxData.reverseParams.engaged.value = 1.0f;
    // The 1024 samples fill 4 blocks of 256, so the 100 blocks cover both the recording and the
    // playback after it.
    p.fxData.reverseParams.duration.value = 0.0f; // 5 ms: records 1024 samples, then plays
    p.fxData.repeatParams.engaged.value = 1.0f;
    p.fxData.repeatParams.duration.value = 0.0f;

    std::size_t allocations = 0;
    bool finite = true;
    double squares = 0.0;
    for (int b = 0; b < 100; ++b)
    {
        {
            // The inner scope ends the count before the sample checks below.
            nqtest::ScopedAllocationCounter counter;
            processBlock();
            allocations += counter.getCount();
        }
        for (int i = 0; i < blockSize; ++i)
        {
            finite = finite && std::isfinite (buffer.getSample (0, i)) && std::isfinite (buffer.getSample (1, i));
            squares += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
        }
    }

    EXPECT_TRUE (finite);
    EXPECT_GT (squares, 1.0);
    // A write count above 0 shows that the compressor and the gate really processed blocks and fed
    // their meters, which the summed output alone could not tell.
    EXPECT_GT (p.fxData.compParams.meter.getWriteCount(), 0u);
    EXPECT_GT (p.fxData.gateParams.meter.getWriteCount(), 0u);
#if ! defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ (allocations, 0u);
#endif
}
