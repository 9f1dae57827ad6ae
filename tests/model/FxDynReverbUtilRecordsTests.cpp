/*
 * Lists the expected properties of the shifter, dynamics, reverb, utility and trigger records and
 * runs the shared FxRecordFields suite over them. Each RecordTable specialisation gives a prefix,
 * a name and a function that builds its rows afresh on a call; the type list at the end decides
 * which tables are tested. Records with a common set of rows get them from a helper template, one
 * for the reverbs and one for the reverse and repeat pair. Slot rows here are written with a bare
 * letter and scalar rows with the letter and a 0, and a new row should keep to that.
 */
#include "FxRecordFieldTable.h"

#include "model/FxDynamicsRecords.h"
#include "model/FxReverbRecords.h"
#include "model/FxShifterRecords.h"
#include "model/FxTriggerRecords.h"
#include "model/FxUtilityRecords.h"

// Field tables of the shifter, dynamics, reverb, utility and trigger records:
// suffix, kind, initial value.

template <>
struct RecordTable<PchShifterParams>
{
    using R = PchShifterParams;
    static constexpr const char* prefix = "F_F0_";
    static constexpr const char* name = "PchShifterParams";

    static std::vector<RecordField<R>> fields()
    {
        // Tune is a stepped value from -12 to 12 that starts at 0, the middle of its range. The
        // 0.5 of fine is likewise a midpoint, but on a scale of fractions.
        return withHeader<R> ({ slotField<R> ("c", 0.0f, &R::tune).within (-12, 12),
                                slotField<R> ("d", 0.5f, &R::fine),
                                slotField<R> ("e", 0.5f, &R::grainSize),
                                slotField<R> ("f", 1.0f, &R::mix) });
    }
};

// The rows do not run in letter order: sideband is g and mix is f. Go by the suffix, not by the
// position, when comparing this table with the record.
template <>
struct RecordTable<FreqShifterParams>
{
    using R = FreqShifterParams;
    static constexpr const char* prefix = "F_F1_";
    static constexpr const char* name = "FreqShifterParams";

    static std::vector<RecordField<R>> fields()
    {
        return withHeader<R> ({ slotField<R> ("c", 0.5f, &R::freq),
                                slotField<R> ("d", 0.5f, &R::fine),
                                slotField<R> ("e", 0.0f, &R::lrOffset),
                                slotField<R> ("g", 1.0f, &R::sideband),
                                slotField<R> ("f", 1.0f, &R::mix) });
    }
};

// Attack and release are scalar real rows, g0 and h0, while the other continuous settings are
// slots. Turning one into a slot row would mean changing the helper, the suffix form and the
// member together.
template <>
struct RecordTable<CompParams>
{
    using R = CompParams;
    static constexpr const char* prefix = "F_G0_";
    static constexpr const char* name = "CompParams";

    static std::vector<RecordField<R>> fields()
    {
        return withHeader<R> ({ scalarField<R> ("i0", FieldKind::toggle, 0.0f, &R::autoMakeup),
                                slotField<R> ("c", 0.8728f, &R::threshold),
                                slotField<R> ("d", 0.552f, &R::ratio),
                                slotField<R> ("e", 0.5f, &R::outGain),
                                slotField<R> ("f", 1.0f, &R::mix),
                                scalarField<R> ("g0", FieldKind::real, 0.15f, &R::attack),
                                scalarField<R> ("h0", FieldKind::real, 0.43f, &R::release) });
    }
};

// Attack and release are scalars as in the compressor, but at e0 and f0. There, the letters e and
// f belong to the output gain and the mix, so rows can't be copied across unchanged.
template <>
struct RecordTable<GateParams>
{
    using R = GateParams;
    static constexpr const char* prefix = "F_G1_";
    static constexpr const char* name = "GateParams";

    static std::vector<RecordField<R>> fields()
    {
        return withHeader<R> ({ slotField<R> ("c", 0.5f, &R::threshold),
                                slotField<R> ("d", 0.5f, &R::ratio),
                                scalarField<R> ("e0", FieldKind::real, 0.03f, &R::attack),
                                scalarField<R> ("f0", FieldKind::real, 0.5f, &R::release) });
    }
};

