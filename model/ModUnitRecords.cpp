/*
 * Ties the suffix letters of modulation properties to the members of the unit records, with a
 * range and an initial value for each. Every fields() function joins small row arrays, the shared
 * ones for header and tempo sync first where the unit has them, into one table fixed at compile
 * time. The record constructors run that table over themselves to set their starting values, and
 * the same rows serve to find and limit a property later. FxModSlot members get knob rows, while
 * plain atomics get toggle, choice, number or tableIndex rows.
 */
#include "model/ModUnitRecords.h"

#include "model/UnitHeaderRows.h"

namespace
{
    // Passed as an option count, so syncKind ranges over 0 to 2.
    constexpr int noteKinds = 3;
    constexpr float lastDivision = FieldLimits::lastShownDivision;
    // Derived from the size of the step tables, 16 steps giving index 15, so that the start and
    // end step cannot point past the last entry.
    constexpr float lastStep = static_cast<float> (StepSeqUnitRecord::numSteps - 1);

    // The track and the power switch every unit but the macros begins with.
    template <typename Record> constexpr auto unitHeaderRows() noexcept
    {
        // Works for a record that has members named ctrlSeqTrack and power; any other type fails
        // to compile here.
        return UnitHeaderRows::rows<Record> (&Record::ctrlSeqTrack, &Record::power);
    }

    // An entry of a step table by the name's digit, and from entry 10 on.
    template <auto table> constexpr auto step = FieldPath<StepSeqUnitRecord>::to<table, entryOfDigit()>;
    // The offset is added to the digit: suffix m with digit 3 addresses stepLevels[13]. A single
    // digit cannot count past 9, which is why a table of 16 needs two letters. The levels and
    // shapes end at digit 5 (entry 15), the connections at digit 4 (entry 14), as there is one
    // connection fewer than steps.
    template <auto table> constexpr auto upperStep = FieldPath<StepSeqUnitRecord>::to<table, entryOfDigit (10)>;

    // The tempo-sync controls every clocked modulator shares.
    template <typename Record> constexpr auto syncRows (bool sync, float division) noexcept
    {
        using F = Fields<Record>;
        // These rows occupy the letters h, i and j, so a record that joins them must not use those
        // letters for anything else. MathUnitRecord and MacroRecord give h and i other meanings
        // and could not take these rows as they are. The arguments sync and division are initial
        // values only; the ranges are the same for every clocked unit.
        return std::array{ F::toggle ('h', &Record::tempoSync, sync), F::choice ('i', &Record::syncKind, noteKinds, 0),
                           F::knobIn ('j', &Record::syncDivision, 0.0f, lastDivision, division) };
    }
} // namespace

// Called by the constructor, so it runs for each record that is created. A member that has neither
// a row here nor an initialiser in the struct would get no starting value from either place.
FieldTable<LfoUnitRecord> LfoUnitRecord::fields() noexcept
{
    using F = Fields<LfoUnitRecord>;
    using R = LfoUnitRecord;
    // Being static constexpr, the rows are computed at compile time and outlive the call, so a
    // table that refers to them stays valid and no lock or allocation happens on the first call,
    // whatever thread makes it. The display members have no row: no property name reaches them,
    // and they keep the 0 from the struct.
    static constexpr auto rows = joinRows (unitHeaderRows<R>(), syncRows<R> (false, 8.0f),
                                           std::array{
                                               F::toggle ('c', &R::bipolar, false),
                                               F::toggle ('d', &R::invert, false),
                                               F::toggle ('e', &R::square, false),
                                               F::toggle ('f', &R::saturate, false),
                                               F::choice ('g', &R::waveform, 8, 0),
                                               F::knob ('k', &R::freeRate, 0.3f),
                                               F::knob ('l', &R::phase, 0.0f),
                                               F::knob ('m', &R::offset, 0.5f),
                                               F::knob ('n', &R::smooth, 0.0f),
                                               F::knob ('o', &R::level, 1.0f),
                                           });
    return rows;
}

FieldTable<RndUnitRecord> RndUnitRecord::fields() noexcept
{
    using F = Fields<RndUnitRecord>;
    using R = RndUnitRecord;
    // The clock starts as in the LFO, free running at 0.3 with division 8 set for when sync is
    // switched on. The letters after k differ, though: l is smooth and m is level here, while the
    // LFO has phase and offset under them.
    static constexpr auto rows = joinRows (unitHeaderRows<R>(), syncRows<R> (false, 8.0f),
                                           std::array{
                                               F::toggle ('c', &R::bipolar, false),
                                               F::toggle ('d', &R::glide, false),
                                               F::knob ('k', &R::freeRate, 0.3f),
                                               F::knob ('l', &R::smooth, 0.0f),
                                               F::knob ('m', &R::level, 1.0f),
                                           });
    return rows;
}

