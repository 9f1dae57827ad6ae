/*
 * Sets out, as data, the expected fields of the delay, chorus, flanger, phaser, comb and tremolo
 * records, then runs one shared typed suite over them. Each RecordTable specialisation pairs a
 * property prefix with rows of suffix, kind, initial value and member pointer; two helper
 * templates build the rows that a family has in common and append the record's own. The type list
 * near the end feeds these tables to FxRecordFields. Two separate tests then push damaged and
 * valid numbers through applyProperty and read the stored choice back, because those choices are
 * used as table indexes.
 */
#include "model/FxDelayModRecords.h"

#include "FxRecordFieldTable.h"

#include <limits>
#include <type_traits>

namespace
{
// Builds the rows common to the delay records and puts the record's own after them. The left/right
// offset start is a parameter because MTapDl begins at 0.59 while the other delays begin at 0.5.
// The own list may be left out, as SmpDl does.
template <typename Record>
std::vector<RecordField<Record>> delayFields (float lrOffsetInitial, std::vector<RecordField<Record>> own = {})
{
    using B = DelayParamsBase;
    using K = FieldKind;

    // The member pointers name DelayParamsBase, not Record, so this template fits only records
    // derived from that base. A field moved down into one delay type has to leave this list and go
    // into that type's own rows.
    auto fields = withHeader<Record> ({
        scalarField<Record> ("d0", K::toggle, 0.0f, &B::pingPong),
        scalarField<Record> ("e0", K::toggle, 0.0f, &B::swap),
        scalarField<Record> ("n0", K::toggle, 0.0f, &B::crossFeedback),
        scalarField<Record> ("o0", K::toggle, 0.0f, &B::invertFeedback),
        scalarField<Record> ("A0", K::toggle, 0.0f, &B::reverse),
        scalarField<Record> ("h0", K::toggle, 1.0f, &B::tempoSync),
        scalarField<Record> ("i0", K::integer, 2.0f, &B::noteKind).within (0, 2),
        slotField<Record> ("j0", 4.0f, &B::syncedTime).within (0, 7),
        slotField<Record> ("k0", 0.5f, &B::time),
        slotField<Record> ("c0", lrOffsetInitial, &B::lrOffset),
        slotField<Record> ("l0", 0.5f, &B::feedback),
        slotField<Record> ("f0", 0.0f, &B::highPass),
        slotField<Record> ("g0", 1.0f, &B::lowPass),
        slotField<Record> ("m0", 0.3f, &B::mix),
        slotField<Record> ("u0", 0.9f, &B::input),
        scalarField<Record> ("w0", K::real, 0.0f, &B::duckAmount),
        scalarField<Record> ("x0", K::real, 0.5f, &B::duckRelease),
    });

    // Nothing here looks for duplicates, so an own row must take a suffix that the shared list
    // leaves free. The tables below use p0 to t0 and y0, none of which appears above.
    fields.insert (fields.end(), own.begin(), own.end());
    return fields;
}

// The part the flanger, band-pass flanger and phaser share; i and j differ per type.
template <typename Record>
std::vector<RecordField<Record>> sweepFields (float rate, float mix, std::vector<RecordField<Record>> own)
{
    using S = SweepFxParams;
    using K = FieldKind;

    // Rate and mix are parameters because their starting values differ: both flangers pass 0.2 and
    // 0.5, the phaser 0.4 and 1.0. The shared rows occupy c0, h0 and k0 to n0, which leaves d0 to
    // g0, i0 and j0 to the record.
    auto fields = withHeader<Record> ({
        scalarField<Record> ("k0", K::toggle, 0.0f, &S::invert),
        scalarField<Record> ("l0", K::toggle, 0.0f, &S::tempoSync),
        scalarField<Record> ("m0", K::integer, 0.0f, &S::noteKind).within (0, 2),
        slotField<Record> ("n0", 0.0f, &S::syncedRate).within (0, 13),
        slotField<Record> ("c0", rate, &S::rate),
        slotField<Record> ("h0", mix, &S::mix),
    });

    // Six own rows follow the six shared ones in each of the three sweep records, making twelve
    // besides whatever withHeader contributes.
    fields.insert (fields.end(), own.begin(), own.end());
    return fields;
}
} // namespace

// The plain case of the delay family: it passes no own rows, so its table is exactly the 17 shared
// ones with the header. A change to the shared list shows up here without anything else mixed in.
template <>
struct RecordTable<SmpDlParams>
{
    // Prefix and suffix join into the full property name: F_C3_ with i0 gives F_C3_i0, the form
    // the tests at the end pass to applyProperty. Two records must therefore not share a prefix.
    static constexpr const char* prefix = "F_B0_";
    static constexpr const char* name = "SmpDl";
    static auto fields() { return delayFields<SmpDlParams> (0.5f); }
};