// Attack is a slot here, unlike in the compressor and the gate. The same member name in two
// records says nothing about its kind.
template <>
struct RecordTable<EnvShaperParams>
{
    using R = EnvShaperParams;
    static constexpr const char* prefix = "F_G2_";
    static constexpr const char* name = "EnvShaperParams";

    static std::vector<RecordField<R>> fields()
    {
        return withHeader<R> ({ slotField<R> ("c", 0.5f, &R::attack),
                                slotField<R> ("d", 0.5f, &R::sustain),
                                slotField<R> ("e", 1.0f, &R::mix) });
    }
};

// The limiter's letters are not in knob order: d is the input gain, e the release.
template <>
struct RecordTable<LimiterParams>
{
    using R = LimiterParams;
    static constexpr const char* prefix = "F_G3_";
    static constexpr const char* name = "LimiterParams";

    static std::vector<RecordField<R>> fields()
    {
        // Release is a slot in this record, where the compressor and the gate hold it as a scalar.
        // Swapping the last two suffixes would be easy to overlook, since both rows start at 0.5.
        return withHeader<R> ({ slotField<R> ("c", 0.96138f, &R::threshold),
                                slotField<R> ("e", 0.5f, &R::release),
                                slotField<R> ("d", 0.5f, &R::inGain) });
    }
};

// Builds the rows that the three reverb records share, then adds the record's own. The member
// pointers are taken through R itself, so a type fits as soon as it has members of these names.
// The own list has no default and must be passed even when empty.
template <typename R>
std::vector<RecordField<R>> reverbBaseFields (std::vector<RecordField<R>> own)
{
    // These nine rows use the letters c to i, k and l. The records that add more begin at m, which
    // keeps the suffixes apart, as nothing here checks for duplicates.
    auto fields = withHeader<R> ({ slotField<R> ("c", 0.0f, &R::preDelay),
                                   slotField<R> ("d", 0.5f, &R::hiDamp),
                                   slotField<R> ("e", 0.5f, &R::gain),
                                   slotField<R> ("f", 0.0f, &R::highPass),
                                   slotField<R> ("g", 1.0f, &R::lowPass),
                                   slotField<R> ("h", 0.3f, &R::mix),
                                   slotField<R> ("i", 0.35f, &R::decay),
                                   scalarField<R> ("k0", FieldKind::real, 0.0f, &R::duckAmount),
                                   scalarField<R> ("l0", FieldKind::real, 0.5f, &R::duckRelease) });
    // Own rows go to the end, so ModVerb has 9 + 3 = 12 and TremVerb 9 + 6 = 15, besides what
    // withHeader contributes.
    fields.insert (fields.end(), own.begin(), own.end());
    return fields;
}

template <>
struct RecordTable<ReverbParams>
{
    using R = ReverbParams;
    static constexpr const char* prefix = "F_H0_";
    static constexpr const char* name = "ReverbParams";

    // The empty braces become an empty own list, which leaves the shared reverb rows as the whole
    // table.
    static std::vector<RecordField<R>> fields() { return reverbBaseFields<R> ({}); }
};

template <>
struct RecordTable<ModVerbParams>
{
    using R = ModVerbParams;
    static constexpr const char* prefix = "F_H1_";
    static constexpr const char* name = "ModVerbParams";

    static std::vector<RecordField<R>> fields()
    {
        // The position is an open choice between two values, 0 and 1. TremVerb stores its position
        // under the same suffix but with three values, so the two rows stay out of the shared
        // list.
        return reverbBaseFields<R> ({ scalarField<R> ("m0", FieldKind::integer, 0.0f, &R::modPosition)
                                          .openChoice (0, 1),
                                      slotField<R> ("n", 0.3f, &R::modRate),
                                      slotField<R> ("o", 0.3f, &R::modDepth) });
    }
};