FieldTable<EnvfUnitRecord> EnvfUnitRecord::fields() noexcept
{
    using F = Fields<EnvfUnitRecord>;
    using R = EnvfUnitRecord;
    // This record has no clock members, hence no sync rows. The letters d to g are knobs here,
    // although d to f are switches in the LFO, so rows cannot be copied between kinds by letter.
    static constexpr auto rows = joinRows (unitHeaderRows<R>(), std::array{
                                                                    F::toggle ('c', &R::followSidechain, false),
                                                                    F::knob ('d', &R::inputGain, 0.5f),
                                                                    F::knob ('e', &R::rise, 0.0f),
                                                                    F::knob ('f', &R::fall, 0.3f),
                                                                    F::knob ('g', &R::delay, 0.0f),
                                                                });
    return rows;
}

FieldTable<XyUnitRecord> XyUnitRecord::fields() noexcept
{
    using F = Fields<XyUnitRecord>;
    using R = XyUnitRecord;
    // Both axes start in the middle, which matches the 0.5 the struct gives displayX and displayY;
    // change one pair and the other should follow, or a new unit shows a position other than its
    // own.
    static constexpr auto rows = joinRows (unitHeaderRows<R>(), std::array{
                                                                    F::knob ('c', &R::x, 0.5f),
                                                                    F::knob ('d', &R::y, 0.5f),
                                                                });
    return rows;
}

// The step tables (l/m levels, q/r connections, s/t shapes): the name's
// digit picks the entry, the second letter of each pair the entries from 10 on.
FieldTable<StepSeqUnitRecord> StepSeqUnitRecord::fields() noexcept
{
    using F = Fields<StepSeqUnitRecord>;
    using R = StepSeqUnitRecord;
    // Start step 0 and end step 15 make a new unit cover the whole pattern. Shuffle needs knobIn
    // because its range reaches below zero, from -1 to 1. tableIndex takes a count like choice
    // does, so maxStepShape + 1 = 7 allows the shapes 0 to 6. The w row has a range and an initial
    // value but no member, so nothing in the record changes with it.
    static constexpr auto rows = joinRows (unitHeaderRows<R>(), syncRows<R> (true, 11.0f),
                                           std::array{
                                               F::toggle ('c', &R::bipolar, false),
                                               F::knob ('k', &R::freeRate, 0.5f),
                                               F::knobIn ('n', &R::shuffle, -1.0f, 1.0f, 0.0f),
                                               F::knob ('f', &R::gate, 1.0f),
                                               F::knob ('o', &R::jitter, 0.0f),
                                               F::knob ('p', &R::smooth, 0.0f),
                                               F::knob ('g', &R::output, 1.0f),
                                               F::number ('d', &R::startStep, 0.0f, lastStep, 0.0f),
                                               F::number ('e', &R::endStep, 0.0f, lastStep, lastStep),
                                               F::number ('l', step<&R::stepLevels>, 0.0f, 1.0f, 0.0f),
                                               F::number ('m', upperStep<&R::stepLevels>, 0.0f, 1.0f, 0.0f),
                                               F::toggle ('q', step<&R::connections>, false),
                                               F::toggle ('r', upperStep<&R::connections>, false),
                                               F::tableIndex ('s', step<&R::stepShapes>, maxStepShape + 1, 0),
                                               F::tableIndex ('t', upperStep<&R::stepShapes>, maxStepShape + 1, 0),
                                               F::panelOnly ('w', RowKind::toggle, 0.0f, 1.0f, 0.0f),
                                           });
    return rows;
}

// Point properties ("s_x1" ...) carry the letter s and are no field: shapes
// arrive whole through the state loader and the shaper panels.
FieldTable<ShaperUnitRecord> ShaperUnitRecord::fields() noexcept
{
    using F = Fields<ShaperUnitRecord>;
    using R = ShaperUnitRecord;
    // Only the scalar settings are listed. The two panelOnly rows name no member, so v and w are
    // known properties with limits of their own that leave the record untouched.
    static constexpr auto rows = joinRows (unitHeaderRows<R>(), syncRows<R> (false, 7.0f),
                                           std::array{
                                               F::toggle ('c', &R::bipolar, false),
                                               F::knob ('k', &R::freeRate, 0.5f),
                                               F::knob ('f', &R::smooth, 0.0f),
                                               F::knob ('g', &R::level, 1.0f),
                                               F::panelOnly ('w', RowKind::toggle, 0.0f, 1.0f, 0.0f),
                                               // The shape editor's add/delete gesture (0 double-click, 1 right-click).
                                               F::panelOnly ('v', RowKind::choice, 0.0f, 2.0f, 0.0f),
                                           });
    return rows;
}

