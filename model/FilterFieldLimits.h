// The range and default of every field of the filter section and the master section.
#pragma once

#include "model/StoredValueLimits.h"

// The filter section's family table: one row per field, keyed by the
// filter-model digit (character 1), the field letter (character 3) and, for
// fields that a digit selects, the last digit. Host parameters of the
// section arrive already in their range; tree properties of the same names
// and the many property-only fields do not, so both roads pass through here.
struct FilterFieldLimits
{
    static float apply (const juce::String& propertyName, float value) noexcept;

    // The row that names the property, or nullptr.
    static const StoredValueLimits::Row* find (const juce::String& propertyName) noexcept;
};
