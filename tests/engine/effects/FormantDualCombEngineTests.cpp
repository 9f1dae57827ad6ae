/*
 * Runs the formant effect (type 18) and the dual comb (type 13) as single engines from the
 * factory, without the processor around them. Each test writes settings into the rig's data
 * records, runs a stretch of audio so that the engine reads them, then looks at the engine's
 * targets or at its output. An engine keeps its state from one run to the next, so the order of
 * runs and record changes within a test matters. The last test drives both engines with overloud
 * noise and swept knobs.
 */
#include "engine/FxEngineFactory.h"
#include "engine/effects/modulation/NqDualCombEngine.h"
#include "engine/effects/filtereq/NqVowelEngine.h"
#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include "../filters/BlockRunner.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    // An effect engine of the given type from the factory, with the rack's
    // scratch blocks, prepared.
    struct EngineRig
    {
        // The scratch and work blocks are views into the rig's own buffers and are handed over
        // before prepare. The buffers must keep their size afterwards, since a resize could leave
        // the engine with views of freed memory.
        explicit EngineRig (int type)
        {
            engine = FxEngineFactory::create (type, { filterData, fx, mod, gate, nullptr });
            for (auto& s : scratch)
                s.clear();
            engine->setScratchBlock (juce::dsp::AudioBlock<float> (scratch[0]));
            engine->setWorkBlocks (juce::dsp::AudioBlock<float> (scratch[1]), juce::dsp::AudioBlock<float> (scratch[2]),
                                   juce::dsp::AudioBlock<float> (scratch[3]));
            engine->prepare ({ rate, (juce::uint32) blockSize, 2 });
        }

        // The length is cut to whole samples: 0.01 s is 480 samples, less than two full blocks.
        nqtest::Channels run (double seconds, const std::function<float (int, long)>& input)
        {
            return nqtest::runProcessor (*engine, (int) (seconds * rate), blockSize, input);
        }

        juce::UndoManager undoManager;
        FilterEngineData filterData{ &undoManager };
        ModDataHandler mod{ &undoManager };
        FxDataHandler fx{ &undoManager };
        GateCtrlSeqData gate{ &undoManager };
        std::array<juce::AudioBuffer<float>, 4> scratch{
            { { 2, blockSize }, { 2, blockSize }, { 2, blockSize }, { 2, blockSize } }
        };
        // Declared last, so it is destroyed first, while the records and scratch buffers it was
        // given still exist.
        std::unique_ptr<NqFxEngineBase> engine;
    };

    const auto tone = [] (int ch, long n) { return nqtest::sine (ch == 0 ? 700.0 : 1100.0, rate, n, 0.3f); };
} // namespace

TEST (NqVowelEngine, VowelIndexFromKnobAndModulation)
{
    struct Case
    {
        float knob, mod;
        int index;
    };

    // The expected index is knob + 4.5 x mod, cut down to a whole number and held within 0 to 4. 2
    // + 2.25 = 4.25 gives 4, 3 - 0.9 = 2.1 gives 2, 4 + 4.05 = 8.05 is held at 4, and 1.9 gives 1,
    // not 2. A knob that is not a number gives 0.
    for (const auto& c : { Case{ 2.0f, 0.5f, 4 }, Case{ 0.0f, -0.9999999f, 0 }, Case{ 3.0f, -0.2f, 2 },
                           Case{ 4.0f, 0.9f, 4 }, Case{ 1.9f, 0.0f, 1 }, Case{ std::nanf (""), 0.0f, 0 } })
        EXPECT_EQ (NqVowelEngine::vowelIndex (c.knob, c.mod), c.index) << c.knob << " + 4.5 x " << c.mod;
}