FieldTable<TwodLfoUnitRecord> TwodLfoUnitRecord::fields() noexcept
{
    using F = Fields<TwodLfoUnitRecord>;
    using R = TwodLfoUnitRecord;
    // Six figures give the indices 0 to 5, the range noted at the member. displayX and displayY
    // have no rows, since the engine and not a property supplies them.
    static constexpr auto rows = joinRows (unitHeaderRows<R>(), syncRows<R> (false, 7.0f),
                                           std::array{
                                               F::choice ('s', &R::figure, 6, 0),
                                               F::knob ('k', &R::freeRate, 0.3f),
                                               F::knob ('l', &R::shape, 0.0f),
                                               F::knob ('m', &R::size, 1.0f),
                                           });
    return rows;
}

// Macros keep their power under c; a0, the power of other units, means
// nothing here. y is the number of macros shown, minus 1.
FieldTable<MacroRecord> MacroRecord::fields() noexcept
{
    using F = Fields<MacroRecord>;
    using R = MacroRecord;
    // The track row is taken alone because unitHeaderRows would also bind the usual power letter
    // to this record's power, which then had two rows. Four options for y store 0 to 3, so a
    // stored 2 means three macros shown.
    static constexpr auto rows = joinRows (std::array{
        UnitHeaderRows::trackRow<R> (&R::ctrlSeqTrack),
        F::toggle ('c', &R::power, true),
        F::toggle ('d', &R::bipolar, false),
        F::choice ('h', &R::mode, 2, 0),
        // A fresh macro's knob is its host parameter's default.
        F::knob ('e', &R::knob, 0.0f).withFallback (0.5f),
        F::knob ('f', &R::button, 0.0f),
        F::choice ('y', &R::count, 4, 0),
        // The macro's name and the panel's own switch.
        F::text ('g'),
        F::panelOnly ('i', RowKind::toggle, 0.0f, 1.0f, 1.0f),
    });
    return rows;
}

// The gates (l: steps 0..9, m: steps 10..15, by the name's digit); a gate is
// on above 0.5.
FieldTable<GateSeqUnitRecord> GateSeqUnitRecord::fields() noexcept
{
    using F = Fields<GateSeqUnitRecord>;
    using R = GateSeqUnitRecord;
    // Length is a number from 1 to 16 and not a choice, because a choice starts at 0 and an empty
    // pattern is outside the range. The gate rows spell out their FieldPath since the step helpers
    // above are bound to StepSeqUnitRecord. Suffix m with digit 5 reaches gates[15], the last
    // step. Gates start at 0, so a new pattern is silent until some are switched on; exactly 0.5
    // still counts as off.
    static constexpr auto rows =
        joinRows (unitHeaderRows<R>(), syncRows<R> (true, 11.0f),
                  std::array{
                      F::knob ('k', &R::freeRate, 0.5f),
                      F::choice ('d', &R::direction, 10, 0),
                      F::toggle ('e', &R::reverse, false),
                      F::number ('c', &R::length, 1.0f, 16.0f, 16.0f),
                      F::knobIn ('n', &R::shuffle, -1.0f, 1.0f, 0.0f),
                      F::knob ('o', &R::probability, 1.0f),
                      F::number ('l', FieldPath<R>::to<&R::gates, entryOfDigit()>, 0.0f, 1.0f, 0.0f),
                      F::number ('m', FieldPath<R>::to<&R::gates, entryOfDigit (10)>, 0.0f, 1.0f, 0.0f),
                  });
    return rows;
}

// Sources are source rows, amounts are bipolar.
FieldTable<MathUnitRecord> MathUnitRecord::fields() noexcept
{
    using F = Fields<MathUnitRecord>;
    using R = MathUnitRecord;
    // Rows hold their limits as floats, so the highest source row is converted once here and
    // shared by the three sources.
    constexpr auto lastRow = static_cast<float> (FieldLimits::maxSourceRow);
    // Without sync rows the letters h to k are free for smoothing and the amounts. The amounts are
    // plain atomics, hence number rows, and start at 1, so each source enters at full strength; -1
    // is the same strength with the sign turned. Three options per operation store 0 to 2.
    static constexpr auto rows = joinRows (unitHeaderRows<R>(), std::array{
                                                                    F::number ('c', &R::sourceA, 0.0f, lastRow, 0.0f),
                                                                    F::number ('d', &R::sourceB, 0.0f, lastRow, 0.0f),
                                                                    F::number ('e', &R::sourceC, 0.0f, lastRow, 0.0f),
                                                                    F::choice ('f', &R::operationB, 3, 0),
                                                                    F::choice ('g', &R::operationC, 3, 0),
                                                                    F::number ('i', &R::amountA, -1.0f, 1.0f, 1.0f),
                                                                    F::number ('j', &R::amountB, -1.0f, 1.0f, 1.0f),
                                                                    F::number ('k', &R::amountC, -1.0f, 1.0f, 1.0f),
                                                                    F::knob ('l', &R::level, 1.0f),
                                                                    F::knob ('h', &R::smooth, 0.0f),
                                                                });
    return rows;
}
