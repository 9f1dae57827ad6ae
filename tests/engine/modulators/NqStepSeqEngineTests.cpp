/*
 * Plays a sixteen-step pattern on a timeline of equally long steps and checks which step sounds,
 * at what level and for how long. The rig gives the steps distinct flat levels, so a sample's
 * value tells which one is playing, and the published display step confirms it. Tests change the
 * unit record, call start, and then ask for values at rising timeline positions, because reading a
 * value means rendering up to it. Timeline steps count onwards without end, while pattern steps
 * are what the play range and connections make of them.
 */
#include "engine/modulators/NqStepSeqEngine.h"
#include "tests/engine/modulators/StepSequencerTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using nqtest::StepSequencerTestRig;

namespace
{
    constexpr int step = StepSequencerTestRig::samplesPerStep;
    constexpr float outputScale = 0.9999999f; // the output knob stops just short of 1
    constexpr int risingLine = 4;             // shape 4: straight rise 0 -> level

    // Gives 0.05 for step 0 up to 0.8 for step 15. No level is 0, so a step cannot be mistaken for
    // the silence after a closed gate.
    float levelOf (int s) { return 0.05f + 0.05f * (float) s; }

    struct StepSeqRig : StepSequencerTestRig
    {
        StepSeqRig() : StepSequencerTestRig (ModSourceId::stepSeqFirst, ModSourceId::stepSeqFirst)
        {
            // Sixteen distinct flat levels, synced 1/16 steps at 120 bpm.
            for (int s = 0; s < 16; ++s)
                unit.stepLevels[(size_t) s] = levelOf (s);
        }

        NqStepSeqEngine& seq() { return static_cast<NqStepSeqEngine&> (*engine); }
        int displayed() const { return unit.displayStep.get(); }

        StepSeqUnitRecord& unit = mod->stepSeqUnits[0];
    };

    // Converts a timeline step into a sample position; the default lands half a step away from
    // both edges. middleOf (2) is 2.5 steps from the start.
    int middleOf (int timelineStep, float fraction = 0.5f) { return timelineStep * step + (int) (fraction * (float) step); }
} // namespace

TEST (NqStepSeqEngine, PlayRangeRepeatsAcrossCyclesAndIsMendedWhenOutOfBounds)
{
    struct Case
    {
        int start, end;
        std::function<int (int)> expected; // pattern step at timeline step k
    };

    // Both ends are limited to 0..15 first, and an end below the start is then raised to it, so
    // 20..30 plays step 15 alone. For 4..8, timeline step 16 gives 4 + 16 % 5 = 5: the range
    // carries on where it was instead of restarting with the sixteen-step cycle.
    const Case cases[] = {
        { 0, 15, [] (int k) { return k % 16; } },
        { 4, 8, [] (int k) { return 4 + k % 5; } }, // five steps run on through the cycle boundary
        { 3, 3, [] (int) { return 3; } },
        { -5, 40, [] (int k) { return k % 16; } }, // mended to 0..15
        { 12, 2, [] (int) { return 12; } },        // an end before the start plays the start
        { 20, 30, [] (int) { return 15; } },
    };

    for (const auto& c : cases)
    {
        StepSeqRig rig;
        rig.unit.startStep = c.start;
        rig.unit.endStep = c.end;
        rig.start();

        // 36 steps go past two full cycles, so both cycle boundaries are covered.
        for (int k = 0; k < 36; ++k)
        {
            const auto value = rig.valueAt (middleOf (k));
            const auto expected = c.expected (k);
            EXPECT_NEAR (value, levelOf (expected) * outputScale, 1.0e-5f) << "range " << c.start << ".." << c.end << " step " << k;
            EXPECT_EQ (rig.displayed(), expected) << "range " << c.start << ".." << c.end << " step " << k;
        }
    }
}

