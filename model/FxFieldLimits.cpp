/*
 * Holds the limits and defaults of the effect properties in one constant table and answers lookups
 * on it. A lookup reduces the property name to its suffix letter and last digit, then asks the
 * sorted rows for the entry that fits these and the effect type. find returns that entry, and
 * apply goes one step further and lets applyRow work out the value to store. Effects with common
 * fields get their rows from local macros, which are undefined again straight after the table.
 * Both row objects are const and are set up at load, so lookups have nothing to prepare.
 */
#include "model/FxFieldLimits.h"

#include "model/UnitPropertyScheme.h"

namespace
{
using L = StoredValueLimits;

// Knob values are 0..1 unless the field stores an index, a note number or
// semitones. Synced divisions list their table's last index; note kinds are
// 0..2.
constexpr int noteKinds = 3;

// Shared by the six delays (types 1..6).
#define NQ_DELAY_BASE_ROWS(t)                                                                                        \
    L::toggle (t, 'd', false), L::toggle (t, 'e', false), L::toggle (t, 'n', false), L::toggle (t, 'o', false),     \
        L::toggle (t, 'A', false), L::toggle (t, 'h', true), L::choice (t, 'i', noteKinds, 2),                      \
        L::slotIn (t, 'j', 0.0f, 7.0f, 4.0f), L::knob (t, 'k', 0.5f), L::knob (t, 'c', (t) == 5 ? 0.59f : 0.5f),     \
        L::knob (t, 'l', 0.5f), L::knob (t, 'f', 0.0f), L::knob (t, 'g', 1.0f), L::knob (t, 'm', 0.3f),              \
        L::knob (t, 'u', 0.9f), L::unit (t, 'w', 0.0f), L::unit (t, 'x', 0.5f)

// Shared by the flanger, the band-pass flanger and the phaser (types 10..12).
#define NQ_SWEEP_ROWS(t, rate, mix)                                                                                  \
    L::toggle (t, 'k', false), L::toggle (t, 'l', false), L::choice (t, 'm', noteKinds, 0),                         \
        L::slotIn (t, 'n', 0.0f, 13.0f, 0.0f), L::knob (t, 'c', rate), L::knob (t, 'h', mix)

// Shared by the three reverbs (types 31..33).
#define NQ_REVERB_BASE_ROWS(t)                                                                                       \
    L::knob (t, 'c', 0.0f), L::knob (t, 'd', 0.5f), L::knob (t, 'e', 0.5f), L::knob (t, 'f', 0.0f),                  \
        L::knob (t, 'g', 1.0f), L::knob (t, 'h', 0.3f), L::knob (t, 'i', 0.35f), L::unit (t, 'k', 0.0f),             \
        L::unit (t, 'l', 0.5f)

// Shared by the reverse and repeat effects (types 39 and 40).
#define NQ_BUFFER_FX_ROWS(t)                                                                                         \
    L::toggle (t, 'f', false), L::knob (t, 'c', 0.4f), L::slotIn (t, 'd', 0.0f, 9.0f, 2.0f),                         \
        L::choice (t, 'g', noteKinds, 0), L::knob (t, 'e', 0.0f), L::knob (t, 'h', 0.5f), L::knob (t, 'i', 0.5f),    \
        L::knob (t, 'j', 1.0f), L::knob (t, 'm', 0.5f), L::unit (t, 'k', 1.0f), L::unit (t, 'l', 0.0f)

// A row is identified by its type and letter, so rows added after a macro must not reuse a letter
// the macro already lists for that type. Case counts: 'A' is a toggle of the delays, while 'a' is
// the power switch shared by all types. A choice takes a count and then a default index, so
// noteKinds with 2 allows 0..2 and starts at the last kind. The delay macro also varies by type:
// 'c' defaults to 0.59 for type 5 and to 0.5 for the other five. Defaults that also stand in a
// record's field table must agree with it.
const L::Row rows[] = {
    // Every record's header: the control-sequencer track and the power switch.
    L::plainIn (L::anyFamily, '0', 0.0f, FxFieldLimits::maxTrack, 0.0f),
    L::toggle (L::anyFamily, 'a', true),

    // 1..6 delays.
    NQ_DELAY_BASE_ROWS (1),
    NQ_DELAY_BASE_ROWS (2), L::toggle (2, 't', true), L::choice (2, 'y', 2, 0), L::slotIn (2, 'p', -12.0f, 12.0f, 0.0f),
    L::knob (2, 'q', 0.5f), L::knob (2, 'r', 0.5f), L::knob (2, 's', 0.0f),
    NQ_DELAY_BASE_ROWS (3), L::toggle (3, 't', true), L::slotIn (3, 'p', 0.0f, 72.0f, 36.0f), L::knob (3, 'q', 0.5f),
    L::knob (3, 'r', 0.5f), L::knob (3, 's', 0.8f),
    NQ_DELAY_BASE_ROWS (4), L::knob (4, 'p', 0.367313f), L::knob (4, 'q', 0.5f), L::knob (4, 'r', 0.5f),
    L::knob (4, 's', 0.8f),
    NQ_DELAY_BASE_ROWS (5), L::knob (5, 'p', 0.1f),
    NQ_DELAY_BASE_ROWS (6), L::knob (6, 'p', 0.5253f), L::knob (6, 'q', 0.5f), L::knob (6, 'r', 0.0f),

    // 7..14 modulation effects.
    L::unit (7, 'j', 0.1033f), L::unit (7, 'l', 0.96731f), L::toggle (7, 'k', false), L::openChoice (7, 'i'),
    L::knob (7, 'c', 0.5f),
    L::knob (7, 'd', 0.5f), L::knob (7, 'e', 0.5f), L::knob (7, 'f', 0.0f), L::knob (7, 'g', 1.0f), L::knob (7, 'h', 0.5f),

    L::unit (8, 'j', 0.234f), L::unit (8, 'l', 0.674f), L::knob (8, 'c', 0.5f), L::knob (8, 'd', 0.5f),
    L::knob (8, 'e', 0.5f), L::knob (8, 'f', 0.5f), L::knob (8, 'g', 1.0f), L::knob (8, 'h', 0.5f),

    L::unit (9, 'j', 0.1033f), L::unit (9, 'k', 0.96731f), L::knob (9, 'c', 0.5f), L::knob (9, 'd', 0.35f),
    L::knob (9, 'e', 0.0f), L::knob (9, 'f', 0.5f),

    NQ_SWEEP_ROWS (10, 0.2f, 0.5f), L::openChoice (10, 'i'), L::unit (10, 'j', 0.0f), L::knob (10, 'd', 0.25f),
    L::knob (10, 'e', 0.5f), L::knob (10, 'f', 0.6f), L::knob (10, 'g', 0.3f),
    NQ_SWEEP_ROWS (11, 0.2f, 0.5f), L::openChoice (11, 'i'), L::unit (11, 'j', 0.0f), L::knob (11, 'd', 0.5f),
    L::knob (11, 'e', 0.7f), L::knob (11, 'f', 0.0f), L::knob (11, 'g', 0.5f),
    NQ_SWEEP_ROWS (12, 0.4f, 1.0f), L::openChoice (12, 'i'), L::choice (12, 'j', 5, 0), L::knob (12, 'd', 0.481f),
    L::knob (12, 'e', 0.5f), L::knob (12, 'f', 0.4f), L::knob (12, 'g', 0.1f),

    L::toggle (13, 'i', false), L::toggle (13, 'j', false), L::toggle (13, 'k', false), L::knob (13, 'c', 0.3f),
    L::knob (13, 'd', 0.0f), L::knob (13, 'e', 0.5f), L::knob (13, 'f', 0.5f), L::knob (13, 'g', 0.5f),
    L::knob (13, 'h', 0.5f),

    L::toggle (14, 'i', true), L::choice (14, 'j', noteKinds, 0), L::openChoice (14, 'h'), L::knob (14, 'c', 0.5f),
    L::slotIn (14, 'k', 0.0f, 8.0f, 4.0f), L::knob (14, 'd', 1.0f), L::knob (14, 'e', 0.0f), L::knob (14, 'g', 0.0f),
    L::knob (14, 'f', 0.0f), L::knob (14, 'l', 0.5f),

    // 15..19 filters.
    L::openChoice (15, 'f'), L::knob (15, 'c', 1.0f), L::knob (15, 'd', 0.0f), L::knob (15, 'e', 0.5f),
    L::choice (16, 'f', 3, 0), L::openChoice (16, 'g'), L::unit (16, 'h', 0.3f), L::knob (16, 'c', 1.0f),
    L::knob (16, 'd', 0.0f), L::knob (16, 'e', 0.0f),
    L::unit (17, 'i', 0.0f), L::unit (17, 'j', 1.0f), L::knob (17, 'e', 0.5f), L::knob (17, 'h', 0.5f),
    L::knob (17, 'd', 0.5f), L::knob (17, 'g', 0.5f), L::knob (17, 'c', 0.5f), L::knob (17, 'f', 0.5f),
    L::toggle (18, 'g', false), L::openChoice (18, 'h'), L::slotIn (18, 'c', 0.0f, 4.0f, 0.0f), L::knob (18, 'd', 0.5f),
    L::knob (18, 'e', 0.5f), L::knob (18, 'f', 1.0f), L::knob (18, 'l', 0.0f), L::choice (18, 'i', 5, 0),
    L::choice (18, 'j', 5, 1), L::choice (18, 'k', 5, 3),
    L::unit (19, 'f', 0.0f), L::unit (19, 'g', 1.0f), L::knob (19, 'c', 0.5f), L::knob (19, 'd', 0.5f),
    L::knob (19, 'e', 0.5f),

    // 20..24 drives, 42 ring modulator.
    L::openChoice (20, 'i'), L::unit (20, 'g', 0.0f), L::unit (20, 'h', 1.0f), L::knob (20, 'c', 1.0f),
    L::knob (20, 'd', 1.0f), L::knob (20, 'e', 1.0f), L::knob (20, 'f', 1.0f),
    L::openChoice (21, 'h'), L::unit (21, 'f', 0.0f), L::unit (21, 'g', 1.0f), L::knob (21, 'c', 0.0f),
    L::knob (21, 'd', 0.5f), L::knob (21, 'e', 1.0f),
    L::openChoice (22, 'f'), L::unit (22, 'j', 0.5f), L::unit (22, 'k', 0.5f), L::unit (22, 'l', 0.5f),
    L::knob (22, 'c', 0.0f), L::knob (22, 'd', 0.5f), L::knob (22, 'e', 1.0f),
    L::unit (23, 'f', 0.0f), L::unit (23, 'g', 1.0f), L::knob (23, 'c', 0.0f), L::knob (23, 'd', 0.5f),
    L::knob (23, 'e', 1.0f),
    L::openChoice (24, 'i'), L::unit (24, 'j', 0.0f), L::unit (24, 'k', 1.0f), L::knob (24, 'c', 0.5f),
    L::knob (24, 'd', 0.5f), L::knob (24, 'e', 0.8f), L::knob (24, 'f', 0.5f), L::knob (24, 'g', 1.0f),
    L::knob (42, 'c', 0.3f), L::knob (42, 'd', 0.5f), L::knob (42, 'e', 0.5f),

    // 25, 26 shifters.
    L::slotIn (25, 'c', -12.0f, 12.0f, 0.0f), L::knob (25, 'd', 0.5f), L::knob (25, 'e', 0.5f),
    L::knob (25, 'f', 1.0f),
    L::knob (26, 'c', 0.5f), L::knob (26, 'd', 0.5f), L::knob (26, 'e', 0.0f), L::knob (26, 'g', 1.0f),
    L::knob (26, 'f', 1.0f),

    // 27..30 dynamics.
    L::toggle (27, 'i', false), L::knob (27, 'c', 0.8728f), L::knob (27, 'd', 0.552f), L::knob (27, 'e', 0.5f),
    L::knob (27, 'f', 1.0f), L::unit (27, 'g', 0.15f), L::unit (27, 'h', 0.43f),
    L::knob (28, 'c', 0.5f), L::knob (28, 'd', 0.5f), L::unit (28, 'e', 0.03f), L::unit (28, 'f', 0.5f),
    L::knob (29, 'c', 0.5f), L::knob (29, 'd', 0.5f), L::knob (29, 'e', 1.0f),
    L::knob (30, 'c', 0.96138f), L::knob (30, 'e', 0.5f), L::knob (30, 'd', 0.5f),

    // 31..33 reverbs.
    NQ_REVERB_BASE_ROWS (31),
    NQ_REVERB_BASE_ROWS (32), L::openChoice (32, 'm'), L::knob (32, 'n', 0.3f), L::knob (32, 'o', 0.3f),
    NQ_REVERB_BASE_ROWS (33), L::openChoice (33, 'm'), L::toggle (33, 'q', false), L::choice (33, 'r', noteKinds, 0),
    L::slotIn (33, 'p', 0.0f, 8.0f, 4.0f), L::knob (33, 'n', 0.5f), L::knob (33, 'o', 0.5f),

    // 34..37 utilities and the scope.
    L::knob (34, 'c', 0.5f), L::knob (34, 'd', 0.5f), L::knob (34, 'e', 0.5f),
    L::knob (35, 'c', 0.5f),
    L::knob (36, 'c', 0.5f), L::knob (36, 'd', 0.5f),
    L::openChoice (37, 'c'), L::plainIn (37, 'd', 0.0f, 4.0f, 1.0f),

    // 38..41 buffer and trigger effects.
    L::toggle (38, 'f', false), L::knob (38, 'c', 0.5f), L::slotIn (38, 'd', 0.0f, 8.0f, 4.0f), L::knob (38, 'e', 0.0f),
    L::choice (38, 'g', noteKinds, 0),
    NQ_BUFFER_FX_ROWS (39),
    NQ_BUFFER_FX_ROWS (40),
    L::knob (41, 'g', 0.0f), L::knob (41, 'c', 0.0f), L::knob (41, 'd', 0.25f), L::knob (41, 'e', 0.5f),
    L::knob (41, 'f', 1.0f), L::knob (41, 'h', 0.5f), L::knob (41, 'i', 1.0f),
};

#undef NQ_DELAY_BASE_ROWS
#undef NQ_SWEEP_ROWS
#undef NQ_REVERB_BASE_ROWS
#undef NQ_BUFFER_FX_ROWS
} // namespace