// Adds tempo sync to the reverb rows. The suffixes n and o are again a rate and a depth, but they
// start at 0.5 where ModVerb's start at 0.3.
template <>
struct RecordTable<TremVerbParams>
{
    using R = TremVerbParams;
    static constexpr const char* prefix = "F_H2_";
    static constexpr const char* name = "TremVerbParams";

    static std::vector<RecordField<R>> fields()
    {
        // Free rate and synced rate are separate slots, n and p. The synced one counts steps from
        // 0 to 8 and starts at 4, so 4.0 is a step number and not an overscaled fraction.
        return reverbBaseFields<R> ({ scalarField<R> ("m0", FieldKind::integer, 0.0f, &R::tremPosition)
                                          .openChoice (0, 2),
                                      scalarField<R> ("q0", FieldKind::toggle, 0.0f, &R::sync),
                                      scalarField<R> ("r0", FieldKind::integer, 0.0f, &R::noteKind).within (0, 2),
                                      slotField<R> ("p", 4.0f, &R::syncedRate).within (0, 8),
                                      slotField<R> ("n", 0.5f, &R::rate),
                                      slotField<R> ("o", 0.5f, &R::depth) });
    }
};

template <>
struct RecordTable<UtilParams>
{
    using R = UtilParams;
    static constexpr const char* prefix = "F_I0_";
    static constexpr const char* name = "UtilParams";

    static std::vector<RecordField<R>> fields()
    {
        // The three rows share a start of 0.5, so a mix-up between their members would not show in
        // the initial values; the suffixes are what tell them apart.
        return withHeader<R> ({ slotField<R> ("c", 0.5f, &R::gain),
                                slotField<R> ("d", 0.5f, &R::pan),
                                slotField<R> ("e", 0.5f, &R::width) });
    }
};

template <>
struct RecordTable<HaasParams>
{
    using R = HaasParams;
    static constexpr const char* prefix = "F_I1_";
    static constexpr const char* name = "HaasParams";

    // A table may hold a single row; the inner braces still make it a list, which is the form
    // withHeader is given throughout.
    static std::vector<RecordField<R>> fields() { return withHeader<R> ({ slotField<R> ("c", 0.5f, &R::delay) }); }
};

template <>
struct RecordTable<BassMonoParams>
{
    using R = BassMonoParams;
    static constexpr const char* prefix = "F_I2_";
    static constexpr const char* name = "BassMonoParams";

    static std::vector<RecordField<R>> fields()
    {
        // Both rows are slots starting at 0.5, and neither has a stepped range.
        return withHeader<R> ({ slotField<R> ("c", 0.5f, &R::freq),
                                slotField<R> ("d", 0.5f, &R::bassGain) });
    }
};

// No track: a bare "0" and the panel's zoom "d0" fall under the unlisted suffixes.
template <>
struct RecordTable<ScopeParams>
{
    using R = ScopeParams;
    static constexpr const char* prefix = "F_I3_";
    static constexpr const char* name = "ScopeParams";

    // The return type is spelled out because the body returns a bare braced list, from which an
    // auto return type could not be deduced.
    static std::vector<RecordField<R>> fields()
    {
        // Does not go through withHeader, so the power row has to be written out by hand: suffix
        // a0, kind power, starting at 1. With the source choice that makes two rows in the whole
        // table.
        return { scalarField<R> ("a0", FieldKind::power, 1.0f, &R::power),
                 scalarField<R> ("c0", FieldKind::integer, 0.0f, &R::source).openChoice (0, 1) };
    }
};

template <>
struct RecordTable<TapeStopParams>
{
    using R = TapeStopParams;
    static constexpr const char* prefix = "F_J0_";
    static constexpr const char* name = "TapeStopParams";

    static std::vector<RecordField<R>> fields()
    {
        // Time and synced time are separate slots, so a change of the sync toggle need not
        // overwrite either. The synced one takes steps 0 to 8 starting at 4. Engaged starts at 0,
        // so a new record is not stopping the sound.
        return withHeader<R> ({ scalarField<R> ("f0", FieldKind::toggle, 0.0f, &R::sync),
                                slotField<R> ("c", 0.5f, &R::time),
                                slotField<R> ("d", 4.0f, &R::syncedTime).within (0, 8),
                                slotField<R> ("e", 0.0f, &R::engaged),
                                scalarField<R> ("g0", FieldKind::integer, 0.0f, &R::noteKind).within (0, 2) });
    }
};