TEST (NqStepSeqEngine, ConnectedStepsShareOneSegmentAndJoinAtTheirPhase)
{
    // Steps 2, 3 and 4 connected: one rising line over three steps, shaped
    // and levelled by step 2 alone.
    struct Case
    {
        int rangeStart;
        std::vector<std::pair<int, float>> expected; // (published segment start, phase of the chain) at successive mid-steps
    };

    // At the middle of its three steps the chain is at 1/6, 1/2 and 5/6 of its line, which gives
    // 0.15, 0.45 and 0.75 for level 0.9. A range that begins at step 4 enters at 5/6, not at the
    // start of the line.
    const Case cases[] = {
        { 0, { { 2, 0.5f / 3.0f }, { 2, 1.5f / 3.0f }, { 2, 2.5f / 3.0f } } },
        { 4, { { 2, 2.5f / 3.0f } } }, // starting inside the chain at step 4
    };

    for (const auto& c : cases)
    {
        StepSeqRig rig;
        // A connection ties a step to the one after it, so two flags make a chain of three steps.
        rig.unit.connections[2] = true;
        rig.unit.connections[3] = true;
        rig.unit.stepShapes[2] = risingLine;
        rig.unit.stepLevels[2] = 0.9f;
        rig.unit.stepShapes[3] = 5; // ignored inside the chain
        rig.unit.startStep = c.rangeStart;
        rig.start();

        // With the range starting at 0, timeline and pattern steps coincide and the chain begins
        // at 2. With the range starting at 4, the chain's last step is the first thing played.
        const auto firstStep = c.rangeStart == 0 ? 2 : 0;

        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            const auto value = rig.valueAt (middleOf (firstStep + (int) i));
            EXPECT_NEAR (value, 0.9f * c.expected[i].second * outputScale, 2.0e-3f) << "range from " << c.rangeStart << ", " << i;
            // The display shows the step that owns the segment, even when that step lies before
            // the start of the range.
            EXPECT_EQ (rig.displayed(), c.expected[i].first);
        }

        // The step after the chain plays its own flat level again.
        if (c.rangeStart == 0)
        {
            EXPECT_NEAR (rig.valueAt (middleOf (5)), levelOf (5) * outputScale, 1.0e-5f);
        }
    }
}

TEST (NqStepSeqEngine, RestartLandingInsideAChainJoinsItAtItsPhase)
{
    StepSeqRig rig;
    rig.unit.connections[2] = true;
    rig.unit.connections[3] = true;
    rig.unit.stepShapes[2] = risingLine;
    rig.unit.stepLevels[2] = 0.9f;
    rig.unit.startStep = 4;
    rig.start();

    // The offsets are added to the current position, so the restarts follow one another on a
    // single running rig. They fall in the middle of a cycle, beyond a cycle's length and early in
    // a step.
    for (const auto restartAt : { middleOf (7) + 123, middleOf (16), middleOf (0) + 17 })
    {
        rig.runTo (rig.position + restartAt);
        rig.engine->restart();

        // The cycle begins again at step 0 -> pattern step 4, inside the chain 2-3-4.
        const auto from = rig.position;
        // Positions are now counted from the restart, since the old step grid no longer applies.
        // Half a step in, the chain is at 2.5 / 3 and its level is 0.9 x 0.833 = 0.75.
        EXPECT_NEAR (rig.valueAt (from + step / 2), 0.9f * (2.5f / 3.0f) * outputScale, 2.0e-3f) << restartAt;
        EXPECT_EQ (rig.displayed(), 2);
        EXPECT_NEAR (rig.valueAt (from + step + step / 2), levelOf (5) * outputScale, 1.0e-5f);
    }
}

TEST (NqStepSeqEngine, AChainIsCutAtTheEndStepAndEveryConnectionSetIsSafe)
{
    // Every connection set: the walk from step 0 stops at the last one, so
    // the segment of step 0 spans all 16 steps. With the range 1..3 each pass
    // joins it again at step 1 instead of running on past the end step.
    StepSeqRig rig;
    for (auto& c : rig.unit.connections)
        c = true;
    rig.unit.stepShapes[0] = risingLine;
    rig.unit.stepLevels[0] = 0.8f;
    rig.unit.startStep = 1;
    rig.unit.endStep = 3;
    rig.start();

    for (int pass = 0; pass < 4; ++pass)
        for (int i = 0; i < 3; ++i)
        {
            const auto value = rig.valueAt (middleOf (pass * 3 + i));
            // The middle of step 1 is 1.5 / 16 of the line, so the three values are 0.075, 0.125
            // and 0.175. They repeat on each pass because the end step cuts the chain.
            EXPECT_NEAR (value, 0.8f * (1.5f + (float) i) / 16.0f * outputScale, 2.0e-3f) << "pass " << pass << " step " << i;
            EXPECT_EQ (rig.displayed(), 0);
        }
}

