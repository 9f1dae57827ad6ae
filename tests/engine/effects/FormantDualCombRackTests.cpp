/*
 * Changes the filter model of a running rack through its parameter and checks the sound, the
 * allocations and the model in use after each change. Blocks are processed while the message loop
 * runs until the rack has taken its order, and the same processor then serves both models in turn,
 * so the second one starts from the state the first one left.
 */
#include "engine/filters/Filter_EngineHandler.h"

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

// The filter section (each of its formant and resonator models), the DUAL
// COMB and the FORMANT effect in one rack, through the real processor.
TEST (FormantDualCombRack, RendersEveryNewModelAndEffectWithoutAllocating)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *owner;
    ASSERT_TRUE (nqtest::prepareRackProcessor (p, "FX:10 140 190", rate, blockSize));

    juce::AudioBuffer<float> buffer (3, blockSize);
    juce::MidiBuffer midi;
    long blockIndex = 0;
    const auto processBlock = [&]
    {
        // All three channels carry the same sine of about 382 Hz; the block index keeps its phase
        // running from block to block.
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.5f * (float) std::sin (0.05 * (double) (blockIndex * blockSize + i)));
        ++blockIndex;
        p.processBlock (buffer, midi);
    };

    const std::vector<int> expected{ 0, 13, 18 };
    ASSERT_TRUE (nqtest::runMessageLoopUntil (
        [&]
        {
            processBlock();
            return nqtest::rackTypes (p) == expected;
        },
        3000));

    p.fxData.dualCombParams.feedback.value = 1.0f;
    p.fxData.dualCombParams.mix.value = 1.0f;

    for (const int model : { 4, 5 })
    {
        // The parameter takes the model number itself, not a value scaled to 0 to 1. No block runs
        // between this call and the counted ones, so the change of model falls within the
        // allocation check.
        p.setParameterValue (p.parameterIds.indexOf ("A0_e0"), (float) model);
        std::size_t allocations = 0;
        bool finite = true;
        double squares = 0.0;

        for (int b = 0; b < 200; ++b)
        {
            {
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

        auto* section = dynamic_cast<Filter_EngineHandler*> (p.getMainEngine().getFxEngineHandler().getEngine (0));
        ASSERT_NE (section, nullptr);
        EXPECT_EQ (section->getCurrentFilterType(), model);
        EXPECT_NE (section->getFilterEngine(), nullptr) << "model " << model << " is built";
        EXPECT_TRUE (finite) << model;
        // Over 200 x 256 = 51200 samples, a sum of squares above 1 means an RMS above about
        // 0.0044, which rules out a silent model.
        EXPECT_GT (squares, 1.0) << model;
#if ! defined(__SANITIZE_ADDRESS__)
        EXPECT_EQ (allocations, 0u) << model;
#endif
    }
}