namespace
{
    // Sorted once at load, before any lookup.
    const StoredValueLimits::SortedRows sortedRows{ rows };
} // namespace

// The effect type matters as much as the name, because types reuse letters with other ranges. For
// the letter 'c', type 25 finds a slot from -12 to 12 with default 0, type 18 a slot from 0 to 4,
// and type 15 a knob with default 1. Passing the wrong type therefore picks limits that belong to
// another field without any sign of it. The record itself is not touched here; the caller gets the
// value back and has to store it.
float FxFieldLimits::apply (int effectType, const juce::String& propertyName, float value) noexcept
{
    // The result of find is passed on without a check. It is nullptr when no row names the
    // property, so that case is decided inside applyRow and not here. The last digit is read a
    // second time because applyRow needs it as well as the row: the row alone does not tell which
    // digit the name ended in.
    return StoredValueLimits::applyRow (find (effectType, propertyName), UnitPropertyScheme::lastDigit (propertyName),
                                        value);
}

// Only the letter and the last digit taken from the name reach the lookup, so two names that agree
// in both give the same row for a given type, whatever else they contain. Callers must be ready
// for nullptr, for instance with type 35, whose only letter of its own is 'c' beside the shared
// track and power rows.
const StoredValueLimits::Row* FxFieldLimits::find (int effectType, const juce::String& propertyName) noexcept
{
    // Searches the sorted rows and not the raw table, so the table can stay grouped by effect for
    // reading. The type, letter and digit are all passed because the letter by itself is ambiguous
    // between effects.
    return sortedRows.find (effectType, UnitPropertyScheme::suffixLetter (propertyName),
                            UnitPropertyScheme::lastDigit (propertyName));
}
