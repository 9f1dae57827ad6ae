// The range and default of every field of the modulator unit records.
#pragma once

#include "model/StoredValueLimits.h"

// The modulation rack's family table: one row per record field, keyed by the
// modulator kind letter (character 2), the suffix letter and, where a digit
// selects the field, the last digit. The track ("0") row is shared.
struct ModFieldLimits
{
    static float apply (const juce::String& propertyName, float value) noexcept;

    // The row that names the property, or nullptr.
    static const StoredValueLimits::Row* find (const juce::String& propertyName) noexcept;
};
