/*
 * Turns the text name of a filter or master property into the limits for its value, using one
 * constant table. A lookup splits the name into model digit, field letter and last digit, and
 * searches a sorted view of the table with these three keys. Limiting a value runs that same
 * lookup first, then hands the row, the digit and the raw value to the shared row code. Nothing
 * here changes after load, so calls keep no state between them.
 */
#include "model/FilterFieldLimits.h"

#include "model/UnitPropertyScheme.h"

namespace
{
using L = StoredValueLimits;

// A count, not a highest index: the choices run 0 straight, 1 triplet, 2 dotted. Models 2, 5 and 7
// share it.
constexpr int noteKinds = 3;
// An inclusive upper bound, unlike the count above. The band-pass and formant rows both use it,
// with their own defaults of 10 and 8.
constexpr float lastSyncDivision = 14.0f; // the modulators' tempo-sync divisions 0..14

// Each row starts with its two keys, model digit and field letter. A choice then takes its number
// of options and its default, counted from 0, so 16 options with default 15 start on the last one.
// A ranged row takes lowest, highest and default. A final extra number ties the row to one last
// digit, needed where digits of one letter differ: 'v' of model 5 is a switch at 0, a two-way
// choice at 1 and a unit value at 2. Rows may stand in any order here, because lookups use the
// sorted view.
const L::Row rows[] = {
    // 0: section switch, model, output stage and master.
    L::toggle (0, 'a', true), L::choice (0, 'e', 6, 0), L::knob (0, 'c', 0.5f), L::knob (0, 'd', 1.0f),
    L::knob (0, 'f', 1.0f), L::unit (0, 'h', 0.5f), L::unit (0, 'i', 0.5f), L::unit (0, 'j', 1.0f),

    // 1: state-variable filter.
    L::knob (1, 'a', 1.0f), L::knob (1, 'b', 0.0f), L::knob (1, 'c', 0.0f), L::knob (1, 'd', 0.0f),
    L::knob (1, 'e', 0.5f), L::knob (1, 'f', 0.3f), L::choice (1, 'g', 2, 0), L::choice (1, 'h', 3, 0),

    // 2: three band-passes.
    L::choice (2, 'a', 3, 0), L::knob (2, 'b', 0.5f), L::unit (2, 'c', 0.33f), L::unit (2, 'd', 0.66f),
    L::knob (2, 'e', 0.0f), L::knob (2, 'f', 0.0f), L::knob (2, 'g', 0.5f), L::toggle (2, 'h', false),
    L::choice (2, 'i', noteKinds, 0), L::slotIn (2, 'j', 0.0f, lastSyncDivision, 10.0f), L::knob (2, 'k', 0.3f),
    L::knob (2, 'm', 0.3f), L::choice (2, 'n', 2, 0), L::knob (2, 'p', 0.5f), L::openChoice (2, 'r'),
    L::knob (2, 's', 0.0f), L::knob (2, 't', 0.3f), L::knob (2, 'u', 0.5f), L::knob (2, 'v', 0.5f),
    L::unit (2, 'w', 0.116784f), L::unit (2, 'x', 0.8824f), L::toggle (2, 'y', false),

    // 3: dual filter.
    L::toggle (3, 'a', true), L::choice (3, 'b', 2, 0), L::choice (3, 'c', 3, 0), L::choice (3, 's', 3, 2),
    L::knob (3, 'd', 1.0f), L::knob (3, 'e', 0.0f), L::knob (3, 'f', 0.0f), L::knob (3, 'g', 0.0f),
    L::toggle (3, 'h', true), L::choice (3, 'i', 2, 0), L::choice (3, 'j', 3, 0), L::choice (3, 't', 3, 2),
    L::knob (3, 'k', 1.0f), L::knob (3, 'l', 0.0f), L::knob (3, 'm', 0.0f), L::knob (3, 'n', 0.0f),
    L::knob (3, 'o', 0.5f), L::knob (3, 'p', 0.3f), L::knob (3, 'r', 0.5f), L::choice (3, 'q', 2, 0),

    // 4: crossover, five knobs per band (drive, pan, level, Haas, mix), split points, band flags.
    L::knob (4, 'a', 0.0f), L::knob (4, 'b', 0.5f), L::knob (4, 'c', 1.0f), L::knob (4, 'd', 0.0f), L::knob (4, 'e', 1.0f),
    L::knob (4, 'f', 0.0f), L::knob (4, 'g', 0.5f), L::knob (4, 'h', 1.0f), L::knob (4, 'i', 0.0f), L::knob (4, 'j', 1.0f),
    L::knob (4, 'k', 0.0f), L::knob (4, 'l', 0.5f), L::knob (4, 'm', 1.0f), L::knob (4, 'n', 0.0f), L::knob (4, 'o', 1.0f),
    L::unit (4, 'p', 0.333333f), L::unit (4, 'q', 0.666666f), L::toggle (4, 'r', false), L::toggle (4, 's', false),
    L::toggle (4, 't', false),

    // 5: formant; vowels 0..4 at a..d, morphs at e..h, morph vowels q..t by digit.
    L::slotIn (5, 'a', 0.0f, 4.0f, 0.0f), L::slotIn (5, 'b', 0.0f, 4.0f, 1.0f), L::slotIn (5, 'c', 0.0f, 4.0f, 2.0f),
    L::slotIn (5, 'd', 0.0f, 4.0f, 3.0f), L::knob (5, 'e', 0.0f), L::knob (5, 'f', 0.0f), L::knob (5, 'g', 0.0f),
    L::knob (5, 'h', 0.0f), L::knob (5, 'i', 0.5f), L::knob (5, 'j', 0.5f), L::knob (5, 'n', 0.7f), L::knob (5, 'o', 0.3f),
    L::knob (5, 'y', 0.5f), L::toggle (5, 'p', false), L::choice (5, 'u', 3, 0),
    L::choice (5, 'q', 5, 0, 0), L::choice (5, 'q', 5, 1, 1), L::choice (5, 'q', 5, 3, 2),
    L::choice (5, 'r', 5, 0, 0), L::choice (5, 'r', 5, 1, 1), L::choice (5, 'r', 5, 3, 2),
    L::choice (5, 's', 5, 0, 0), L::choice (5, 's', 5, 1, 1), L::choice (5, 's', 5, 3, 2),
    L::choice (5, 't', 5, 0, 0), L::choice (5, 't', 5, 1, 1), L::choice (5, 't', 5, 3, 2),
    L::toggle (5, 'v', false, 0), L::choice (5, 'v', 2, 0, 1), L::unit (5, 'v', 0.0f, 2), L::toggle (5, 'w', false),
    L::choice (5, 'x', noteKinds, 0), L::slotIn (5, 'l', 0.0f, lastSyncDivision, 8.0f), L::knob (5, 'k', 0.3f),
    L::knob (5, 'm', 0.5f),

    // 6: resonator voices (on at a by digit; pitch, fine, pan, gain in blocks of four from b), then the common controls.
    L::toggle (6, 'a', true), L::slotIn (6, 'b', 0.0f, 72.0f, 36.0f), L::knob (6, 'c', 0.5f), L::knob (6, 'd', 0.5f),
    L::knob (6, 'e', 0.5f), L::slotIn (6, 'f', 0.0f, 48.0f, 24.0f), L::knob (6, 'g', 0.5f), L::knob (6, 'h', 0.25f),
    L::knob (6, 'i', 0.5f), L::slotIn (6, 'j', 0.0f, 48.0f, 24.0f), L::knob (6, 'k', 0.5f), L::knob (6, 'l', 0.75f),
    L::knob (6, 'm', 0.5f), L::slotIn (6, 'n', 0.0f, 48.0f, 24.0f), L::knob (6, 'o', 0.5f), L::knob (6, 'p', 0.0f),
    L::knob (6, 'q', 0.5f), L::slotIn (6, 'r', 0.0f, 48.0f, 24.0f), L::knob (6, 's', 0.5f), L::knob (6, 't', 1.0f),
    L::knob (6, 'u', 0.5f), L::toggle (6, 'v', false, 0), L::choice (6, 'v', 3, 0, 1), L::knob (6, 'w', 1.0f),
    L::knob (6, 'z', 0.5f), L::knob (6, 'x', 0.5f), L::knob (6, 'y', 0.8f),

    // 7: resonator step sequencer; steps are semitones -12..12.
    L::toggle (7, 'a', false), L::choice (7, 'b', 16, 15), L::choice (7, 'e', 5, 0), L::choice (7, 'c', 14, 11),
    L::choice (7, 'd', noteKinds, 0), L::plainIn (7, 'f', -12.0f, 12.0f, 0.0f), L::plainIn (7, 'g', -12.0f, 12.0f, 0.0f),
};
} // namespace

namespace
{
    // Sorted once at load, before any lookup.
    const StoredValueLimits::SortedRows sortedRows{ rows };
} // namespace

// The digit goes along with the row because a row without its own digit can serve several
// properties, as the one 'a' row of model 6 does for the resonator voices, so the row alone does
// not tell which was named.
float FilterFieldLimits::apply (const juce::String& propertyName, float value) noexcept
{
    // A name without a row arrives here as nullptr and is passed on unchecked, so applyRow has to
    // accept a null row.
    return StoredValueLimits::applyRow (find (propertyName), UnitPropertyScheme::lastDigit (propertyName), value);
}

// The row belongs to the static table, so callers must not delete it and may keep the pointer.
const StoredValueLimits::Row* FilterFieldLimits::find (const juce::String& propertyName) noexcept
{
    // The keys go in the order the rows list them. "A5_q3" gives 5, 'q' and 3, which finds the
    // choice of five vowels with default 2.
    return sortedRows.find (UnitPropertyScheme::filterModelDigit (propertyName),
                            UnitPropertyScheme::filterFieldLetter (propertyName),
                            UnitPropertyScheme::lastDigit (propertyName));
}
