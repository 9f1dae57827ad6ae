/*
 * Checks a gate sequencer on a grid of 16 cells: which cell plays at each timeline step, and when
 * the output switches between 0 and 1. GateSeqRig starts with every gate on; a test changes the
 * unit, calls start and then moves the engine forward to absolute sample positions with runTo or
 * valueAt. The order of steps is read from getPatternStep in the middle of a step, the timing from
 * the samples of the output channel. Damaged settings go through the same path and must still give
 * valid steps and values.
 */
#include "engine/modulators/NqGateSeqEngine.h"
#include "support/AllocationCounter.h"
#include "tests/engine/modulators/StepSequencerTestRig.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

using nqtest::StepSequencerTestRig;

namespace
{
    constexpr int step = StepSequencerTestRig::samplesPerStep;

    struct GateSeqRig : StepSequencerTestRig
    {
        GateSeqRig() : StepSequencerTestRig (ModSourceId::gateSeqFirst, ModSourceId::gateSeqFirst)
        {
            // With every gate on, a 0 in the output comes from what the test itself changed.
            for (auto& g : unit.gates)
                g = 1.0f;
        }

        // The cast is unchecked; it holds because the constructor asks the base rig for the
        // gateSeqFirst type.
        NqGateSeqEngine& seq() { return static_cast<NqGateSeqEngine&> (*engine); }

        // The pattern step played at each of the first count timeline steps.
        std::vector<int> playedSteps (int count)
        {
            std::vector<int> steps;
            for (int k = 0; k < count; ++k)
            {
                // The middle of the step keeps the reading clear of the boundaries, where the
                // switch comes slightly early.
                runTo (k * step + step / 2);
                steps.push_back (seq().getPatternStep());
            }
            return steps;
        }

        // Bound before the constructor body runs, which already writes the gates through it; mod
        // belongs to the base and exists by then.
        GateSeqUnitRecord& unit = mod->gateSeqUnits[0];
    };

    using Order = std::array<int, 16>;
} // namespace

TEST (NqGateSeqEngine, RunningDirectionsVisitTheGridInTheirOrders)
{
    // Cells are numbered row by row, four to a row. Entry b is the cell played at position b, so
    // direction 2 plays cell 4 second, directly below cell 0.
    const Order orders[] = {
        { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 },  // rows
        { 3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12 },  // rows from the right
        { 0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15 },  // columns
        { 3, 7, 11, 15, 2, 6, 10, 14, 1, 5, 9, 13, 0, 4, 8, 12 },  // columns from the right
        { 0, 1, 2, 3, 7, 6, 5, 4, 8, 9, 10, 11, 15, 14, 13, 12 },  // snaking from the left
        { 3, 2, 1, 0, 4, 5, 6, 7, 11, 10, 9, 8, 12, 13, 14, 15 },  // snaking from the right
        { 0, 1, 2, 3, 7, 11, 15, 14, 13, 12, 8, 4, 5, 6, 10, 9 },  // spirals
        { 3, 2, 1, 0, 4, 8, 12, 13, 14, 15, 11, 7, 6, 5, 9, 10 },
        { 0, 4, 8, 12, 13, 14, 15, 11, 7, 3, 2, 1, 5, 9, 10, 6 },
        { 3, 7, 11, 15, 14, 13, 12, 8, 4, 0, 1, 2, 6, 10, 9, 5 },
    };

    GateSeqRig rig;

    for (int direction = 0; direction < 10; ++direction)
        for (const auto reverse : { false, true })
            for (int b = 0; b < 16; ++b)
            {
                // Reverse mirrors the cell and does not run the order backwards: direction 2 at
                // position 1 gives 15 - 4 = 11, not the cell of position 14.
                const auto expected = reverse ? 15 - orders[direction][(size_t) b] : orders[direction][(size_t) b];
                EXPECT_EQ (rig.seq().mapDirection (b, direction, reverse), expected) << direction << " " << reverse << " " << b;
            }

    // Unknown directions leave the step alone.
    for (const auto direction : { -1, 10, 1000 })
        EXPECT_EQ (rig.seq().mapDirection (6, direction, false), 6);

    // Played through the engine, directions and reverse reach the published step.
    struct Played
    {
        int direction;
        bool reverse;
    };
    for (const auto p : { Played{ 2, false }, Played{ 0, true }, Played{ 7, false }, Played{ 9, true } })
    {
        GateSeqRig played;
        played.unit.direction = p.direction;
        played.unit.reverse = p.reverse;
        played.start();
        const auto steps = played.playedSteps (16);

        for (int b = 0; b < 16; ++b)
        {
            const auto cell = orders[p.direction][(size_t) b];
            EXPECT_EQ (steps[(size_t) b], p.reverse ? 15 - cell : cell) << p.direction << " step " << b;
        }
    }
}

