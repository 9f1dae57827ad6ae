/*
 * Builds a whole processor, loads six sequencer and shaper engines into its modulation rack and
 * counts heap allocations while it processes noise. Setup must finish first: the processor has to
 * report ready and the rack has to hold all six engines, as both may allocate. Settings are then
 * written straight into modData, and 400 blocks run with only processBlock inside the counter.
 */
#include "engine/MainEngine.h"
#include "shared/ModSourceId.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <cmath>

// Step sequencers, shapers and gate sequencers in the modulation rack of a
// running processor: blocks must not allocate, and every channel they write
// stays finite, also while their shapes and settings change between blocks.
TEST (SequencerModulators, RackBlocksThroughTheProcessorDoNotAllocate)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "allocation counting is off under AddressSanitizer";
#endif
    constexpr int blockSize = 256;
    constexpr double rate = 48000.0;

    auto owner = std::make_unique<NQVantorAudioProcessor>(); // too large for the stack
    auto& processor = *owner;
    // JUCE's prepareToPlay does not store these values itself; a host sets them first, so that
    // getSampleRate and getBlockSize answer correctly.
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return processor.isReadyToProcess(); }, 2000));

    // Two of each kind: types 24, 25, 28, 29, 48 and 49.
    processor.modMainTree.setProperty ("M_Z0_b0", "MOD:250 260 290 301 490 500", nullptr);

    juce::AudioBuffer<float> buffer (3, blockSize);
    juce::MidiBuffer midi;
    auto& handler = processor.getMainEngine().getModEngineHandler();

    // Each poll also runs a silent block, so the rack change can advance on the audio side as well
    // as in the message loop.
    const auto engineCount = [&]
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        return handler.getNumEngines();
    };
    // Building the engines ends here, outside the counted region.
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return engineCount() == 6; }, 3000));

    // Written from the same thread that calls processBlock, between blocks, so no block sees a
    // half-made change.
    auto& steps = processor.modData.stepSeqUnits[0];
    for (auto& c : steps.connections)
        c = true;
    steps.shuffle.value = 0.6f;
    steps.jitter.value = 0.8f;
    steps.gate.value = 0.3f;
    steps.smooth.value = 0.5f;
    steps.tempoSync = false;
    steps.freeRate.value = 1.0f;
    processor.modData.stepSeqUnits[1].stepShapes.fill (3);

    auto& gates = processor.modData.gateSeqUnits[0];
    gates.probability.value = 0.5f;
    gates.direction = 9;
    gates.length = 11;
    gates.tempoSync = false;
    gates.freeRate.value = 1.0f;
    processor.modData.gateSeqUnits[1].shuffle.value = -0.8f;

    // The rack's smoothing and bipolar paths.
    processor.modData.shaperUnits[1].smooth.value = 0.7f;
    processor.modData.shaperUnits[1].bipolar = true;

    // A fixed seed repeats the same noise and shapes in every run, so a failure can be reproduced.
    juce::Random random (3);
    std::size_t allocations = 0;
    const int channels[] = { ModSourceId::stepSeqFirst, ModSourceId::stepSeqFirst + 1, ModSourceId::shaperFirst,
                             ModSourceId::shaperFirst + 1, ModSourceId::gateSeqFirst, ModSourceId::gateSeqFirst + 1 };

    // 400 blocks of 256 samples are 102400 samples, about 2.1 s at 48 kHz.
    for (int block = 0; block < 400; ++block)
    {
        // True at blocks 25, 75 and so on up to 375: eight new shapes, the first after 25 blocks
        // with the initial one. The vector's own allocations fall outside the counter.
        if (block % 50 == 25)
        {
            // A new shape from the editor (message thread), taken by the next block.
            std::vector<ShaperPoint> points;
            // The third value rises from 0 to 0.975, so the points arrive already in order; the
            // other two are random.
            for (int p = 0; p < 40; ++p)
                points.push_back ({ random.nextFloat() * 2.0f - 1.0f, random.nextFloat(), (float) p / 40.0f });
            processor.modData.shaperUnits[0].setPoints (points);
        }

        // Refilled for each block because processBlock works in place and may have overwritten the
        // input.
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

        {
            // The inner scope limits counting to processBlock, and the count is read before the
            // counter goes away.
            nqtest::ScopedAllocationCounter counter;
            processor.processBlock (buffer, midi);
            allocations += counter.getCount();
        }

        // Looks at each channel's last sample only and ends the test at the first one that is not
        // finite.
        for (const auto ch : channels)
            ASSERT_TRUE (std::isfinite (processor.getModulationBlock().getSample (ch, blockSize - 1))) << ch;
    }

    // Shows the engines were still in the rack at the end, so a zero count does not come from an
    // emptied one.
    EXPECT_EQ (handler.getNumEngines(), 6);
    EXPECT_EQ (allocations, 0u);
}
