/*
 * Checks how an effect engine blends its own output with a dry copy when a track gate or the power
 * switch acts, and how it reads a modulated knob. A small engine flips the sign of a constant
 * input of 1, so each output sample shows the blend directly: -1 is the unit alone, 1 is the dry
 * copy alone. Tests publish gate records through the handlers, run a block through the rig and
 * compare the result with a straight-line gain model. Ramp state lives in the engine between
 * blocks, so the order of runs within a test matters.
 */
#include "engine/NqFxEngineBase.h"
#include "engine/RackEngineTraits.h"
#include "model/FxModSlot.h"
#include "engine/ModulationBuffer.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
    struct RackHandlers
    {
        // Declared first because the three models take its address while they are being built, and
        // it must still exist when they are destroyed.
        juce::UndoManager undoManager;
        std::unique_ptr<FxDataHandler> fx = std::make_unique<FxDataHandler> (&undoManager);
        std::unique_ptr<ModDataHandler> mod = std::make_unique<ModDataHandler> (&undoManager);
        std::unique_ptr<GateCtrlSeqData> gate = std::make_unique<GateCtrlSeqData> (&undoManager);

        // What the control sequencer publishes for every track in a block.
        void publishAll (bool seqOn, int changeSample, bool gateOn)
        {
            gate->seqOn = seqOn;
            for (auto& record : gate->trackRecords)
            {
                // The position counts samples within the coming block, and -1 means no change in
                // it. Nothing is clamped here, so a test can publish 600 for a 512-sample block
                // and see what the engine makes of it.
                record.changeSample = changeSample;
                record.state = gateOn;
            }
        }
    };

    // The smallest engine that follows the frame: gate, "the unit" (a sign
    // flip, so the unit's path and the dry copy are told apart), gate.
    class NegatingEngine : public NqFxEngineBase
    {
    public:
        explicit NegatingEngine (RackHandlers& h)
            : NqFxEngineBase (7, *h.fx, *h.mod, *h.gate)
        {
        }

        // The base call comes first because the ramp lengths depend on the sample rate, which
        // arrives with the spec. The reset here also raises resetCount, so a prepared engine no
        // longer starts counting from zero.
        void prepare (const juce::dsp::ProcessSpec& newSpec) override
        {
            NqFxEngineBase::prepare (newSpec);
            updateSmoothingLengths();
            reset();
            prepared = true;
        }

        void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override
        {
            const auto& block = context.getOutputBlock();

            if (usePowerGate)
                beginPowerGate (block, track, powerOn);
            else
                beginTriggerGate (block, track);

            // The unit has to sit between the two gate calls. The begin call keeps the dry copy
            // while the block still holds the untouched input, and the end call adds that copy
            // back. A flip before the begin call would give a dry copy of -1, and the two paths
            // could no longer be told apart.
            block.negate();
            endTriggerGate (block);
        }

        void reset() noexcept override
        {
            NqFxEngineBase::reset();
            ++resetCount;
        }

        using NqFxEngineBase::readModulatedKnob;
        using NqFxEngineBase::takePowerSwitch;

        int track = 0;
        // Chooses which begin call process makes; powerOn has no effect while this is false.
        bool usePowerGate = false;
        bool powerOn = true;
        int resetCount = 0;
    };

    // An engine with its scratch blocks handed over as the rack handler does.
    struct GateRig
    {
        explicit GateRig (double sampleRate, int maxBlock = 1024)
            : scratch (3, juce::AudioBuffer<float> (2, maxBlock))
        {
            // A new juce::AudioBuffer does not zero its samples, so clearing gives each rig the
            // same known start.
            for (auto& s : scratch)
                s.clear();

            // The blocks are views that own no memory. The scratch vector must therefore keep its
            // size and outlive the last process call. Tests can also look into a scratch buffer to
            // see what the engine wrote there.
            engine.setWorkBlocks (juce::dsp::AudioBlock<float> (scratch[0]), juce::dsp::AudioBlock<float> (scratch[1]),
                                  juce::dsp::AudioBlock<float> (scratch[2]));
            engine.prepare ({ sampleRate, (juce::uint32) maxBlock, 2 });
        }

        // Runs one block of constant 1.0 on both channels; returns channel 0
        // after checking that channel 1 got the same.
        std::vector<float> run (int numSamples)
        {
            // Keep numSamples within the maxBlock given to the constructor, since the scratch
            // blocks are no longer than that.
            juce::AudioBuffer<float> buffer (2, numSamples);
            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0f, numSamples);

            juce::dsp::AudioBlock<float> block (buffer);
            engine.process (juce::dsp::ProcessContextReplacing<float> (block));

            std::vector<float> out (buffer.getReadPointer (0), buffer.getReadPointer (0) + numSamples);
            for (int i = 0; i < numSamples; ++i)
                EXPECT_EQ (buffer.getSample (1, i), out[(size_t) i]) << "channels differ at " << i;
            return out;
        }

        // The member order matters: the engine is built from references into the handlers, so they
        // must be constructed before it and destroyed after it.
        RackHandlers handlers;
        NegatingEngine engine{ handlers };
        std::vector<juce::AudioBuffer<float>> scratch;
    };

    // Gain of the unit's path at sample i of a block: held at `from` before
    // `start`, then a straight line that reaches `to` after `steps` samples.
    float inputGainAt (int i, int start, float from, float to, int steps)
    {
        if (i < start)
            return from;
        // Without this a ramp of zero steps would divide by zero below; it counts as a jump to the
        // target.
        if (steps <= 0)
            return to;
        // The + 1 makes the start sample take the first step already. With start 100 and 384
        // steps, sample 100 has moved by 1/384 and sample 483 is the first at the target.
        const auto progress = std::min (1.0f, (float) (i - start + 1) / (float) steps);
        return from + (to - from) * progress;
    }

    // With an input of 1 the dry copy adds (1 - g) and the negated unit -g.
    float outputFor (float inputGain)
    {
        // The sum is (1 - g) - g: a gain of 1 gives -1, 0.5 gives 0 and 0 gives 1. The output thus
        // moves twice as fast as the gain.
        return 1.0f - 2.0f * inputGain;
    }
} // namespace

