/*
 * Lists the stored letters, ranges and initial values for the tape stop, reverse and triggered
 * envelope records. The repeat effect has no table of its own: its record inherits the reverse
 * one, so a change to those rows changes both effects. The letters are what saved properties are
 * matched by, so giving a letter to another field would make existing settings land in the wrong
 * member.
 */
#include "model/FxTriggerRecords.h"

FieldTable<TapeStopParams> TapeStopParams::fields() noexcept
{
    using F = Fields<TapeStopParams>;
    using R = TapeStopParams;
    // Free and synced time are kept side by side, and sync only tells which one counts. The synced
    // index runs from 0 to 8, upwards from 1/64: with each step doubling the length, the initial 4
    // is 1/4 and 8 is 4/1.
    static constexpr auto rows =
        joinRows (FxRecordHeader::headerRows<R>(), std::array{
                                                       F::toggle ('f', &R::sync, false),
                                                       F::knob ('c', &R::time, 0.5f),
                                                       F::knobIn ('d', &R::syncedTime, 0.0f, 8.0f, 4.0f),
                                                       F::knob ('e', &R::engaged, 0.0f),
                                                       F::choice ('g', &R::noteKind, noteKinds, 0),
                                                   });
    return rows;
}

FieldTable<ReverseParams> ReverseParams::fields() noexcept
{
    using F = Fields<ReverseParams>;
    using R = ReverseParams;
    // The synced range has one step more than the tape stop's because it begins at 1/128, so the
    // same index means half the length: 2 is 1/32 here but 1/16 there. Engaged starts at 0, so
    // modulation alone has to carry the sum to the engines' 0.5 threshold. The two filter rows are
    // plain floats without modulation, unlike the knobs.
    static constexpr auto rows =
        joinRows (FxRecordHeader::headerRows<R>(), std::array{
                                                       F::toggle ('f', &R::sync, false),
                                                       F::knob ('c', &R::duration, 0.4f),
                                                       F::knobIn ('d', &R::syncedDuration, 0.0f, 9.0f, 2.0f),
                                                       F::choice ('g', &R::noteKind, noteKinds, 0),
                                                       F::knob ('e', &R::engaged, 0.0f),
                                                       F::knob ('h', &R::playSpeed, 0.5f),
                                                       F::knob ('i', &R::volume, 0.5f),
                                                       F::knob ('j', &R::mix, 1.0f),
                                                       F::knob ('m', &R::pan, 0.5f),
                                                       F::unit ('k', &R::lowPass, 1.0f),
                                                       F::unit ('l', &R::highPass, 0.0f),
                                                   });
    return rows;
}

FieldTable<EnvTrigParams> EnvTrigParams::fields() noexcept
{
    using F = Fields<EnvTrigParams>;
    using R = EnvTrigParams;
    // Trigger is a slot so that modulation can fire it as well as the panel's switch. Level starts
    // at 1 but has a fallback of 0.5, so the two must be kept apart when editing. The last row
    // names no member of the record; it only describes the letter and its range.
    static constexpr auto rows =
        joinRows (FxRecordHeader::headerRows<R>(), std::array{
                                                       F::knob ('g', &R::trigger, 0.0f),
                                                       F::knob ('c', &R::attack, 0.0f),
                                                       F::knob ('d', &R::hold, 0.25f),
                                                       F::knob ('e', &R::decay, 0.5f),
                                                       F::knob ('f', &R::mix, 1.0f),
                                                       F::knob ('h', &R::shape, 0.5f),
                                                       F::knob ('i', &R::level, 1.0f).withFallback (0.5f),
                                                       // Written 0 by the panel's reset; nothing reads it.
                                                       F::panelOnly ('k', RowKind::number, 0.0f, 1.0f, 0.0f),
                                                   });
    return rows;
}
