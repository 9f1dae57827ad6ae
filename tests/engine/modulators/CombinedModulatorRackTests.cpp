/*
 * Runs the whole processor with eight modulator engines at three pairs of sample rate and block
 * size, the last with one-sample blocks. Each pair gets a fresh processor, which is prepared,
 * given its module list and host parameters, and fed noise while the message loop turns until the
 * rack is in place. Allocations are counted only after the macros have settled, so set-up work
 * stays out of the total. The modulation block left by the last call then supplies the values
 * checked.
 */
#include "engine/MainEngine.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // FAIL() returns from this helper only, so after an unknown ID the calling test is marked as
    // failed but runs on.
    void setHostParameter (juce::AudioProcessor& processor, const juce::String& id, float normalised)
    {
        for (auto* parameter : processor.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
                if (withId->paramID == id)
                {
                    withId->setValueNotifyingHost (normalised);
                    return;
                }

        FAIL() << "no host parameter " << id;
    }
} // namespace

// XY pads, 2-D LFOs, both macro units and math units in one rack, driven
// through the processor as a host drives it.
TEST (CombinedModulatorRack, RunsInTheProcessorWithoutAllocatingAndFollowsTheHost)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "allocation counting is off under AddressSanitizer";
#endif
    for (const auto& setup : { std::pair<double, int> { 48000.0, 512 }, { 44100.0, 64 }, { 96000.0, 1 } })
    {
        const auto rate = setup.first;
        const auto blockSize = setup.second;
        auto owner = std::make_unique<NQVantorAudioProcessor>(); // too large for the stack
        auto& p = *owner;
        p.setRateAndBufferSizeDetails (rate, blockSize);
        p.prepareToPlay (rate, blockSize);
        ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return p.isReadyToProcess(); }, 2000));

        // Macro 1 drives math unit 1, which runs after it in the list.
        p.modData.mathUnits[0].sourceA = ModSourceId::macroFirst + 1;
        // Sources are stored as channel plus one. At full amount the unit passes macro 1 through,
        // so channel 52 is expected to match channel 40.
        p.modData.mathUnits[0].amountA = 1.0f;
        p.modData.macros[0].count = 3;
        p.modData.macros[1].mode = 1;
        p.modMainTree.setProperty ("M_Z0_b0", "MOD:170 181 330 341 410 420 530 541", nullptr);
        setHostParameter (p, "M_H0_e0", 1.0f);
        setHostParameter (p, "M_H1_f0", 1.0f);

        juce::AudioBuffer<float> buffer (3, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (11);
        auto& handler = p.getMainEngine().getModEngineHandler();

        const auto processOne = [&] {
            for (int ch = 0; ch < 3; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
            p.processBlock (buffer, midi);
        };

        // Blocks and the message loop take turns for at most 100 rounds. Reaching eight engines
        // does not end the wait by itself, since a rebuild still pending could fall into the
        // counted blocks.
        for (int attempt = 0; attempt < 100 && (handler.getNumEngines() < 8 || handler.isRebuildWaiting()); ++attempt)
        {
            processOne();
            nqtest::runMessageLoopFor (10);
        }
        ASSERT_EQ (handler.getNumEngines(), 8) << rate;

        // The knob macros glide in over 512 samples; then every channel settles.
        for (int done = 0; done < (int) (0.05 * rate); done += blockSize)
            processOne();

        std::size_t allocations = 0;
        for (int block = 0; block < 200; ++block)
        {
            nqtest::ScopedAllocationCounter counter;
            processOne();
            allocations += counter.getCount();
        }
        EXPECT_EQ (allocations, 0u) << "at " << rate << " Hz, block " << blockSize;

        // A list entry without its last digit, less one, is the channel it writes: 410 gives
        // channel 40 and 530 gives 52.
        const auto modulation = p.getModulationBlock();
        const auto last = blockSize - 1;
        EXPECT_NEAR (modulation.getSample (40, last), 0.9999999f, 1e-6f) << "macro knob 1 follows its host parameter";
        EXPECT_EQ (modulation.getSample (41, last), 1.0f) << "macro button 2 follows its host parameter";
        EXPECT_NEAR (modulation.getSample (52, last), 0.9999999f, 1e-6f) << "math 1 reads macro 1 in this block";
        EXPECT_NEAR (modulation.getSample (16, last), 0.0f, 1e-6f) << "a centred pad";

        for (int ch = 0; ch < ModSourceId::numSources; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_TRUE (std::isfinite (modulation.getSample (ch, i))) << ch;
    }
}