TEST (NqStepSeqEngine, GateLengthShortensEverySegment)
{
    struct Case
    {
        float gate;
        float fraction; // position within the step
        bool audible;
    };

    // The audible part of a step is 0.5 + 0.5 x gate, with the gate limited to 0..1. At gate 0.5
    // that is 0.75, so position 0.6 sounds and 0.85 is silent.
    const Case cases[] = {
        { 1.0f, 0.2f, true }, { 1.0f, 0.6f, true },  { 1.0f, 0.95f, true },
        { 0.0f, 0.2f, true }, { 0.0f, 0.6f, false }, { 0.0f, 0.95f, false }, // half a step
        { 0.5f, 0.6f, true }, { 0.5f, 0.85f, false },                        // three quarters
        { 2.0f, 0.95f, true }, { -1.0f, 0.6f, false },                       // stored values beyond 0..1
    };

    for (const auto& c : cases)
    {
        StepSeqRig rig;
        rig.unit.gate.value = c.gate;
        rig.start();

        // Step 17 is pattern step 1 in the second cycle, which shows that the gate still works
        // after the wrap.
        for (const auto k : { 1, 6, 17 })
        {
            const auto value = rig.valueAt (middleOf (k, c.fraction));
            EXPECT_NEAR (value, c.audible ? levelOf (k % 16) * outputScale : 0.0f, 1.0e-5f)
                << "gate " << c.gate << " at " << c.fraction << " of step " << k;
        }
    }
}

TEST (NqStepSeqEngine, ShuffleSplitsEveryPairOfSteps)
{
    struct Case
    {
        float shuffle;
        float firstShare; // of the pair's time
    };

    // Full shuffle either way gives the first step 74.5 or 25.5 percent of the pair. The knob acts
    // by its square: 0.5 becomes 0.25, which moves the inner value from 0.5 to 0.625 and the share
    // to about 0.561.
    const Case cases[] = { { 0.0f, 0.5f }, { 1.0f, 0.745f }, { -1.0f, 0.255f }, { 0.5f, 0.5f * (0.51f + 0.98f * 0.625f) } };

    for (const auto& c : cases)
    {
        StepSeqRig rig;
        rig.unit.shuffle.value = c.shuffle;
        rig.start();

        for (int pair = 0; pair < 3; ++pair)
        {
            const auto first = pair * 2;
            int counts[2] = { 0, 0 };
            rig.runTo ((first + 2) * step, [&] (int blockStart, int n)
                       {
                           for (int i = 0; i < n; ++i)
                           {
                               // A block may begin before the pair does; those samples must not
                               // count towards it.
                               if (blockStart + i < first * step)
                                   continue;
                               const auto v = rig.sample (rig.channel, i);
                               // Each sample is assigned to a step by its level. Levels are 0.05
                               // apart and the tolerance is 1e-5, so a sample cannot match both.
                               for (int s = 0; s < 2; ++s)
                                   if (std::abs (v - levelOf (first + s) * outputScale) < 1.0e-5f)
                                       ++counts[s];
                           }
                       });

            // One table interval of the warp (a cycle / 511) is the resolution.
            EXPECT_NEAR ((float) counts[0], c.firstShare * 2.0f * step, 200.0f) << "shuffle " << c.shuffle << " pair " << pair;
            // Shuffle moves the border inside the pair but leaves the pair's total length at two
            // steps.
            EXPECT_NEAR ((float) (counts[0] + counts[1]), 2.0f * step, 100.0f) << "shuffle " << c.shuffle;
        }
    }
}