// Gives Reverse and Repeat one identical table. There is no parameter for differences, so if one
// of them gets another starting value or an extra row, this needs an argument, as reverbBaseFields
// has for its own rows.
template <typename R>
std::vector<RecordField<R>> reverseFields()
{
    // The synced duration has ten steps, 0 to 9, starting at 2; the similar row of TapeStop has
    // nine, 0 to 8, starting at 4. Low-pass starts at 1 and high-pass at 0, so swapping these two
    // members would show in the initial values.
    return withHeader<R> ({ scalarField<R> ("f0", FieldKind::toggle, 0.0f, &R::sync),
                            slotField<R> ("c", 0.4f, &R::duration),
                            slotField<R> ("d", 2.0f, &R::syncedDuration).within (0, 9),
                            scalarField<R> ("g0", FieldKind::integer, 0.0f, &R::noteKind).within (0, 2),
                            slotField<R> ("e", 0.0f, &R::engaged),
                            slotField<R> ("h", 0.5f, &R::playSpeed),
                            slotField<R> ("i", 0.5f, &R::volume),
                            slotField<R> ("j", 1.0f, &R::mix),
                            slotField<R> ("m", 0.5f, &R::pan),
                            scalarField<R> ("k0", FieldKind::real, 1.0f, &R::lowPass),
                            scalarField<R> ("l0", FieldKind::real, 0.0f, &R::highPass) });
}

template <>
struct RecordTable<ReverseParams>
{
    using R = ReverseParams;
    // Reverse and Repeat have the same rows, so apart from the record type the prefix is what
    // distinguishes their properties. It must stay different from the F_J2_ of Repeat.
    static constexpr const char* prefix = "F_J1_";
    static constexpr const char* name = "ReverseParams";

    static std::vector<RecordField<R>> fields() { return reverseFields<R>(); }
};

template <>
struct RecordTable<RepeatParams>
{
    using R = RepeatParams;
    static constexpr const char* prefix = "F_J2_";
    static constexpr const char* name = "RepeatParams";

    // Calls the same template with another R, so the rows are equal in suffix, kind and start but
    // point at the members of RepeatParams.
    static std::vector<RecordField<R>> fields() { return reverseFields<R>(); }
};

template <>
struct RecordTable<EnvTrigParams>
{
    using R = EnvTrigParams;
    static constexpr const char* prefix = "F_J3_";
    static constexpr const char* name = "EnvTrigParams";

    static std::vector<RecordField<R>> fields()
    {
        // The trigger is listed first although its letter is g. It is a slot like the other six
        // rows, not a toggle, even though it starts at 0 as a switch would.
        return withHeader<R> ({ slotField<R> ("g", 0.0f, &R::trigger),
                                slotField<R> ("c", 0.0f, &R::attack),
                                slotField<R> ("d", 0.25f, &R::hold),
                                slotField<R> ("e", 0.5f, &R::decay),
                                slotField<R> ("f", 1.0f, &R::mix),
                                slotField<R> ("h", 0.5f, &R::shape),
                                slotField<R> ("i", 1.0f, &R::level) });
    }
};

using DynReverbUtilRecordTypes = ::testing::Types<PchShifterParams, FreqShifterParams, CompParams, GateParams,
                                                  EnvShaperParams, LimiterParams, ReverbParams, ModVerbParams,
                                                  TremVerbParams, UtilParams, HaasParams, BassMonoParams, ScopeParams,
                                                  TapeStopParams, ReverseParams, RepeatParams, EnvTrigParams>;

// Runs the suite for the 17 listed types. The first argument is the instance name that sets these
// runs apart from those of the other record groups in the test output, so it should stay unique.
INSTANTIATE_TYPED_TEST_SUITE_P (DynReverbUtil, FxRecordFields, DynReverbUtilRecordTypes, FxRecordTypeNames);
