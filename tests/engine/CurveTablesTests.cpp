/*
 * Checks two sets of lookup curves, CurveTableSet and SharedFxCurveTables, by reading them through
 * processSample and comparing the results with fixed reference values, formulas or each other.
 * Tests reach a set through a juce::SharedResourcePointer, which creates the object for its first
 * holder and deletes it with the last, so a set lives only as long as some test scope holds it.
 * The curve tests cover values, clamping, symmetry and index fallback. The last two tests cover
 * that shared lifetime, first on one thread and then with several threads building and releasing
 * the set at once.
 */
#include "engine/CurveTables.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace
{
    // One expected reading: x is in the table's own input range, which is -1 to 1 for table 11 and
    // 0 to 1 for the others listed.
    struct CurvePoint
    {
        int table;
        float x;
        float expected;
    };

    // Reference values of each curve at its ends and middle; 0.5 is not a sample
    // point (points sit at i/127), so the middle is an interpolated read.
    const CurvePoint generalCurvePoints[] = {
        { 0, 0.0f, 0.01f },    { 0, 0.5f, 1.101f },   { 0, 1.0f, 20.0f },     { 1, 0.0f, 0.01f },
        { 1, 0.5f, 0.555f },   { 1, 1.0f, 10.0f },    { 2, 0.0f, 0.01f },     { 2, 0.5f, 3.503f },
        { 2, 1.0f, 64.0f },    { 3, 0.0f, 0.0001f },  { 3, 0.5f, 0.0197f },   { 3, 1.0f, 0.5f },
        { 4, 0.0f, 0.005f },   { 4, 0.5f, 0.044f },   { 4, 1.0f, 1.0f },      { 5, 0.0f, 1.0f },
        { 5, 0.5f, 0.5f },     { 5, 1.0f, 0.0f },     { 6, 0.0f, 1.0f },      { 6, 0.5f, 0.1374f },
        { 6, 1.0f, 0.0f },     { 7, 0.0f, 1.0f },     { 7, 0.5f, 0.8626f },   { 7, 1.0f, 0.0f },
        { 8, 0.0f, 0.0f },     { 8, 0.5f, 0.5f },     { 8, 1.0f, 1.0f },      { 9, 0.0f, 0.0f },
        { 9, 0.5f, 0.1374f },  { 9, 1.0f, 1.0f },     { 10, 0.0f, 0.0f },     { 10, 0.5f, 0.8626f },
        { 10, 1.0f, 1.0f },    { 11, -1.0f, 0.0f },   { 11, 0.0f, 0.5f },     { 11, 1.0f, 1.0f },
        { 11, -0.5f, 0.375f }, { 11, 0.5f, 0.625f },  { 12, 0.0f, 0.0f },     { 12, 0.5f, 0.7071f },
        { 12, 1.0f, 1.0f },    { 13, 0.0f, 1.3333f }, { 13, 1.0f, 1.3333f },  { 14, 0.0f, 0.0f },
        { 14, 0.5f, 0.287f },  { 14, 1.0f, 1.0f },    { 15, 0.0f, 0.0f },     { 15, 0.5f, 0.5f },
        { 15, 1.0f, 1.0f },    { 16, 0.0f, 0.0f },    { 16, 0.5f, 0.0546f },  { 16, 1.0f, 1.0f },
        { 17, 0.0f, 0.0f },    { 17, 0.5f, 0.1828f }, { 17, 1.0f, 0.99896f }, { 18, 0.0f, 0.005f },
        { 18, 0.5f, 0.1137f }, { 18, 1.0f, 0.38f },
    };

    // Allows 0.2 % of the expected value, but never less than 0.0001, because a purely relative
    // tolerance would demand an exact match where a curve reaches 0. An expected 20 may be off by
    // 0.04, while anything below 0.05 gets the fixed floor.
    float tolerance (float expected)
    {
        return std::max (2.0e-3f * std::abs (expected), 1.0e-4f);
    }
} // namespace