// Adds a pitch shifter and grain settings to the shared delay rows. The same letters carry other
// fields in the sibling delays: r0 is grainLength here, decay in ResoDl, stereo in ModDl and
// outGain in FilterDl, so these rows can't move into the shared list.
template <>
struct RecordTable<GrnDlParams>
{
    using R = GrnDlParams;
    static constexpr const char* prefix = "F_B1_";
    static constexpr const char* name = "GrnDl";
    static auto fields()
    {
        // Pitch is the one signed range in this table, -12 to 12 with its start at 0 in the
        // middle. The shifter toggle starts on, unlike most toggles in the shared rows.
        return delayFields<R> (0.5f, {
            scalarField<R> ("t0", FieldKind::toggle, 1.0f, &R::shifterOn),
            scalarField<R> ("y0", FieldKind::integer, 0.0f, &R::shifterPosition).within (0, 1),
            slotField<R> ("p0", 0.0f, &R::pitch).within (-12, 12),
            slotField<R> ("q0", 0.5f, &R::fine),
            slotField<R> ("r0", 0.5f, &R::grainLength),
            slotField<R> ("s0", 0.0f, &R::pitchRandom),
        });
    }
};

template <>
struct RecordTable<ResoDlParams>
{
    using R = ResoDlParams;
    static constexpr const char* prefix = "F_B2_";
    static constexpr const char* name = "ResoDl";
    static auto fields()
    {
        // The note runs from 0 to 72 and starts at 36, exactly halfway. It is a stepped value held
        // in a slot, so its numbers are not fractions like the 0.5 of fine and decay beside it.
        return delayFields<R> (0.5f, {
            scalarField<R> ("t0", FieldKind::toggle, 1.0f, &R::resonatorOn),
            slotField<R> ("p0", 36.0f, &R::note).within (0, 72),
            slotField<R> ("q0", 0.5f, &R::fine),
            slotField<R> ("r0", 0.5f, &R::decay),
            slotField<R> ("s0", 0.8f, &R::colour),
        });
    }
};

// The panel also writes "s0" for this delay; having no field, it must change nothing.
template <>
struct RecordTable<ModDlParams>
{
    using R = ModDlParams;
    static constexpr const char* prefix = "F_B3_";
    static constexpr const char* name = "ModDl";
    static auto fields()
    {
        // Suffix s0 is a genuine field in GrnDl and ResoDl, so rows copied from either of those
        // tables must lose it here.
        return delayFields<R> (0.5f, {
            slotField<R> ("p0", 0.367313f, &R::rate),
            slotField<R> ("q0", 0.5f, &R::depth),
            slotField<R> ("r0", 0.5f, &R::stereo),
        });
    }
};

// The offset start of 0.59 goes in through the helper's first argument. Adding a second c0 row to
// the own list instead would leave two rows for one property, with different starting values.
template <>
struct RecordTable<MTapDlParams>
{
    using R = MTapDlParams;
    static constexpr const char* prefix = "F_B4_";
    static constexpr const char* name = "MTapDl";
    static auto fields() { return delayFields<R> (0.59f, { slotField<R> ("p0", 0.1f, &R::timeSpread) }); }
};

template <>
struct RecordTable<FilterDlParams>
{
    using R = FilterDlParams;
    static constexpr const char* prefix = "F_B5_";
    static constexpr const char* name = "FilterDl";
    static auto fields()
    {
        // Here p0 is a frequency starting at 0.5253, while outGain starts at 0, not at the 0.5
        // that the gain rows of Vibrato and DualComb use.
        return delayFields<R> (0.5f, {
            slotField<R> ("p0", 0.5253f, &R::frequency),
            slotField<R> ("q0", 0.5f, &R::width),
            slotField<R> ("r0", 0.0f, &R::outGain),
        });
    }
};

