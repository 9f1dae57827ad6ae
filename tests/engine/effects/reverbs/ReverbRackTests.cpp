#include "support/AllocationCounter.h"
#include "support/HeadlessJuce.h"
#include "support/ProcessorRackRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

// The three reverbs in series in the rack of the real processor, at 44.1 kHz
// with small host blocks: built from the order string, a burst leaves a tail
// that is still sounding two seconds later, nothing is allocated on the
// audio thread, and a reset of the rack silences them all.
TEST (ReverbRack, ReverbsRenderTailsWithoutAllocating)
{
    constexpr double rackRate = 44100.0;
    constexpr int rackBlock = 96;

    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *owner;
    ASSERT_TRUE (nqtest::prepareRackProcessor (p, "FX:320 330 340", rackRate, rackBlock));

    juce::AudioBuffer<float> buffer (3, rackBlock);
    juce::MidiBuffer midi;
    const auto processBlock = [&] (bool sound)
    {
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < rackBlock; ++i)
                buffer.setSample (ch, i, sound ? 0.5f * (float) std::sin (0.07 * i) : 0.0f);
        p.processBlock (buffer, midi);
    };

    ASSERT_TRUE (nqtest::runMessageLoopUntil (
        [&]
        {
            processBlock (false);
            return nqtest::rackTypes (p) == std::vector<int>{ 31, 32, 33 };
        },
        3000));

    std::size_t allocations = 0;
    bool finite = true;
    double lateEnergy = 0.0;
    const auto blocksPerSecond = (int) (rackRate / rackBlock);
    for (int b = 0; b < 3 * blocksPerSecond; ++b)
    {
        {
            nqtest::ScopedAllocationCounter counter;
            processBlock (b < 20);
            allocations += counter.getCount();
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < rackBlock; ++i)
            {
                const auto x = buffer.getSample (ch, i);
                finite = finite && std::isfinite (x);
                if (b > 2 * blocksPerSecond)
                    lateEnergy += (double) x * x;
            }
    }

    EXPECT_TRUE (finite);
    EXPECT_GT (lateEnergy, 1.0e-6) << "the tails are still sounding";
#if ! defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ (allocations, 0u);
#endif

    p.getMainEngine().getFxEngineHandler().reset();
    processBlock (false);
    EXPECT_EQ (buffer.getMagnitude (0, 0, rackBlock), 0.0f);
    EXPECT_EQ (buffer.getMagnitude (1, 0, rackBlock), 0.0f);
}
