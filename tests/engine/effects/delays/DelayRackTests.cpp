/*
 * Loads one delay at a time into the processor's effect rack and measures what whole processBlock
 * calls return. The order string requests the rack, blocks are run under the message loop until
 * the processor reports the wanted type, then the effects are reset and 300 blocks are rendered.
 * The sums taken there check for finite samples, late echoes and heap allocations.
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
    constexpr double rackRate = 48000.0;
    constexpr int rackBlock = 256;
} // namespace

// Each delay in the rack of the real processor: built from the order string,
// rendering echoes of a burst, without allocating on the audio thread.
TEST (DelayRack, EveryDelayRendersEchoesThroughTheProcessor)
{
    for (const auto type : { 1, 3, 4, 5, 6 })
    {
        auto owner = std::make_unique<NQVantorAudioProcessor>();
        auto& p = *owner;
        // The number in the order string is ten times the type plus one, so type 1 asks for FX:20
        // and type 6 for FX:70.
        ASSERT_TRUE (nqtest::prepareRackProcessor (p, "FX:" + juce::String ((type + 1) * 10), rackRate, rackBlock));

        juce::AudioBuffer<float> buffer (3, rackBlock);
        juce::MidiBuffer midi;
        long blockIndex = 0;
        const auto processBlock = [&]
        {
            for (int ch = 0; ch < 3; ++ch)
                for (int i = 0; i < rackBlock; ++i)
                    buffer.setSample (ch, i, blockIndex < 4 ? 0.5f * (float) std::sin (0.05 * i) : 0.0f);
            p.processBlock (buffer, midi);
            ++blockIndex;
        };

        ASSERT_TRUE (nqtest::runMessageLoopUntil (
            [&]
            {
                processBlock();
                return nqtest::rackTypes (p) == std::vector<int>{ type };
            },
            3000))
            << type;

        // The wait ran an unknown number of blocks, so resetting and returning the index to 0 puts
        // a fresh burst inside the measured run.
        p.getMainEngine().getFxEngineHandler().reset();
        blockIndex = 0;
        std::size_t allocations = 0;
        double lateEnergy = 0.0;
        bool finite = true;
        for (long b = 0; b < 300; ++b)
        {
            nqtest::ScopedAllocationCounter counter;
            processBlock();
            allocations += counter.getCount();
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < rackBlock; ++i)
                {
                    const auto x = buffer.getSample (ch, i);
                    finite = finite && std::isfinite (x);
                    // The burst ends with block 3; block 41 starts at sample 10496, about 219 ms
                    // in, so this sum holds no direct sound.
                    if (b > 40)
                        lateEnergy += (double) x * x;
                }
        }

        EXPECT_TRUE (finite) << type;
        EXPECT_GT (lateEnergy, 1.0e-4) << "echoes after the burst, type " << type;
#if ! defined(__SANITIZE_ADDRESS__)
        EXPECT_EQ (allocations, 0u) << type;
#endif
    }
}
