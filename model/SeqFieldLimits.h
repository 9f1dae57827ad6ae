// The range and default of every field of the control sequencer's settings.
#pragma once

#include "model/StoredValueLimits.h"

// The control sequencer's family table: its settings "S_b0" .. "S_i0" keyed by
// the letter at character 2, and the tracks' trigger probabilities.
struct SeqFieldLimits
{
    static float apply (const juce::String& parameterId, float value) noexcept;

    // The row that names the setting, or nullptr.
    static const StoredValueLimits::Row* find (const juce::String& parameterId) noexcept;

    // A stored track probability: 0..1, a non-finite one is 1 (always plays).
    static float probability (float value) noexcept { return StoredValueLimits::applyRow (&probabilityRow, 0, value); }

    static constexpr StoredValueLimits::Row probabilityRow = StoredValueLimits::plainIn (0, 'p', 0.0f, 1.0f, 1.0f);
};