TEST (NqVowelEngine, SettingsReachTheFilterGainAndMixer)
{
    EngineRig rig (18);
    auto& record = rig.fx.vowelParams;
    auto* engine = dynamic_cast<NqVowelEngine*> (rig.engine.get());
    ASSERT_NE (engine, nullptr);

    struct Case
    {
        std::function<void (VowelParams&)> set;
        float f1;     // first formant's target
        float gainDb; // output level before the path's 1.2
        float mix;
    };

    const Case cases[] = {
        { [] (VowelParams&) {}, 730.0f, 0.0f, 1.0f }, // defaults: A, 0 dB, fully wet
        { [] (VowelParams& r)
          {
              r.vowel.value = 3.0f;
              r.gain.value = 0.0f;
          },
          570.0f, -10.0f, 1.0f },
        { [] (VowelParams& r)
          {
              // The vowel stays at 0 here, so the move of the first formant from 730 to 1030 Hz
              // belongs to the voice size.
              r.gain.value = 1.0f;
              r.voiceSize = 2;
          },
          1030.0f, 10.0f, 1.0f },
        { [] (VowelParams& r)
          {
              r.morphOn = true;
              r.morph.value = 0.5f;
              r.vowel.value = 4.0f;
          },
          530.0f, 0.0f, 1.0f },
        { [] (VowelParams& r)
          {
              r.mix.value = 0.25f;
              r.vowel.value = 2.0f;
          },
          390.0f, 0.0f, 0.25f },
    };

    for (const auto& c : cases)
    {
        // One engine serves all the cases, so what an earlier case set is put back first. Voice
        // size 2 would otherwise carry over into the morph case.
        record.vowel.value = 0.0f;
        record.morphOn = false;
        record.voiceSize = 0;
        record.gain.value = 0.5f;
        record.mix.value = 1.0f;
        c.set (record);
        rig.run (0.01, tone);

        EXPECT_FLOAT_EQ (engine->getFilter().getBand (0).getTargetFrequency(), c.f1);
        // The gain knob spans -10 to +10 dB around 0.5, so knob 0 expects 1.2 x 0.316 = 0.379 and
        // knob 1 expects 1.2 x 3.162 = 3.795.
        EXPECT_NEAR (engine->getGainTarget(), 1.2f * juce::Decibels::decibelsToGain (c.gainDb), 1e-4f);
        EXPECT_FLOAT_EQ (engine->getMixer().getWetMixProportion(), c.mix);
    }
}

TEST (NqVowelEngine, PowerOffPassesTheInputAndPowerOnStartsFresh)
{
    EngineRig rig (18);
    rig.run (0.2, tone);

    rig.fx.vowelParams.power = false;
    // The output of this run is dropped: it gives the mixer time to reach the dry signal before
    // the 50 ms that are compared.
    rig.run (0.2, tone);
    const auto off = rig.run (0.05, tone);
    // A processor that does nothing returns the bare tone. The comparison is sample by sample, so
    // it also pins the timing: the 700 Hz tone moves by up to 0.027 per sample, and a shift of one
    // sample would far exceed the tolerance of 1e-5.
    const auto dry = nqtest::runBlocks ([] (juce::dsp::AudioBlock<float>&) {}, (int) (0.05 * rate), blockSize, tone);
    for (size_t i = 0; i < off[0].size(); ++i)
        ASSERT_NEAR (off[0][i], dry[0][i] * 1.0f, 1e-5f) << i; // the mixer's dry gain at wet 0 is 1

    rig.fx.vowelParams.power = true;
    const auto on = rig.run (0.2, tone);
    EXPECT_TRUE (nqtest::allFinite (on));
}

