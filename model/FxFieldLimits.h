// The range and default of every field of the effect parameter records.
#pragma once

#include "model/StoredValueLimits.h"

// The effect rack's family table: one row per record field, keyed by the
// effect type (1..42) and the suffix letter; the track ("0") and power ("a")
// rows are shared by every type. New engines read these records, so they see
// only values inside these limits.
struct FxFieldLimits
{
    static constexpr float maxTrack = 16.0f;

    // The value an effect record of the given type may store for this property.
    static float apply (int effectType, const juce::String& propertyName, float value) noexcept;

    // The row that names the property in a record of the given type, or nullptr.
    static const StoredValueLimits::Row* find (int effectType, const juce::String& propertyName) noexcept;
};
