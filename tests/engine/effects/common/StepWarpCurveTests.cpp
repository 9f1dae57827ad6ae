/*
 * Checks a lookup table that bends a phase from 0 to 1 so that the middle of each of eight pairs
 * of steps moves while the ends of the pairs stay put. The skew is set first, the table is built
 * from it, and blocks of phases are then mapped in place. Phase 0 reads entry 0 and phase 1 reads
 * entry 511, and phases outside the range are held at these ends.
 */
#include "engine/effects/common/StepWarpCurve.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace
{
    std::vector<float> warp (const StepWarpCurve& curve, std::vector<float> phases)
    {
        float* channels[] = { phases.data() };
        juce::dsp::AudioBlock<float> block (channels, 1, phases.size());
        applyCurveToBlock (curve, block, (int) phases.size());
        return phases;
    }

    StepWarpCurve curveWithSkew (float skew)
    {
        StepWarpCurve curve;
        curve.skew = skew;
        // The skew has to be in place before the build, which works from it. builtSkew then
        // records which skew the table belongs to.
        buildStepBreakpoints (curve);
        curve.builtSkew = skew;
        return curve;
    }
} // namespace

TEST (StepWarpCurve, SkewOneIsTheIdentityAndEveryTableHasAGuardEntry)
{
    // A default curve must already map like one built at skew 1, without a build call.
    for (const auto& curve : { StepWarpCurve(), curveWithSkew (1.0f) })
    {
        // Entries 0 to 511 span the phase range. One more lets interpolation read the entry after
        // index 511 without leaving the table.
        ASSERT_EQ (curve.table.size(), 513);
        std::vector<float> phases;
        for (int i = 0; i <= 1000; ++i)
            phases.push_back ((float) i / 1000.0f);

        const auto out = warp (curve, phases);
        for (size_t i = 0; i < phases.size(); ++i)
            ASSERT_NEAR (out[i], phases[i], 1.0e-5f) << phases[i];
    }
}

TEST (StepWarpCurve, SkewMovesTheMiddleOfEveryPairOfSteps)
{
    struct Case
    {
        float skew;
        float pairMiddle; // where, in the first pair (0 .. 1/8), the second step begins
    };

    // A pair of steps spans 1/8 of the cycle; its middle (1/16) is reached at
    // skew / 2 of the pair's time.
    const Case cases[] = { { 1.0f, 1.0f / 16.0f }, { 0.5f, 1.0f / 32.0f }, { 1.5f, 3.0f / 32.0f } };

    for (const auto& c : cases)
    {
        const auto curve = curveWithSkew (c.skew);
        const auto out = warp (curve, { c.pairMiddle, 1.0f / 8.0f, 3.0f / 8.0f, 0.0f, 1.0f });
        // The tolerance is about one table cell, 1/511, because a corner of the curve can fall
        // between two entries and is then rounded off by interpolation.
        EXPECT_NEAR (out[0], 1.0f / 16.0f, 2.0e-3f) << c.skew;
        EXPECT_NEAR (out[1], 1.0f / 8.0f, 2.0e-3f) << "pairs keep their ends, skew " << c.skew;
        EXPECT_NEAR (out[2], 3.0f / 8.0f, 2.0e-3f) << c.skew;
        EXPECT_EQ (out[3], 0.0f);
        EXPECT_NEAR (out[4], 1.0f, 1.0e-6f) << "phase 1 reads the last computed entry, not the guard";
    }
}

TEST (StepWarpCurve, NearZeroSkewGivesEightEqualStairs)
{
    const auto curve = curveWithSkew (0.01f);
    std::vector<float> phases;
    for (int i = 0; i < 2000; ++i)
        phases.push_back (((float) i + 0.5f) / 2000.0f);

    // Away from the stair edges the curve sits on k/8 plus half a stair.
    std::set<int> levels;
    const auto out = warp (curve, phases);
    for (size_t i = 0; i < out.size(); ++i)
    {
        const auto inStair = std::fmod (phases[i] * 8.0f, 1.0f);
        // At skew 0.01 the jump takes 0.005 of a stair, and one table cell is 8/511 or about 0.016
        // of a stair, so the blurred edge fits within the skipped 0.05.
        if (inStair < 0.05f || inStair > 0.95f)
            continue;
        const auto stair = (int) (phases[i] * 8.0f);
        // Halfway through stair 2, at phase 0.3125, this expects 0.25 + 0.0625 + 0.03125 =
        // 0.34375.
        ASSERT_NEAR (out[i], (float) stair / 8.0f + 1.0f / 16.0f + inStair / 16.0f, 3.0e-3f) << phases[i];
        levels.insert (stair);
    }
    EXPECT_EQ (levels.size(), 8u);
}

TEST (StepWarpCurve, InputsOutsideThePhaseRangeStayOnTheTable)
{
    const auto curve = curveWithSkew (0.7f);
    const auto inf = std::numeric_limits<float>::infinity();
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    // Ordered comparisons with not-a-number are false, so the limiting has to send it to entry 0
    // before it can become an index.
    const auto out = warp (curve, { -0.5f, -inf, nan, 2.0f, 600.0f, inf });
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ (out[i], curve.table[0]) << i;
    for (size_t i = 3; i < out.size(); ++i)
        EXPECT_EQ (out[i], curve.table[511]) << i;

    auto stepped = curve;
    stepped.interpolate = false;
    // This phase lies at table position 1.5, so truncation gives entry 1 where interpolation would
    // give a value midway between entries 1 and 2.
    EXPECT_EQ (warp (stepped, { 0.5f / 511.0f * 3.0f })[0], curve.table[1]) << "truncates without interpolation";
}

TEST (StepWarpCurve, RebuildAndMappingDoNotAllocate)
{
    StepWarpCurve curve;
    // This first build runs before the counter starts, so only rebuilding and mapping are held to
    // no allocation.
    buildStepBreakpoints (curve);
    std::vector<float> phases (512, 0.3f);
    float* channels[] = { phases.data() };
    juce::dsp::AudioBlock<float> block (channels, 1, phases.size());

    nqtest::ScopedAllocationCounter counter;
    for (float skew = 0.6f; skew < 1.5f; skew += 0.2f)
    {
        curve.skew = skew;
        buildStepBreakpoints (curve);
        applyCurveToBlock (curve, block, 512);
    }
    EXPECT_EQ (counter.getCount(), 0u);
}
