/*
 * Holds the range and default of the modulation properties in one flat table and limits a value by
 * the row its property name selects. A name is split into kind letter, suffix letter and last
 * digit, these three find the row, and the row together with the digit decides what value comes
 * back. The table is sorted into a second object during static initialisation and is only read
 * from then on, so lookups change no shared state.
 */
#include "model/ModFieldLimits.h"

#include "shared/TempoSyncRate.h"
#include "model/UnitPropertyScheme.h"

namespace
{
using L = StoredValueLimits;

// A choice row takes the number of options, not the highest index: 3 note kinds give the stored
// values 0, 1 and 2.
constexpr int noteKinds = 3;
// Divisions are numbered from 0, so the upper limit of the j rows is one below their count.
constexpr float lastDivision = static_cast<float> (TempoSyncRate::numDivisions - 1);
constexpr float lastStep = 15.0f;

// The tempo-sync controls every clocked modulator shares.
#define NQ_SYNC_ROWS(k, sync, division)                                                                              \
    L::toggle (k, 'h', sync), L::choice (k, 'i', noteKinds, 0), L::slotIn (k, 'j', 0.0f, lastDivision, division)

// A suffix letter has a meaning only together with its kind letter: k defaults to 0.3 for kind A,
// to 0.5 for E, and is an amount from -1 to 1 for J. A new row therefore has to be unique within
// its kind. This array must stay above sortedRows, which is built from it: objects at namespace
// scope in one source file are initialised in the order of their definitions.
const L::Row rows[] = {
    L::plainIn (L::anyFamily, '0', 0.0f, 16.0f, 0.0f),

    // LFO.
    L::toggle ('A', 'a', true), L::toggle ('A', 'c', false), L::toggle ('A', 'd', false), L::toggle ('A', 'e', false),
    L::toggle ('A', 'f', false), L::choice ('A', 'g', 8, 0), NQ_SYNC_ROWS ('A', false, 8.0f), L::knob ('A', 'k', 0.3f),
    L::knob ('A', 'l', 0.0f), L::knob ('A', 'm', 0.5f), L::knob ('A', 'n', 0.0f), L::knob ('A', 'o', 1.0f),

    // Random.
    L::toggle ('B', 'a', true), L::toggle ('B', 'c', false), L::toggle ('B', 'd', false),
    NQ_SYNC_ROWS ('B', false, 8.0f), L::knob ('B', 'k', 0.3f), L::knob ('B', 'l', 0.0f), L::knob ('B', 'm', 1.0f),

    // Envelope follower.
    L::toggle ('C', 'a', true), L::toggle ('C', 'c', false), L::knob ('C', 'd', 0.5f), L::knob ('C', 'e', 0.0f),
    L::knob ('C', 'f', 0.3f), L::knob ('C', 'g', 0.0f),

    // XY pad.
    L::toggle ('D', 'a', true), L::knob ('D', 'c', 0.5f), L::knob ('D', 'd', 0.5f),

    // Step sequencer: settings, then the step tables by digit.
    L::toggle ('E', 'a', true), L::toggle ('E', 'c', false), NQ_SYNC_ROWS ('E', true, 11.0f), L::knob ('E', 'k', 0.5f),
    L::knob ('E', 'n', 0.0f), L::knob ('E', 'f', 1.0f), L::knob ('E', 'o', 0.0f), L::knob ('E', 'p', 0.0f),
    L::knob ('E', 'g', 1.0f), L::plainIn ('E', 'd', 0.0f, lastStep, 0.0f), L::plainIn ('E', 'e', 0.0f, lastStep, lastStep),
    L::plainIn ('E', 'l', -1.0f, 1.0f, 0.0f), L::plainIn ('E', 'm', -1.0f, 1.0f, 0.0f), L::toggle ('E', 'q', false),
    L::toggle ('E', 'r', false), L::choice ('E', 's', 7, 0), L::choice ('E', 't', 7, 0), L::toggle ('E', 'w', false),

    // Shaper (its points arrive whole and are cleaned where they are set).
    L::toggle ('F', 'a', true), L::toggle ('F', 'c', false), NQ_SYNC_ROWS ('F', false, 7.0f), L::knob ('F', 'k', 0.5f),
    L::knob ('F', 'f', 0.0f), L::knob ('F', 'g', 1.0f), L::toggle ('F', 'w', false),

    // 2-D LFO.
    L::toggle ('G', 'a', true), L::choice ('G', 's', 6, 0), NQ_SYNC_ROWS ('G', false, 7.0f), L::knob ('G', 'k', 0.3f),
    L::knob ('G', 'l', 0.0f), L::knob ('G', 'm', 1.0f),

    // Macros: power under c; y is the number of macros shown, minus 1.
    L::toggle ('H', 'c', true), L::toggle ('H', 'd', false), L::choice ('H', 'h', 2, 0), L::knob ('H', 'e', 0.0f),
    L::knob ('H', 'f', 0.0f), L::choice ('H', 'y', 4, 0), L::text ('H', 'g'), L::toggle ('H', 'i', true),

    // Gate sequencer.
    L::toggle ('I', 'a', true), NQ_SYNC_ROWS ('I', true, 11.0f), L::knob ('I', 'k', 0.5f), L::choice ('I', 'd', 10, 0),
    L::toggle ('I', 'e', false), L::plainIn ('I', 'c', 1.0f, 16.0f, 16.0f), L::knob ('I', 'n', 0.0f),
    L::knob ('I', 'o', 1.0f), L::unit ('I', 'l', 0.0f), L::unit ('I', 'm', 0.0f),

    // Math: sources are source rows, amounts are bipolar.
    L::toggle ('J', 'a', true), L::plainIn ('J', 'c', 0.0f, (float) L::maxSourceRow, 0.0f),
    L::plainIn ('J', 'd', 0.0f, (float) L::maxSourceRow, 0.0f), L::plainIn ('J', 'e', 0.0f, (float) L::maxSourceRow, 0.0f),
    L::choice ('J', 'f', 3, 0), L::choice ('J', 'g', 3, 0), L::plainIn ('J', 'i', -1.0f, 1.0f, 1.0f),
    L::plainIn ('J', 'j', -1.0f, 1.0f, 1.0f), L::plainIn ('J', 'k', -1.0f, 1.0f, 1.0f), L::knob ('J', 'l', 1.0f),
    L::knob ('J', 'h', 0.0f),

    // Rack level: modulation on.
    L::toggle ('Z', 'a', true),
};

#undef NQ_SYNC_ROWS
} // namespace

namespace
{
    // Sorted once at load, before any lookup.
    const StoredValueLimits::SortedRows sortedRows{ rows };
} // namespace

float ModFieldLimits::apply (const juce::String& propertyName, float value) noexcept
{
    // The row may be nullptr when no row names the property, and it is passed on to applyRow in
    // that state. The digit goes along separately because the row alone does not tell which digit
    // the name carried.
    return StoredValueLimits::applyRow (find (propertyName), UnitPropertyScheme::lastDigit (propertyName), value);
}

const StoredValueLimits::Row* ModFieldLimits::find (const juce::String& propertyName) noexcept
{
    // For "M_A0_k0" the key is kind A, suffix k and digit 0, which leads to the row with the
    // default 0.3. The unit number after the kind letter is not part of the key, so the units of
    // one kind share their limits.
    return sortedRows.find (static_cast<int> (UnitPropertyScheme::kindLetter (propertyName)),
                            UnitPropertyScheme::suffixLetter (propertyName),
                            UnitPropertyScheme::lastDigit (propertyName));
}