TEST (NqGateSeqEngine, PatternLengthWrapsAcrossCyclesAndIsMended)
{
    struct Case
    {
        int length;
        int direction;
        std::vector<int> expected; // pattern steps of timeline steps 0, 1, ...
    };

    // The length wraps the position before the direction maps it, so length 5 in direction 2
    // repeats the first five cells of that order, 0, 4, 8, 12, 1. The count runs on past the
    // 16-step cycle: timeline step 16 at length 5 plays position 1, not 0. Lengths below 1 act as
    // 1, so -3 in direction 3 stays on cell 3.
    const Case cases[] = {
        { 5, 0, { 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1 } },
        { 5, 2, { 0, 4, 8, 12, 1, 0, 4, 8, 12, 1, 0, 4, 8, 12, 1, 0, 4, 8 } },
        { 16, 0, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1 } },
        { 0, 0, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },   // no division by zero
        { -3, 3, { 3, 3, 3, 3 } },
        { 40, 0, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1 } }, // never past the grid
    };

    for (const auto& c : cases)
    {
        GateSeqRig rig;
        rig.unit.length = c.length;
        rig.unit.direction = c.direction;
        rig.start();

        EXPECT_EQ (rig.playedSteps ((int) c.expected.size()), c.expected) << "length " << c.length;
        rig.seq().publishDisplayState();
        EXPECT_EQ (rig.unit.displayStep.get(), c.expected.back());
    }
}

TEST (NqGateSeqEngine, RestartPlaysThePatternFromItsStart)
{
    // The restarts fall in the first cycle and, at 21 steps, in the second, so steps counted over
    // earlier cycles must be dropped too.
    for (const auto length : { 5, 7, 16 })
        for (const auto restartAfterSteps : { 3, 9, 21 })
        {
            GateSeqRig rig;
            rig.unit.length = length;
            rig.start();
            // A third into a step, so the restart does not coincide with a boundary.
            rig.runTo (restartAfterSteps * step + step / 3);
            rig.engine->restart();

            // Steps are measured from the restart itself: the new pattern begins there and not at
            // the next old boundary.
            const auto from = rig.position;
            std::vector<int> played;
            for (int k = 0; k < 3; ++k)
            {
                rig.runTo (from + k * step + step / 2);
                played.push_back (rig.seq().getPatternStep());
            }
            EXPECT_EQ (played, (std::vector<int>{ 0, 1, 2 })) << "length " << length << " after " << restartAfterSteps;
        }
}

TEST (NqGateSeqEngine, GatesSwitchOneSampleBeforeTheirStepAndHoldBetween)
{
    // Direction 2 with every gate on except cell 4: the second step played is silent.
    GateSeqRig rig;
    rig.unit.direction = 2;
    rig.unit.gates[4] = 0.0f;
    rig.start();

    std::vector<float> output;
    // The callback gets each processed block's length, and its samples are copied before the next
    // block replaces them.
    rig.runTo (3 * step, [&] (int, int n)
               {
                   for (int i = 0; i < n; ++i)
                       output.push_back (rig.sample (rig.channel, i));
               });

    // Step boundaries lie where the cycle phase crosses k / 16; the output
    // changes one sample before the first sample of the new step.
    const auto changeAt = [&] (float from, float to)
    {
        // Finds the first such switch; the result -1 lies outside both tolerances below and fails
        // them.
        for (size_t i = 1; i < output.size(); ++i)
            if (output[i - 1] == from && output[i] == to)
                return (int) i;
        return -1;
    };

    const auto off = changeAt (1.0f, 0.0f);
    const auto on = changeAt (0.0f, 1.0f);
    EXPECT_NEAR (off, step - 2, 2);
    EXPECT_NEAR (on, 2 * step - 2, 2);

    // Each sample is compared, so an extra switch or a value between 0 and 1 fails as well.
    for (int i = 0; i < (int) output.size(); ++i)
        ASSERT_EQ (output[(size_t) i], (i >= off && i < on) ? 0.0f : 1.0f) << i;
}

TEST (NqGateSeqEngine, ProbabilityDecidesHowManyStepsFire)
{
    struct Case
    {
        float probability;
        float lowShare, highShare;
    };

    // Values outside 0 to 1 act as the nearest limit. At 0.5, the share over 200 steps has a
    // standard deviation of about 0.035, so a margin of 0.15 is more than four of them and chance
    // failures are rare.
    const Case cases[] = { { 1.0f, 1.0f, 1.0f }, { 5.0f, 1.0f, 1.0f }, { 0.5f, 0.35f, 0.65f },
                           { 0.0f, 0.0f, 0.0f }, { -0.5f, 0.0f, 0.0f },
                           { std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f } }; // a damaged value reads as the default, always

    for (const auto& c : cases)
    {
        GateSeqRig rig;
        rig.unit.probability.value = c.probability;
        rig.start();

        int fired = 0;
        constexpr int steps = 200;
        // All gates are on, so a step that reads 0 was held back by the probability.
        for (int k = 0; k < steps; ++k)
            if (rig.valueAt (k * step + step / 2) == 1.0f)
                ++fired;

        EXPECT_GE ((float) fired / steps, c.lowShare) << "probability " << c.probability;
        EXPECT_LE ((float) fired / steps, c.highShare) << "probability " << c.probability;
    }
}