TEST (CurveTableSet, CurvesMatchTheirReferenceValues)
{
    const juce::SharedResourcePointer<CurveTableSet> set;

    for (const auto& p : generalCurvePoints)
        EXPECT_NEAR (set->get (p.table).processSample (p.x), p.expected, tolerance (p.expected))
            << "table " << p.table << " at " << p.x;
}

TEST (CurveTableSet, InputsOutsideTheRangeClampToTheEndPoints)
{
    const juce::SharedResourcePointer<CurveTableSet> set;

    EXPECT_FLOAT_EQ (set->get (0).processSample (-3.0f), set->get (0).processSample (0.0f));
    // The fixed 0.0001 is far tighter than the 0.04 the reference test allows here, so reading
    // even slightly past the last point would show.
    EXPECT_NEAR (set->get (0).processSample (7.0f), 20.0f, 1.0e-4f);
    EXPECT_FLOAT_EQ (set->get (11).processSample (-2.0f), 0.0f);
    EXPECT_FLOAT_EQ (set->get (11).processSample (2.0f), 1.0f);

    // Table 11 is the only bipolar one: its negative inputs are not clamped to 0.
    EXPECT_LT (set->get (11).processSample (-0.5f), set->get (11).processSample (0.0f));
}

TEST (CurveTableSet, VShapedFactorIsLowestBesideTheMiddle)
{
    const juce::SharedResourcePointer<CurveTableSet> set;
    const auto& v = set->get (13);

    // Points 63 and 64 sit at about 0.496 and 0.504, on either side of the middle. Both should
    // read about half of the 1.3333 found at the ends.
    for (int point : { 63, 64 })
        EXPECT_NEAR (v.processSample ((float) point / 127.0f), 0.67f, 0.02f) << "point " << point;

    EXPECT_GT (v.processSample (0.25f), v.processSample (0.45f));
    EXPECT_LT (v.processSample (0.55f), v.processSample (0.75f));
}

TEST (CurveTableSet, RisingAndFallingShapesMirrorEachOther)
{
    const juce::SharedResourcePointer<CurveTableSet> set;
    // Each pair is falling table first, rising table second. At 0.5, for example, table 6 gives
    // 0.1374 and table 10 gives 0.8626, which add up to 1.
    const std::pair<int, int> mirrored[] = { { 5, 8 }, { 6, 10 }, { 7, 9 } };

    // The step is 1/16, which a float holds exactly, so the sum never drifts and the loop includes
    // x = 1.0 as its 17th reading.
    for (const auto& [falling, rising] : mirrored)
        for (float x = 0.0f; x <= 1.0f; x += 0.0625f)
            EXPECT_NEAR (set->get (falling).processSample (x), 1.0f - set->get (rising).processSample (x), 1.0e-5f)
                << "tables " << falling << "/" << rising << " at " << x;
}

TEST (CurveTableSet, OutOfRangeTableIndexReadsTableZero)
{
    const juce::SharedResourcePointer<CurveTableSet> set;

    // Valid indices are 0 to 18, so -1 and 19 are the nearest misses on each side. Comparing
    // addresses proves that table 0 itself is returned, not a copy with equal values.
    for (int bad : { -1, 19, 1000 })
        EXPECT_EQ (&set->get (bad), &set->tables[0]) << bad;
}

