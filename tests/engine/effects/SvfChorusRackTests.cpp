/*
 * Runs one sine through a filter and a chorus in both orders and checks that the two results
 * differ. Each order gets a fresh processor, whose rack is awaited while blocks and the message
 * loop alternate. The effect engines are then reset and fed the same 200 blocks, so that the order
 * is what separates the two recordings. The first channel of each run is kept, and the second
 * halves are compared after both runs are done.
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

    // A ready processor whose rack holds the filter section (SVF, driven hard
    // after the filter) and the chorus in the given order.
    struct RackRig
    {
        // A constructor cannot use gtest's ASSERT macros, which return from the enclosing
        // function, so the result is kept in ready for the test to assert.
        explicit RackRig (const juce::String& order)
        {
            ready = nqtest::prepareRackProcessor (p, order, rate, blockSize);

            p.filterData.filterType = 0;
            p.filterData.filterMix.value = 1.0f;
            p.filterData.svf.cutoff.value = 0.5f;
            p.filterData.svf.reso.value = 0.7f;
            p.filterData.svf.drive.value = 1.0f;
            p.filterData.svf.drivePosition = 1;
            p.fxData.chorusParams.mix.value = 1.0f;
            p.fxData.chorusParams.depth.value = 1.0f;
        }

        // The racks are built on the message thread and swapped in at a later
        // block, so blocks and the message loop take turns.
        bool waitForRack (const std::vector<int>& expected)
        {
            return nqtest::runMessageLoopUntil (
                [&] {
                    processBlock (0);
                    return nqtest::rackTypes (p) == expected;
                },
                3000);
        }

        void processBlock (long blockIndex)
        {
            // The phase depends on the block index alone, so equal indices give equal samples in
            // every rig. All three channels carry the same sine.
            for (int ch = 0; ch < 3; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, 0.5f * (float) std::sin (0.013 * (double) (blockIndex * blockSize + i)));
            p.processBlock (buffer, midi);
        }

        // The order of these two members matters: p binds to the object that owner has already
        // created.
        std::unique_ptr<NQVantorAudioProcessor> owner = std::make_unique<NQVantorAudioProcessor>();
        NQVantorAudioProcessor& p = *owner;
        juce::AudioBuffer<float> buffer{ 3, blockSize };
        juce::MidiBuffer midi;
        bool ready = false;
    };
} // namespace

TEST (SvfChorusRack, RunsInTheOrderOfTheOrderStringWithoutAllocating)
{
    struct Case
    {
        const char* order;
        std::vector<int> types;
    };

    std::vector<std::vector<float>> outputs;
    // A failed ASSERT in this loop leaves the test, so the comparison below is reached only with
    // two recordings in outputs.
    for (const auto& c : { Case { "FX:10 80", { 0, 7 } }, Case { "FX:80 10", { 7, 0 } } })
    {
        RackRig rig (c.order);
        ASSERT_TRUE (rig.ready);
        ASSERT_TRUE (rig.waitForRack (c.types)) << c.order;
        auto& handler = rig.p.getMainEngine().getFxEngineHandler();
        // The filter has type 0, so it sits in slot 0 for { 0, 7 } and in slot 1 for { 7, 0 }.
        const auto filterIndex = c.types[0] == 0 ? 0 : 1;
        EXPECT_EQ (handler.getEngine (filterIndex)->getLatencyInSamples(), 2) << "the SVF's oversampler, " << c.order;

        // From a reset state, the same input through each order.
        rig.p.getMainEngine().getFxEngineHandler().reset();
        std::vector<float> out;
        bool finite = true;
        std::size_t allocations = 0;
        for (long b = 0; b < 200; ++b)
        {
            nqtest::ScopedAllocationCounter counter;
            rig.processBlock (b);
            // The count is read before out grows below, so the test's own push_back allocations
            // stay out of the sum.
            allocations += counter.getCount();

            for (int i = 0; i < blockSize; ++i)
            {
                finite = finite && std::isfinite (rig.buffer.getSample (0, i));
                out.push_back (rig.buffer.getSample (0, i));
            }
        }
        EXPECT_TRUE (finite) << c.order;
#if ! defined(__SANITIZE_ADDRESS__)
        EXPECT_EQ (allocations, 0u) << c.order;
#endif
        outputs.push_back (std::move (out));
    }

    // Saturation and a moving delay do not commute: the order is audible.
    double difference = 0.0, level = 0.0;
    // Each recording has 200 * 256 = 51200 samples; the comparison starts at 25600, which leaves
    // out the settling after the reset.
    for (size_t i = outputs[0].size() / 2; i < outputs[0].size(); ++i)
    {
        difference += std::pow (outputs[0][i] - outputs[1][i], 2.0);
        level += std::pow (outputs[0][i], 2.0);
    }
    EXPECT_GT (level, 1.0);
    // The limit is relative to the first recording's energy: with a level of 400 the squared
    // differences must sum to more than 4, about a tenth of the signal in RMS terms.
    EXPECT_GT (difference, 0.01 * level);
}