TEST (NqStepSeqEngine, JitterOffsetsSegmentsOnlyWhenTurnedUp)
{
    for (const auto jitter : { 0.0f, 1.0f })
    {
        StepSeqRig rig;
        rig.unit.jitter.value = jitter;
        rig.start();

        auto largest = 0.0f;
        for (int k = 0; k < 32; ++k)
        {
            const auto level = levelOf (k % 16) * outputScale;
            const auto value = rig.valueAt (middleOf (k));
            largest = std::max (largest, std::abs (value - level));
            // At step 0 an offset of -0.5 would take the level from 0.05 to -0.45, so these bounds
            // also check that the output is limited after the offset.
            EXPECT_GE (value, 0.0f);
            EXPECT_LE (value, 1.0f);
        }

        if (jitter == 0.0f)
            EXPECT_LT (largest, 1.0e-5f);
        else
            EXPECT_GT (largest, 1.0e-3f) << "32 segments without any offset";
        EXPECT_LE (largest, 0.5f + 1.0e-5f); // offsets of up to +-0.5 at full jitter
    }
}

TEST (NqStepSeqEngine, DamagedOrExtremeSettingsNeverProduceNonFiniteOutput)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        const char* name;
        // The rig is passed along with the record because modulation also needs values in the
        // source channels.
        std::function<void (StepSeqUnitRecord&, nqtest::ModulatorEngineRig&)> apply;
    };

    const Case cases[] = {
        { "everything up", [] (StepSeqUnitRecord& u, nqtest::ModulatorEngineRig&)
          {
              for (auto& c : u.connections)
                  c = true;
              // Seven shapes spread over sixteen steps, so each of the numbers 0 to 6 appears at
              // least twice.
              for (int s = 0; s < 16; ++s)
                  u.stepShapes[(size_t) s] = s % 7;
              u.bipolar = true;
              u.tempoSync = false;
              u.freeRate.value = 1.0f;
              u.jitter.value = 1.0f;
              u.smooth.value = 1.0f;
              u.shuffle.value = 1.0f;
              u.gate.value = 0.0f;
          } },
        { "damaged state", [nan] (StepSeqUnitRecord& u, nqtest::ModulatorEngineRig&)
          {
              u.startStep = -100;
              u.endStep = 1000;
              for (int s = 0; s < 16; ++s)
              {
                  // Shape numbers lie above and below the valid ones, while the levels cycle
                  // through NaN, below range and above range.
                  u.stepShapes[(size_t) s] = s % 2 == 0 ? 99 : -3;
                  u.stepLevels[(size_t) s] = s % 3 == 0 ? nan : (s % 3 == 1 ? -2.0f : 5.0f);
              }
              for (auto* knob : { &u.gate, &u.shuffle, &u.output, &u.jitter, &u.smooth, &u.freeRate, &u.syncDivision })
                  knob->value = nan;
              u.syncKind = -7;
          } },
        { "wild modulation", [] (StepSeqUnitRecord& u, nqtest::ModulatorEngineRig& rig)
          {
              rig.fillChannel (0, 1000.0f);
              rig.fillChannel (1, -1000.0f);
              u.tempoSync = false;
              for (auto* knob : { &u.freeRate, &u.output, &u.jitter, &u.smooth })
                  nqtest::modulateBy (*knob, 0, 1.0f);
              u.output.rowB = 2;
              u.output.amountB = -1.0f;
              u.jitter.value = 1.0f;
          } },
    };

    for (const auto& c : cases)
    {
        StepSeqRig rig;
        c.apply (rig.unit, rig);
        // A fixed seed, created anew for each case, gives the same block sizes on every run, so a
        // failure can be repeated.
        juce::Random random (11);

        for (int done = 0; done < 300000;)
        {
            // nextInt returns 0 to 1023, so adding 1 avoids empty blocks and reaches the full
            // 1024.
            const auto n = 1 + random.nextInt (1024);
            rig.process (n);
            done += n;

            for (int i = 0; i < n; ++i)
            {
                const auto v = rig.sample (rig.channel, i);
                ASSERT_TRUE (std::isfinite (v)) << c.name;
                // The bounds are shared by the three cases: -0.5 is the lowest bipolar value and 1
                // the highest unipolar one.
                ASSERT_GE (v, -0.5f) << c.name;
                ASSERT_LE (v, 1.0f) << c.name;
            }
        }
    }
}

TEST (NqStepSeqEngine, PoweredOffLeavesASilentChannel)
{
    StepSeqRig rig;
    rig.unit.power = false;
    // Filled beforehand so that the zeros found afterwards must have been written by the engine.
    rig.fillChannel (rig.channel, 0.7f);
    rig.process (256);

    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (rig.sample (rig.channel, i), 0.0f);
}