TEST (NqGateSeqEngine, ShuffleSplitsPairsAndIsLimitedAfterModulation)
{
    struct Case
    {
        float knob;
        float modulation; // source value on channel 0 at full amount
        float firstShare;
    };

    // firstShare is the first step's part of a pair. Full shuffle gives 0.5 x (0.51 + 0.49 x
    // 1.998) = 0.745 and the opposite end 0.255. The last row adds 0.5 + 0.9 = 1.4 and is limited
    // after the sum, so it equals the second row.
    const Case cases[] = {
        { 0.0f, 0.0f, 0.5f },
        { 1.0f, 0.0f, 0.5f * (0.51f + 0.98f * 0.5f * (1.0f + 0.999f * 0.999f)) }, // clamped to +0.999
        { -1.0f, 0.0f, 0.5f * (0.51f + 0.98f * 0.5f * (1.0f - 0.999f * 0.999f)) },
        { 0.5f, 0.9f, 0.5f * (0.51f + 0.98f * 0.5f * (1.0f + 0.999f * 0.999f)) },
    };

    for (const auto& c : cases)
    {
        GateSeqRig rig;
        rig.unit.shuffle.value = c.knob;
        if (c.modulation != 0.0f)
        {
            rig.fillChannel (0, c.modulation);
            nqtest::modulateBy (rig.unit.shuffle, 0, 1.0f);
        }
        // Gates alternate: each pair is on for its first step only.
        for (int g = 0; g < 16; ++g)
            rig.unit.gates[(size_t) g] = g % 2 == 0 ? 1.0f : 0.0f;
        rig.start();

        // The factor is relative to an even step: 1.0 without shuffle, about 1.489 at the upper
        // limit.
        EXPECT_NEAR (rig.seq().getShuffleFactor(), c.firstShare * 2.0f, 2.0e-3f);

        int on = 0;
        rig.runTo (4 * step, [&] (int, int n)
                   {
                       for (int i = 0; i < n; ++i)
                           on += rig.sample (rig.channel, i) == 1.0f ? 1 : 0;
                   });

        // Four steps hold two pairs, so the on time is firstShare x 4 steps: two steps when even,
        // about 2.98 at full shuffle.
        EXPECT_NEAR ((float) on, c.firstShare * 4.0f * step, 400.0f) << "shuffle " << c.knob;
    }
}

TEST (NqGateSeqEngine, OutputIsAlwaysZeroOrOneAndBlocksDoNotAllocate)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "allocation counting is off under AddressSanitizer";
#endif
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    for (const auto damaged : { false, true })
    {
        GateSeqRig rig;
        rig.unit.tempoSync = false;
        rig.unit.freeRate.value = damaged ? nan : 1.0f;
        rig.unit.probability.value = 0.5f;
        rig.unit.direction = damaged ? 77 : 8;
        rig.unit.length = damaged ? 0 : 7;
        rig.unit.reverse = true;
        rig.unit.shuffle.value = damaged ? nan : 0.7f;
        // Left NaN in both passes: the free rate is in use, and the unused division must not
        // disturb the output.
        rig.unit.syncDivision.value = nan;
        // One block runs before counting starts, so work done only on the first block is not
        // counted.
        rig.process (16);

        // The fixed seed repeats the same block lengths, 1 to 1024 samples, on each run.
        juce::Random random (5);
        std::size_t allocations = 0;

        for (int done = 0; done < 200000;)
        {
            const auto n = 1 + random.nextInt (1024);
            {
                // The scope holds only the engine's calls, which keeps allocations made by the
                // checks below out of the count.
                nqtest::ScopedAllocationCounter counter;
                rig.process (n);
                rig.engine->publishDisplayState();
                allocations += counter.getCount();
            }
            done += n;

            for (int i = 0; i < n; ++i)
            {
                const auto v = rig.sample (rig.channel, i);
                // A NaN equals neither value, so it fails here too.
                ASSERT_TRUE (v == 0.0f || v == 1.0f) << v;
            }
            ASSERT_GE (rig.unit.displayStep.get(), -1);
            ASSERT_LE (rig.unit.displayStep.get(), 15);
        }

        EXPECT_EQ (allocations, 0u);
    }
}

TEST (NqGateSeqEngine, PoweredOffIsSilentAndShowsNoStep)
{
    GateSeqRig rig;
    rig.start();
    // The sequencer is running with its gates on, so both the step and the output have something
    // to lose.
    rig.runTo (step * 2);
    rig.unit.power = false;
    rig.process (64);
    rig.engine->publishDisplayState();

    EXPECT_EQ (rig.unit.displayStep.get(), -1);
    // The first block after switching off is already 0 from its first sample, with no fade.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (rig.sample (rig.channel, i), 0.0f);
}