TEST (NqDualCombEngine, DefaultsPowerAndResetWithoutGlide)
{
    EngineRig rig (13);
    auto& record = rig.fx.dualCombParams;
    record.delayB.value = 0.3f; // what the panel writes into a new unit
    // The rig has already prepared the engine with the former delay B, so the reset is what lets
    // the lines start at the new knob.
    rig.engine->reset();
    auto* engine = dynamic_cast<NqDualCombEngine*> (rig.engine.get());
    ASSERT_NE (engine, nullptr);

    // Both delays start at their knobs: about 3.6 ms, no glide up from 0.
    EXPECT_NEAR (engine->getUnit().getCurrentDelayA(), 0.0036f, 0.0001f);
    rig.run (0.01, tone);
    EXPECT_NEAR (engine->getUnit().getCurrentDelayA(), 0.0036f, 0.0001f);
    EXPECT_NEAR (engine->getUnit().getCurrentDelayB(), 0.0036f, 0.0001f);
    EXPECT_FLOAT_EQ (engine->getUnit().getMix(), 0.5f);

    // Power off: the unit's mixer glides to the dry input.
    record.power = false;
    rig.run (0.2, tone);
    const auto off = rig.run (0.05, tone);
    const auto dry = nqtest::runBlocks ([] (juce::dsp::AudioBlock<float>&) {}, (int) (0.05 * rate), blockSize, tone);
    // Compared by level over the 50 ms, not sample by sample as for the formant effect.
    EXPECT_NEAR (nqtest::rms (off[0], 0, off[0].size()), nqtest::rms (dry[0], 0, dry[0].size()), 1e-4);

    // On again with a new knob: the lines start there at once.
    record.delayA.value = 1.0f;
    record.longA = true;
    record.power = true;
    // Delay A has to go from 3.6 ms to about 300 ms, and only 480 samples pass before it is
    // checked, so a slow glide would show.
    rig.run (0.01, tone);
    EXPECT_NEAR (engine->getUnit().getCurrentDelayA(), 0.2997f, 0.001f);
}

TEST (FormantAndDualCombEngines, LoudInputModulatedKnobsStayFiniteWithoutAllocating)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "allocation counting is off under AddressSanitizer";
#endif
    for (const int type : { 13, 18 })
    {
        EngineRig rig (type);
        // Both records are set whichever engine is under test.
        rig.fx.dualCombParams.feedback.value = 1.0f;
        rig.fx.vowelParams.morphOn = true;

        // Every knob swept by a full-scale modulation source.
        juce::AudioBuffer<float> modulation (56, blockSize);
        // The engine gets a view of this buffer once; refilling the buffer in place before each
        // block is enough to move the modulation.
        rig.engine->setModulationBlock (juce::dsp::AudioBlock<float> (modulation));
        for (auto* slot : { &rig.fx.dualCombParams.delayA, &rig.fx.dualCombParams.delayB, &rig.fx.dualCombParams.tone,
                            &rig.fx.vowelParams.morph, &rig.fx.vowelParams.smooth, &rig.fx.vowelParams.vowel })
        {
            // Row 1 belongs to channel 0 of the modulation block, the one filled in the loop
            // below.
            slot->rowA = 1;
            slot->amountA = 1.0f;
            slot->enabled = true;
        }

        juce::Random random (17);
        juce::AudioBuffer<float> buffer (2, blockSize);
        std::size_t allocations = 0;
        bool finite = true;
        float peak = 0.0f;

        for (int b = 0; b < 400; ++b)
        {
            modulation.clear();
            // The level is constant within a block and follows a sine over the blocks. One sweep
            // takes about 126 blocks, or 0.67 s, so 400 blocks give a little over three sweeps.
            juce::FloatVectorOperations::fill (modulation.getWritePointer (0), std::sin (0.05f * (float) b), blockSize);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, 15.85f * (2.0f * random.nextFloat() - 1.0f));

            juce::dsp::AudioBlock<float> block (buffer);
            {
                // The inner scope holds the process call alone, so nothing the test does around it
                // is counted.
                nqtest::ScopedAllocationCounter counter;
                rig.engine->process (juce::dsp::ProcessContextReplacing<float> (block));
                allocations += counter.getCount();
            }

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                {
                    finite = finite && std::isfinite (buffer.getSample (ch, i));
                    peak = std::max (peak, std::abs (buffer.getSample (ch, i)));
                }
        }

        EXPECT_TRUE (finite) << type;
        // The formant bands peak at their Q (at most 12) times a level of at
        // most 1, summed by 0.4 x 1.2; the comb's is its unit test's plus the dry input.
        const auto bound = type == 18 ? 15.85f * 12.0f * 3.0f * 0.4f * 1.2f : 1.3f * (15.85f + 2.0f * 2.8f) + 15.85f;
        EXPECT_LT (peak, bound) << type;
        EXPECT_EQ (allocations, 0u) << type;
    }
}
