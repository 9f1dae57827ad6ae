/*
 * Looks up the row of a control sequencer setting from the characters of its id and passes the
 * value through that row's limits.
 */
#include "model/SeqFieldLimits.h"

#include "model/UnitPropertyScheme.h"

namespace
{
using L = StoredValueLimits;

// The rows and the lookup in find share this key part, so they have to change together.
constexpr int family = 0;

const L::Row rows[] = {
    L::toggle (family, 'g', false),
    L::toggle (family, 'b', true),
    L::choice (family, 'c', 3, 0),
    L::choice (family, 'd', 14, 11),
    L::unit (family, 'e', 0.5f),
    L::plainIn (family, 'f', -1.0f, 1.0f, 0.0f),
    L::choice (family, 'h', 32, 15),
    L::choice (family, 'i', 12, 0),
};
} // namespace

namespace
{
    // Sorted once at load, before any lookup.
    const StoredValueLimits::SortedRows sortedRows{ rows };
} // namespace

float SeqFieldLimits::apply (const juce::String& parameterId, float value) noexcept
{
    return StoredValueLimits::applyRow (find (parameterId), UnitPropertyScheme::lastDigit (parameterId), value);
}

// "S_b0" is looked up by 'b' at index 2 and digit 0; the "S_" itself is not checked.
const StoredValueLimits::Row* SeqFieldLimits::find (const juce::String& parameterId) noexcept
{
    return sortedRows.find (family, UnitPropertyScheme::charAt (parameterId, 2),
                            UnitPropertyScheme::lastDigit (parameterId));
}