// The handlers can only use engines that offer every call they make.
static_assert (isFxRackEngine<NegatingEngine>);
static_assert (! isFactoryFxEngine<NegatingEngine>, "built from a test rig, not from the rack's handlers");
static_assert (! isFxRackEngine<juce::dsp::Gain<float>>, "not an effect-rack engine");
static_assert (! isModRackEngine<NegatingEngine>);

//==============================================================================
TEST (NqFxEngineBase, GateCrossfadesOverEightMillisecondsFromTheClampedChangePosition)
{
    struct Case
    {
        const char* name;
        double sampleRate;
        int numSamples;
        int position;
        bool gateOn;
        // The published position limited to 0 .. numSamples - 2, and 0 for a one-sample block. So
        // 600 in 512 samples starts at 510, 100 in 64 starts at 62, and -1 starts at 0.
        int expectedStart;
        // Whole samples in 8 ms: 48000 * 0.008 = 384, while 44100 * 0.008 = 352.8 is cut to 352.
        int expectedSteps;
    };

    const Case cases[] = {
        { "mid-block change", 48000.0, 512, 100, false, 100, 384 },
        { "no change in this block", 48000.0, 512, -1, false, 0, 384 },
        { "change at sample 0", 48000.0, 512, 0, false, 0, 384 },
        { "change beyond the block", 48000.0, 512, 600, false, 510, 384 },
        { "change at 100 in 64 samples", 48000.0, 64, 100, false, 62, 384 },
        { "one-sample block", 48000.0, 1, 5, false, 0, 384 },
        { "44.1 kHz", 44100.0, 512, 10, false, 10, 352 },
        { "gate stays on", 48000.0, 512, 100, true, 100, 384 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh rig for each case, because a fade left over from the previous case would shift
        // the starting gain.
        GateRig rig (c.sampleRate);
        rig.engine.track = 4;

        // An ungated block first: the unit is heard in full.
        rig.handlers.publishAll (false, -1, false);
        for (auto v : rig.run (64))
            ASSERT_EQ (v, -1.0f);

        rig.handlers.publishAll (true, c.position, c.gateOn);
        const auto out = rig.run (c.numSamples);

        for (int i = 0; i < c.numSamples; ++i)
        {
            // The fade begins at gain 1, where the ungated block left it. For the change at 100,
            // sample 99 is still -1 and sample 100 is -1 + 2/384. When the gate stays on, both
            // ends are 1 and the line is flat.
            const auto g = inputGainAt (i, c.expectedStart, 1.0f, c.gateOn ? 1.0f : 0.0f, c.expectedSteps);
            ASSERT_NEAR (out[(size_t) i], outputFor (g), 1.0e-5f) << "sample " << i;
        }
    }
}

TEST (NqFxEngineBase, GateThatReversesWhileFadingMovesOnWithoutJumps)
{
    GateRig rig (48000.0);
    rig.engine.track = 16;
    std::vector<float> all;
    const auto append = [&all] (const std::vector<float>& v) { all.insert (all.end(), v.begin(), v.end()); };

    // Closed (dry only), then open at 100 of a 256 block, then closed again at
    // 64 of the next one while the opening fade is still running.
    rig.handlers.publishAll (true, -1, false);
    // The gain starts at 1, so this block is long enough for the whole 384-step fade and ends on
    // the dry copy exactly.
    append (rig.run (512));
    ASSERT_EQ (all.back(), 1.0f);

    rig.handlers.publishAll (true, 100, true);
    append (rig.run (256));
    rig.handlers.publishAll (true, 64, false);
    const auto closing = rig.run (256);
    append (closing);

    // Samples 100 to 255 make 156 steps, so the gain has reached 0.40625 when the gate reverses.
    const auto openedGain = 156.0f / 384.0f;                    // after the 156 ramp steps of the opening block
    EXPECT_NEAR (closing[63], outputFor (openedGain), 1.0e-5f); // held up to the change position
    // The closing fade takes a full 384 steps from wherever the gain stands, so its slope is
    // flatter: 0.40625 / 384 per sample, not 1 / 384.
    EXPECT_NEAR (closing[64], outputFor (openedGain - openedGain / 384.0f), 1.0e-5f);

    rig.handlers.publishAll (true, -1, false);
    // The closing block ran 192 of its 384 steps; 512 more samples are enough to finish, and no
    // change position is needed for the fade to go on.
    append (rig.run (512));
    EXPECT_EQ (all.back(), 1.0f);

    // Checked over the joined blocks so that jumps at block borders count too. A full fade moves
    // the gain by 1/384 per sample and the output by twice that, which sets the limit.
    for (size_t i = 1; i < all.size(); ++i)
        ASSERT_LE (std::abs (all[i] - all[i - 1]), 2.0f / 384.0f + 1.0e-5f) << "jump at " << i;
}

TEST (NqFxEngineBase, GateActsOnlyForARunningSequencerAndATrackOneToSixteen)
{
    struct Case
    {
        bool seqOn;
        int track;
        bool gates;
    };

    // Tracks count from 1 while records count from 0. The extreme values are there because track -
    // 1 overflows for INT_MIN, so the range has to be tested before any subtraction.
    const Case cases[] = { { true, 0, false },       { true, 17, false }, { true, -3, false }, { true, INT_MAX, false },
                           { true, INT_MIN, false }, { false, 5, false }, { true, 1, true },   { true, 16, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "seqOn " << c.seqOn << " track " << c.track);
        GateRig rig (48000.0);
        rig.engine.track = c.track;
        // A marker that the clear input of 1 could not leave behind. It is written after the rig
        // is built, since the constructor clears the scratch blocks; if it survives, no dry copy
        // was made.
        juce::FloatVectorOperations::fill (rig.scratch[1].getWritePointer (0), 7.0f, rig.scratch[1].getNumSamples());

        // Every track switches off at sample 0 and stays off.
        rig.handlers.publishAll (c.seqOn, 0, false);
        std::vector<float> out = rig.run (512);
        const auto second = rig.run (512);
        out.insert (out.end(), second.begin(), second.end());

        for (auto v : out)
            ASSERT_TRUE (std::isfinite (v));

        EXPECT_EQ (out.back(), c.gates ? 1.0f : -1.0f);
        // Both sides are booleans: the marker must survive exactly when the gate does not act, so
        // an engine that copies needlessly fails as well as one that forgets to copy.
        EXPECT_EQ (rig.scratch[1].getSample (0, 0) == 7.0f, ! c.gates) << "dry copy written";
    }
}

TEST (NqFxEngineBase, PoweredOffEngineFadesToTheDryCopyFromSampleZero)
{
    struct Case
    {
        const char* name;
        bool powerOn;
        bool seqOn;
        int changeSample;
        bool gateOn;
        float lastSample;
        // Power off starts its fade at sample 0 whatever position the track publishes; with power
        // on, the track's own change position counts.
        int start;
    };

    const Case cases[] = {
        { "off, sequencer stopped", false, false, 100, true, 1.0f, 0 },
        { "off, track gate on later in the block", false, true, 100, true, 1.0f, 0 },
        { "on, sequencer stopped", true, false, 100, false, -1.0f, 0 },
        { "on, track gate off at 100", true, true, 100, false, 1.0f, 100 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        GateRig rig (48000.0);
        rig.engine.track = 2;
        rig.engine.usePowerGate = true;
        rig.handlers.publishAll (false, -1, false);
        // One powered, ungated block puts the gain at 1, so the next block shows the switch
        // itself.
        rig.run (16);

        rig.engine.powerOn = c.powerOn;
        rig.handlers.publishAll (c.seqOn, c.changeSample, c.gateOn);
        const auto out = rig.run (512);

        // An output ending at 1 is the dry copy, hence gain 0; one ending at -1 is the unit, hence
        // gain 1.
        const auto target = c.lastSample > 0.0f ? 0.0f : 1.0f;
        for (int i = 0; i < 512; ++i)
            ASSERT_NEAR (out[(size_t) i], outputFor (inputGainAt (i, c.start, 1.0f, target, 384)), 1.0e-5f) << i;
    }
}

TEST (NqFxEngineBase, GatedProcessingDoesNotAllocate)
{
    GateRig rig (48000.0);
    rig.engine.track = 3;
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::dsp::AudioBlock<float> block (buffer);
    juce::dsp::ProcessContextReplacing<float> context (block);

    // Counting starts after the rig, buffer and context exist, as building them allocates. The
    // loop calls process directly because the rig's run method creates a buffer and a vector each
    // time.
    nqtest::ScopedAllocationCounter counter;
    for (const auto on : { true, false, true })
    {
        rig.handlers.publishAll (true, 37, on);
        rig.engine.process (context);
    }
    EXPECT_EQ (counter.getCount(), 0u);
}

TEST (NqFxEngineBase, PowerSwitchResetsOnceOnTheFirstPoweredBlockAfterOff)
{
    RackHandlers handlers;
    // Left unprepared on purpose of the count: prepare calls reset, and the expected numbers below
    // start from 0.
    NegatingEngine engine (handlers);

    const bool powers[] = { true, false, false, true, true, false, true };
    // A reset belongs to the step from off to on. The first block is powered but follows no off
    // block, so it adds none; blocks 3 and 6 each add one, and staying on or off adds nothing.
    const int resetsAfter[] = { 0, 0, 0, 1, 1, 1, 2 };

    for (size_t i = 0; i < std::size (powers); ++i)
    {
        EXPECT_EQ (engine.takePowerSwitch (powers[i]), powers[i]);
        EXPECT_EQ (engine.resetCount, resetsAfter[i]) << "block " << i;
    }
}

TEST (NqFxEngineBase, ModulatedKnobReadsSample128OrTheLastAndStaysInItsRange)
{
    RackHandlers handlers;
    NegatingEngine engine (handlers);

    ModulationBuffer modulation;
    modulation.allocate (512);
    auto block = modulation.getBlock();
    // The source is a ramp, so the result reveals which sample was read: sample 128 holds 0.128
    // and sample 63 holds 0.063. Row 3 of a slot reads channel 2, because row 0 is kept for no
    // source.
    for (size_t i = 0; i < block.getNumSamples(); ++i)
        block.setSample (2, (int) i, (float) i * 0.001f); // source row 3
    engine.setModulationBlock (block);

    struct Case
    {
        float value;
        int row;
        float amount;
        int numSamples;
        float expected;
    };

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // The result is value + amount * source, then limited. In the first row 0.2 + 0.128 = 0.328;
    // in the fourth 0.95 + 0.128 = 1.078 is cut to the upper limit.
    const Case cases[] = {
        { 0.2f, 3, 1.0f, 512, 0.328f },     // sample 128
        { 0.2f, 3, 1.0f, 64, 0.263f },      // a short block reads its last sample
        { 0.2f, 3, -1.0f, 512, 0.072f },    // negative amounts subtract
        { 0.95f, 3, 1.0f, 512, 0.999999f }, // limited to the range
        { 0.05f, 3, -1.0f, 512, 0.00001f }, //
        { 0.4f, 0, 1.0f, 512, 0.4f },       // no source
        { nan, 3, 1.0f, 512, 0.00001f },    // a damaged value reads as the low end
    };

    for (const auto& c : cases)
    {
        FxModSlot slot;
        slot.value = c.value;
        slot.rowA = c.row;
        slot.amountA = c.amount;
        slot.updateEnabled();
        EXPECT_NEAR (engine.readModulatedKnob (slot, c.numSamples, 0.00001f, 0.999999f), c.expected, 1.0e-6f)
            << "value " << c.value << " amount " << c.amount << " n " << c.numSamples;
    }
}