template <>
struct RecordTable<ChorusParams>
{
    using R = ChorusParams;
    static constexpr const char* prefix = "F_C0_";
    static constexpr const char* name = "Chorus";
    // The waveform member is still listed, but with kind display in place of integer, which fits a
    // record that does not take the panel's choice. Changing it to a stored choice means changing
    // its kind and suffix here as well.
    static auto fields()
    {
        // The panel writes a waveform choice as "i0"; the record does not take it.
        return withHeader<R> ({
            scalarField<R> ("j0", FieldKind::real, 0.1033f, &R::highPass),
            scalarField<R> ("l0", FieldKind::real, 0.96731f, &R::lowPass),
            scalarField<R> ("k0", FieldKind::toggle, 0.0f, &R::invert),
            slotField<R> ("c0", 0.5f, &R::rate),
            slotField<R> ("d0", 0.5f, &R::delay),
            slotField<R> ("e0", 0.5f, &R::depth),
            slotField<R> ("f0", 0.0f, &R::feedback),
            slotField<R> ("g0", 1.0f, &R::stereo),
            slotField<R> ("h0", 0.5f, &R::mix),
            scalarField<R> ("", FieldKind::display, 0.0f, &R::waveform),
        });
    }
};

// Three separate depth rows, c0 to e0, push the rate to f0, whereas Chorus has its rate at c0.
// Both filters keep the suffixes they have in Chorus, j0 and l0, but start at other values.
template <>
struct RecordTable<TriChorusParams>
{
    using R = TriChorusParams;
    static constexpr const char* prefix = "F_C1_";
    static constexpr const char* name = "TriChorus";
    static auto fields()
    {
        return withHeader<R> ({
            scalarField<R> ("j0", FieldKind::real, 0.234f, &R::highPass),
            scalarField<R> ("l0", FieldKind::real, 0.674f, &R::lowPass),
            slotField<R> ("c0", 0.5f, &R::leftDepth),
            slotField<R> ("d0", 0.5f, &R::centreDepth),
            slotField<R> ("e0", 0.5f, &R::rightDepth),
            slotField<R> ("f0", 0.5f, &R::rate),
            slotField<R> ("g0", 1.0f, &R::stereo),
            slotField<R> ("h0", 0.5f, &R::mix),
        });
    }
};

// The low-pass sits at k0 here, not at l0 as in the two chorus tables; in Chorus k0 is the invert
// toggle. Copying filter rows between these records would test the wrong property.
template <>
struct RecordTable<VibratoParams>
{
    using R = VibratoParams;
    static constexpr const char* prefix = "F_C2_";
    static constexpr const char* name = "Vibrato";
    static auto fields()
    {
        return withHeader<R> ({
            scalarField<R> ("j0", FieldKind::real, 0.1033f, &R::highPass),
            scalarField<R> ("k0", FieldKind::real, 0.96731f, &R::lowPass),
            slotField<R> ("c0", 0.5f, &R::rate),
            slotField<R> ("d0", 0.35f, &R::depth),
            slotField<R> ("e0", 0.0f, &R::stereo),
            slotField<R> ("f0", 0.5f, &R::gain),
        });
    }
};

// Mode has both a clamp and an open choice over 0 to 1. Those limits are literals, while the
// damaged-value test further down takes its upper bound from FlangerParams::numWaveforms, so
// adding a waveform means editing this row too.
template <>
struct RecordTable<FlangerParams>
{
    using R = FlangerParams;
    static constexpr const char* prefix = "F_C3_";
    static constexpr const char* name = "Flanger";
    static auto fields()
    {
        return sweepFields<R> (0.2f, 0.5f, {
            scalarField<R> ("i0", FieldKind::integer, 0.0f, &R::mode).clampedTo (0, 1).openChoice (0, 1),
            scalarField<R> ("j0", FieldKind::real, 0.0f, &R::highPass),
            slotField<R> ("d0", 0.25f, &R::delay),
            slotField<R> ("e0", 0.5f, &R::depth),
            slotField<R> ("f0", 0.6f, &R::feedback),
            slotField<R> ("g0", 0.3f, &R::stereo),
        });
    }
};

// Having no delay row, this record shifts the letters by one against Flanger: depth is d0 here and
// e0 there, feedback e0 here and f0 there. The freed g0 holds a gain.
template <>
struct RecordTable<BbpFlangerParams>
{
    using R = BbpFlangerParams;
    static constexpr const char* prefix = "F_C4_";
    static constexpr const char* name = "BbpFlanger";
    static auto fields()
    {
        return sweepFields<R> (0.2f, 0.5f, {
            scalarField<R> ("i0", FieldKind::integer, 0.0f, &R::mode).openChoice (0, 1),
            scalarField<R> ("j0", FieldKind::real, 0.0f, &R::highPass),
            slotField<R> ("d0", 0.5f, &R::depth),
            slotField<R> ("e0", 0.7f, &R::feedback),
            slotField<R> ("f0", 0.0f, &R::stereo),
            slotField<R> ("g0", 0.5f, &R::gain),
        });
    }
};

