/*
 * Looks up the grid cell for a step from a fixed table of spirals, with a row-by-row fallback.
 */
#include "engine/SpiralStepOrders.h"

SpiralStepOrders::SpiralStepOrders() noexcept
    : cells{ { { 0, 1, 2, 3, 7, 11, 15, 14, 13, 12, 8, 4, 5, 6, 10, 9 },
               { 3, 2, 1, 0, 4, 8, 12, 13, 14, 15, 11, 7, 6, 5, 9, 10 },
               { 0, 4, 8, 12, 13, 14, 15, 11, 7, 3, 2, 1, 5, 9, 10, 6 },
               { 3, 7, 11, 15, 14, 13, 12, 8, 4, 0, 1, 2, 6, 10, 9, 5 } } }
{
}

int SpiralStepOrders::cellAt (int order, int step) const noexcept
{
    // The remainder of a negative step is negative, so -1 gives -1, then 15.
    const auto wrappedStep = ((step % numSteps) + numSteps) % numSteps;

    if (! isValidOrder (order))
        return wrappedStep;

    return cells[static_cast<std::size_t> (order)][static_cast<std::size_t> (wrappedStep)];
}
