#pragma once

#include "engine/MainEngine.h"
#include "processor/NQVantorAudioProcessor.h"

#include "support/AllocationCounter.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include <vector>

// Set-up shared by the tests that run effect racks through the real processor.
namespace nqtest
{
    // The type ids of the engines in the processor's live rack, in order.
    inline std::vector<int> rackTypes (NQVantorAudioProcessor& p)
    {
        std::vector<int> types;
        auto& handler = p.getMainEngine().getFxEngineHandler();
        for (int i = 0; i < handler.getNumEngines(); ++i)
            if (auto* engine = handler.getEngine (i))
                types.push_back (engine->getTypeId());
        return types;
    }

    // Sets the rack order, prepares the processor and waits until it is ready
    // to process; false when it never got ready.
    inline bool prepareRackProcessor (NQVantorAudioProcessor& p, const juce::String& order, double sampleRate, int blockSize)
    {
        p.fxMainTree.setProperty (p.fxData.orderPropertyId, order, nullptr);
        p.setRateAndBufferSizeDetails (sampleRate, blockSize);
        p.prepareToPlay (sampleRate, blockSize);
        return runMessageLoopUntil ([&p] { return p.isReadyToProcess(); }, 2000);
    }
    // Runs a rack order through a fresh processor at 48 kHz in 256-sample
    // blocks of a sine, after setUp has set its units' knobs: the rack must
    // arrive as the expected types, report the latency, and play 200 blocks
    // that are finite, audible and free of allocation.
    inline void runRackThroughProcessor (const char* order, const std::vector<int>& expected, int latency,
                                         const std::function<void (FxDataHandler&)>& setUp)
    {
        constexpr int blockSize = 256;
        SCOPED_TRACE (order);
        auto owner = std::make_unique<NQVantorAudioProcessor>();
        auto& p = *owner;
        ASSERT_TRUE (nqtest::prepareRackProcessor (p, order, 48000.0, blockSize));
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
} // namespace nqtest