// Starts with a faster rate value and a full mix compared with the flangers. The stage choice at
// j0 takes five values, 0 to 4, where both flangers use j0 for a real-valued high-pass.
template <>
struct RecordTable<PhaserParams>
{
    using R = PhaserParams;
    static constexpr const char* prefix = "F_C5_";
    static constexpr const char* name = "Phaser";
    static auto fields()
    {
        return sweepFields<R> (0.4f, 1.0f, {
            scalarField<R> ("i0", FieldKind::integer, 0.0f, &R::mode).clampedTo (0, 1).openChoice (0, 1),
            scalarField<R> ("j0", FieldKind::integer, 0.0f, &R::stageChoice).clampedTo (0, 4).within (0, 4),
            slotField<R> ("d0", 0.481f, &R::centre),
            slotField<R> ("e0", 0.5f, &R::depth),
            slotField<R> ("f0", 0.4f, &R::feedback),
            slotField<R> ("g0", 0.1f, &R::stereo),
        });
    }
};

template <>
struct RecordTable<DualCombParams>
{
    using R = DualCombParams;
    static constexpr const char* prefix = "F_C6_";
    static constexpr const char* name = "DualComb";
    static auto fields()
    {
        // Suffixes need to be unique only under one prefix. Here i0 is a toggle, while in the
        // delay records it is the note kind and in the sweep records the mode.
        return withHeader<R> ({
            scalarField<R> ("i0", FieldKind::toggle, 0.0f, &R::longA),
            scalarField<R> ("j0", FieldKind::toggle, 0.0f, &R::longB),
            scalarField<R> ("k0", FieldKind::toggle, 0.0f, &R::crossFeedback),
            slotField<R> ("c0", 0.3f, &R::delayA),
            slotField<R> ("d0", 0.0f, &R::delayB),
            slotField<R> ("e0", 0.5f, &R::feedback),
            slotField<R> ("f0", 0.5f, &R::tone),
            slotField<R> ("g0", 0.5f, &R::gain),
            slotField<R> ("h0", 0.5f, &R::mix),
        });
    }
};

template <>
struct RecordTable<TrePanParams>
{
    using R = TrePanParams;
    static constexpr const char* prefix = "F_C7_";
    static constexpr const char* name = "TrePan";
    static auto fields()
    {
        // The free and the synced rate are separate members with separate properties, c0 and k0,
        // so storing one leaves the other alone. The synced one is a step from 0 to 8 starting at
        // 4, and sync starts on.
        return withHeader<R> ({
            scalarField<R> ("i0", FieldKind::toggle, 1.0f, &R::tempoSync),
            scalarField<R> ("j0", FieldKind::integer, 0.0f, &R::noteKind).within (0, 2),
            scalarField<R> ("h0", FieldKind::integer, 0.0f, &R::waveform).clampedTo (0, 3).openChoice (0, 3),
            slotField<R> ("c0", 0.5f, &R::rate),
            slotField<R> ("k0", 4.0f, &R::syncedRate).within (0, 8),
            slotField<R> ("d0", 1.0f, &R::depth),
            slotField<R> ("e0", 0.0f, &R::startPhase),
            slotField<R> ("g0", 0.0f, &R::shape),
            slotField<R> ("f0", 0.0f, &R::lrOffset),
            slotField<R> ("l0", 0.5f, &R::gain),
        });
    }
};

using DelayModRecordTypes = ::testing::Types<SmpDlParams, GrnDlParams, ResoDlParams, ModDlParams, MTapDlParams,
                                             FilterDlParams, ChorusParams, TriChorusParams, VibratoParams,
                                             FlangerParams, BbpFlangerParams, PhaserParams, DualCombParams,
                                             TrePanParams>;

// A table whose type is not in the list above still compiles but gets no run of the suite, so a
// new record needs both. The specialisations must stand before this line, since the suite uses
// them when it is instantiated.
INSTANTIATE_TYPED_TEST_SUITE_P (DelayMod, FxRecordFields, DelayModRecordTypes, FxRecordTypeNames);

//==============================================================================
// The delay engine base and the sweep engines read every record of their
// family through the shared part.
static_assert (std::is_base_of_v<DelayParamsBase, SmpDlParams> && std::is_base_of_v<DelayParamsBase, GrnDlParams>
               && std::is_base_of_v<DelayParamsBase, ResoDlParams> && std::is_base_of_v<DelayParamsBase, ModDlParams>
               && std::is_base_of_v<DelayParamsBase, MTapDlParams> && std::is_base_of_v<DelayParamsBase, FilterDlParams>);