//==============================================================================
TEST (SharedFxCurveTables, CurvesMatchTheirFormulasAtSamplePoints)
{
    const juce::SharedResourcePointer<SharedFxCurveTables> fx;

    // The order matters: entry k is the reference for float table k, and entry 0 also serves the
    // double table. A new float table needs a formula here, or formulas[k] would read past the end
    // of the array.
    const std::function<double (double)> formulas[] = {
        [] (double x) { return 3.0 * std::pow (x, 2.3) - 2.0 * std::pow (x, 3.3); },
        [] (double x) { return x * x * x; },
        [] (double x) { return x * x * x * x; },
        [] (double x) { return 3.0 * std::pow (x, 1.6) - 2.0 * std::pow (x, 2.4); },
        [] (double x) { return 3.0 * std::pow (x, 3.2) - 2.0 * std::pow (x, 4.8); },
        [] (double x) { return (std::exp (x * std::log (256.0)) - 1.0) / 255.0; },
    };

    for (int k = 0; k < SharedFxCurveTables::numFloatTables; ++k)
    {
        // Only exact sample points are compared, since a read between two points is interpolated
        // and would differ from the curved formula.
        for (int point : { 0, 1, 31, 64, 100, 126, 127 })
        {
            const auto x = (double) point / 127.0;
            EXPECT_NEAR (fx->get (k).processSample ((float) x), formulas[k](x), 1.0e-5)
                << "table " << k << " point " << point;
        }

        // Every shaping curve runs from 0 to 1, so full amounts stay full.
        EXPECT_NEAR (fx->get (k).processSample (1.0f), 1.0f, 1.0e-6f) << k;
        EXPECT_NEAR (fx->get (k).processSample (0.0f), 0.0f, 1.0e-6f) << k;
    }

    // The position stays in double throughout, which makes the 1e-12 limit reachable; a detour
    // through float would lose far more than that.
    for (int point : { 0, 17, 64, 127 })
    {
        const auto x = point / 127.0;
        EXPECT_NEAR (fx->doubleTable.processSample (x), formulas[0](x), 1.0e-12) << point;
    }
}

//==============================================================================
TEST (CurveTableHolders, AllHoldersShareOneSetAndTheLastReleaseDeletesIt)
{
    {
        // The inner scope makes all four holders release their sets before the next one is created
        // below.
        const juce::SharedResourcePointer<SharedFxCurveTables> a;
        const juce::SharedResourcePointer<SharedFxCurveTables> b;
        const juce::SharedResourcePointer<CurveTableSet> c;
        const juce::SharedResourcePointer<CurveTableSet> d;

        EXPECT_EQ (&a.getObject(), &b.getObject());
        EXPECT_EQ (&c.getObject(), &d.getObject());
        // An exact count of 2 also requires that no holder outside this scope is alive, so a
        // static or global holder of either type would break these checks.
        EXPECT_EQ (a.getReferenceCount(), 2);
        EXPECT_EQ (c.getReferenceCount(), 2);
    }

    // After the last holder went, a new holder gets a complete, fresh set.
    const juce::SharedResourcePointer<CurveTableSet> fresh;
    EXPECT_EQ (fresh.getReferenceCount(), 1);
    EXPECT_NEAR (fresh->get (0).processSample (1.0f), 20.0f, 1.0e-4f);
}

TEST (CurveTableHolders, HoldersOnManyThreadsAlwaysSeeACompleteSet)
{
    // Holders come and go on several threads at once, so the set is built and
    // deleted repeatedly; no holder may ever read a half-built or deleted set.
    std::atomic<int> wrongValues{ 0 };
    std::vector<std::thread> threads;

    // Six threads with 40 rounds each create 240 holders in total. Capturing by reference is fine
    // because the threads are joined before the captured counter goes out of scope.
    for (int t = 0; t < 6; ++t)
        threads.emplace_back (
            [&]
            {
                for (int round = 0; round < 40; ++round)
                {
                    // Declared inside the loop so that it is released every round, which lets the
                    // count fall to zero whenever no other thread holds the set.
                    const juce::SharedResourcePointer<CurveTableSet> set;
                    if (std::abs (set->get (2).processSample (1.0f) - 64.0f) > 1.0e-3f ||
                        std::abs (set->get (11).processSample (0.0f) - 0.5f) > 1.0e-6f)
                        ++wrongValues;
                }
            });

    // Joining comes first so the counter is final when checked, and because destroying a
    // std::thread that is still joinable ends the program.
    for (auto& th : threads)
        th.join();

    EXPECT_EQ (wrongValues.load(), 0);
}
