/*
 * Checks a shared table of step orders that walk a 4 x 4 grid in inward spirals. Cells are
 * numbered row by row, so cell % 4 is the column and cell / 4 the row. The walk is proved from its
 * properties, namely neighbouring steps, one turning direction and sixteen distinct cells, with a
 * few fixed cells as anchors. Further tests cover indices outside the table and the sharing of one
 * instance.
 */
#include "engine/SpiralStepOrders.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <set>

namespace
{
    struct Path
    {
        int firstCell;
        bool clockwise;
        bool downFirst;
    };

    // Turning direction of three consecutive cells: +1 clockwise, -1 anticlockwise, 0 straight.
    int turn (int a, int b, int c)
    {
        const auto dx1 = b % 4 - a % 4, dy1 = b / 4 - a / 4;
        const auto dx2 = c % 4 - b % 4, dy2 = c / 4 - b / 4;
        // For cells 2, 3, 7 the moves are (1, 0) and (0, 1), so the cross product is 1 and the
        // turn is clockwise. With y pointing up the sign would mean the opposite.
        const auto cross = dx1 * dy2 - dy1 * dx2; // y grows downwards, so positive is clockwise
        return (cross > 0) - (cross < 0);
    }
} // namespace

TEST (SpiralStepOrders, EveryOrderIsAnInwardSpiralThroughAllSixteenCells)
{
    const juce::SharedResourcePointer<SpiralStepOrders> orders;

    // One row per order, looked up by index; adding an order to the table needs a row here, or the
    // loop reads past the end.
    const Path paths[] = { { 0, true, false }, { 3, false, false }, { 0, false, true }, { 3, true, true } };

    for (int k = 0; k < SpiralStepOrders::numOrders; ++k)
    {
        SCOPED_TRACE (k);
        const auto& path = paths[k];
        std::set<int> visited;

        for (int s = 0; s < SpiralStepOrders::numSteps; ++s)
        {
            const auto cell = orders->cellAt (k, s);
            ASSERT_GE (cell, 0);
            ASSERT_LT (cell, 16);
            visited.insert (cell);

            if (s > 0)
            {
                const auto previous = orders->cellAt (k, s - 1);
                // Measured in columns and rows, because cell numbers alone mislead: 3 and 4 differ
                // by one but lie at opposite edges, at distance 3 + 1 = 4.
                EXPECT_EQ (std::abs (cell % 4 - previous % 4) + std::abs (cell / 4 - previous / 4), 1)
                    << "steps " << s - 1 << " and " << s << " are neighbours";
            }
            if (s > 1)
            {
                const auto t = turn (orders->cellAt (k, s - 2), orders->cellAt (k, s - 1), cell);
                // Only the wrong direction is refused, since straight runs give 0 and are part of
                // any spiral.
                EXPECT_NE (t, path.clockwise ? -1 : 1) << "turns one way only, at step " << s;
            }
        }

        // Sixteen steps with sixteen different cells in 0 .. 15 means that none is missed or
        // repeated.
        EXPECT_EQ (visited.size(), 16u);
        EXPECT_EQ (orders->cellAt (k, 0), path.firstCell);
        EXPECT_EQ (std::abs (orders->cellAt (k, 1) - orders->cellAt (k, 0)), path.downFirst ? 4 : 1);
    }

    // Order 0 runs 0 1 2 3 7 11 15 14 13 12 8 4 5 6 10 9, so it ends on 9.
    EXPECT_EQ (orders->cellAt (0, 15), 9);
    EXPECT_EQ (orders->cellAt (3, 0), 3);
}

TEST (SpiralStepOrders, OutOfRangeLookupsStayInsideTheGrid)
{
    const juce::SharedResourcePointer<SpiralStepOrders> orders;

    struct Case
    {
        int order;
        int step;
        int expected;
    };

    // Negative steps must wrap upwards: -1 becomes 15, whereas the C++ remainder -1 % 16 would be
    // -1 and point outside the table.
    const Case cases[] = {
        { 4, 5, 5 },       // unknown order: row by row
        { -1, 15, 15 },    //
        { INT_MIN, 3, 3 }, //
        { 0, 16, 0 },      // step taken modulo 16: step 0 of order 0
        { 0, 31, 9 },      // step 15
        { 1, -1, 10 },     // step 15 of order 1
        { 2, INT_MAX, 6 }, // INT_MAX mod 16 = 15
        { 3, INT_MIN, 3 }, // INT_MIN mod 16 = 0
    };

    for (const auto& c : cases)
        EXPECT_EQ (orders->cellAt (c.order, c.step), c.expected) << c.order << " / " << c.step;
}

TEST (SpiralStepOrders, HoldersShareOneTable)
{
    const juce::SharedResourcePointer<SpiralStepOrders> a;
    const juce::SharedResourcePointer<SpiralStepOrders> b;
    EXPECT_EQ (&a.get(), &b.get());
    EXPECT_EQ (a.getReferenceCount(), b.getReferenceCount());
    // At least two, not exactly two, because other holders in the same process would raise the
    // count as well.
    EXPECT_GE (a.getReferenceCount(), 2);
}
