// The modulation assignment of one modulatable parameter.
#pragma once

#include "model/RelaxedAtomic.h"

#include <juce_core/juce_core.h>

// Stored as five unit properties: the knob letter with 0 (value), 1 (first
// source row), 2 (first amount), 3 (second source row), 4 (second amount).
// The message thread writes the members while the engines read them at the
// start of a block, so each one is handed over without tearing.
struct FxModSlot
{
    RelaxedAtomic<float> value{ 0.0f };   // the parameter's own normalised knob value
    RelaxedAtomic<float> amountA{ 0.0f }; // -1 .. +1, 0 = off
    RelaxedAtomic<float> amountB{ 0.0f };
    RelaxedAtomic<int> rowA{ 0 }; // ModSourceRow: 0 none, 1..56 source row - 1
    RelaxedAtomic<int> rowB{ 0 };
    RelaxedAtomic<bool> enabled{ false }; // the parameter is modulated at all

    // Sets the member selected by the last digit of the property's name
    // (StoredName::digit; digits 5 to 9 select nothing). Rows are stored as
    // given; the evaluation ignores rows outside 1..56.
    static void applyProperty (FxModSlot& slot, int nameDigit, float newValue) noexcept;

    void updateEnabled() noexcept;
};