// Fails the build, not a test run, if a record stops deriving from the sweep base. The member
// pointers in sweepFields rely on the same relation.
static_assert (std::is_base_of_v<SweepFxParams, FlangerParams> && std::is_base_of_v<SweepFxParams, BbpFlangerParams>
               && std::is_base_of_v<SweepFxParams, PhaserParams>);

// Choices that the engines use to pick one of their tables stay inside those
// tables whatever a damaged state or preset stores.
TEST (DelayModRecords, TableChoicesStayInRangeForDamagedValues)
{
    // One damaged-value check: which property to write, how to read the result, and the inclusive
    // bounds it must fall in. The reader takes all three record types so that cases for different
    // records fit in one vector and one loop.
    struct Case
    {
        const char* property;
        std::function<int (const FlangerParams&, const PhaserParams&, const TrePanParams&)> read;
        int low, high;
    };

    // Upper bounds come from the records' own counts, so they follow when a count changes. Being
    // inclusive, they need the minus one: a count of five stage choices allows 0 to 4.
    const std::vector<Case> cases {
        { "F_C3_i0", [] (auto& f, auto&, auto&) { return f.mode.get(); }, 0, FlangerParams::numWaveforms - 1 },
        { "F_C5_i0", [] (auto&, auto& p, auto&) { return p.mode.get(); }, 0, PhaserParams::numWaveforms - 1 },
        { "F_C5_j0", [] (auto&, auto& p, auto&) { return p.stageChoice.get(); }, 0, PhaserParams::numStageChoices - 1 },
        { "F_C7_h0", [] (auto&, auto&, auto& t) { return t.waveform.get(); }, 0, TrePanParams::numWaveforms - 1 },
    };

    constexpr auto inf = std::numeric_limits<float>::infinity();
    // Most of these have no int equivalent: 2147483648 is 2 to the 31st, one past the largest
    // 32-bit int, and converting such a float, an infinity or NaN to int is undefined in C++. The
    // record must therefore limit the value before it converts. The 99 converts without trouble
    // but lies outside the ranges.
    const float damaged[] { 1.0e30f, -1.0e30f, inf, -inf, std::numeric_limits<float>::quiet_NaN(), 2147483648.0f, 99.0f };

    for (const auto& c : cases)
    {
        for (const auto value : damaged)
        {
            // Built anew for each value, so a good result left by an earlier write can't hide a
            // bad one.
            FlangerParams flanger;
            PhaserParams phaser;
            TrePanParams trePan;
            // The property is offered to all three records to avoid a branch per case. The case's
            // reader then looks at one of them, the record that owns the prefix, so the other two
            // calls do not affect the outcome.
            flanger.applyProperty (c.property, value);
            phaser.applyProperty (c.property, value);
            trePan.applyProperty (c.property, value);

            const auto stored = c.read (flanger, phaser, trePan);
            // Checks the range and not a particular result: clamping to an end and keeping the
            // initial 0 both pass. With four cases and seven values this pair runs 28 times, hence
            // the property and value in the message.
            EXPECT_GE (stored, c.low) << c.property << " = " << value;
            EXPECT_LE (stored, c.high) << c.property << " = " << value;
        }
    }
}

// Phaser stage choice 4 is the largest chain (12 stages); the top of the
// panel's range must survive the clamp unchanged.
TEST (DelayModRecords, ValidChoicesAreKeptUnchanged)
{
    // The records are reused across the loops, so each write must replace the choice before it.
    // Choice 0 equals the initial value; it is the later steps that prove the write took effect.
    PhaserParams phaser;
    TrePanParams trePan;

    for (int choice = 0; choice < PhaserParams::numStageChoices; ++choice)
    {
        // The added 0.7 shows that the fraction is cut and not rounded: 3.7 must read back as 3,
        // where rounding would give 4. At the top, 4.7 lies above the last choice and must still
        // give 4.
        phaser.applyProperty ("F_C5_j0", static_cast<float> (choice) + 0.7f);
        EXPECT_EQ (phaser.stageChoice.get(), choice);
    }

    for (int wave = 0; wave < TrePanParams::numWaveforms; ++wave)
    {
        // Whole numbers this time, from 0 to the last waveform, so a clamp set one too low would
        // turn the final wave into its neighbour and fail here.
        trePan.applyProperty ("F_C7_h0", static_cast<float> (wave));
        EXPECT_EQ (trePan.waveform.get(), wave);
    }
}
