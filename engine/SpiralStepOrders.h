// The spiral paths through a 4 x 4 grid of steps.
#pragma once

#include <array>
#include <cstddef>

// Cells are numbered row by row, 0..3 the top row from the left, 12..15 the
// bottom row. Order k lists the cell visited at step s:
//   0: top-left corner, clockwise, spiralling inward
//   1: top-right corner, anticlockwise, spiralling inward
//   2: top-left corner, down first, anticlockwise, spiralling inward
//   3: top-right corner, down first, clockwise, spiralling inward
// One shared constant table, held through juce::SharedResourcePointer by the
// sequencer engines and their panels; it never changes after construction,
// so reads need no lock.
class SpiralStepOrders
{
public:
    static constexpr int numOrders = 4;
    static constexpr int numSteps = 16;

    SpiralStepOrders() noexcept;

    // The cell of step s in order k. Orders and steps come from code that
    // keeps them in range; should one not be, an order outside 0..3 reads
    // the grid row by row and the step is taken modulo 16, so the result is
    // always a cell 0..15 and no read leaves the table.
    int cellAt (int order, int step) const noexcept;

    static constexpr bool isValidOrder (int order) noexcept { return order >= 0 && order < numOrders; }

private:
    std::array<std::array<int, numSteps>, numOrders> cells{};
};
