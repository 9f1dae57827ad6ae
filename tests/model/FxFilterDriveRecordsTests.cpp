/*
 * Describes the expected properties of the filter and drive records as tables and runs the shared
 * FxRecordFields suite over the listed types. A table gives a prefix and builds rows of suffix,
 * kind, initial value and member; the rows also carry stepped ranges, choices and clamps where a
 * field has them. Some drive records include display fields next to the stored ones. A separate
 * test then writes damaged voice sizes to the vowel record through applyProperty and checks the
 * exact index that results.
 */
#include "FxRecordFieldTable.h"

#include "model/FxDriveRecords.h"
#include "model/FxFilterRecords.h"

#include <limits>

// Field tables of the filter and drive records: suffix, kind, initial value.

template <>
struct RecordTable<BiquadParams>
{
    using R = BiquadParams;
    static constexpr const char* prefix = "F_D0_";
    static constexpr const char* name = "BiquadParams";

    static std::vector<RecordField<R>> fields()
    {
        // The shape is an open choice from 0 to 6, which makes seven shapes. Cutoff starts at 1
        // and q at 0, while the gain starts at its middle value, 0.5.
        return withHeader<R> ({ scalarField<R> ("f0", FieldKind::integer, 0.0f, &R::filterShape).openChoice (0, 6),
                                slotField<R> ("c", 1.0f, &R::cutoff),
                                slotField<R> ("d", 0.0f, &R::q),
                                slotField<R> ("e", 0.5f, &R::gain) });
    }
};

template <>
struct RecordTable<LadderParams>
{
    using R = LadderParams;
    static constexpr const char* prefix = "F_D1_";
    static constexpr const char* name = "LadderParams";

    static std::vector<RecordField<R>> fields()
    {
        // The two mode rows differ in form: mode is a range of 0 to 2, secondMode an open choice
        // whose bounds are both 0, so a single value is listed for it. Widening either one means
        // changing its bounds here.
        return withHeader<R> ({ scalarField<R> ("f0", FieldKind::integer, 0.0f, &R::mode).within (0, 2),
                                scalarField<R> ("g0", FieldKind::integer, 0.0f, &R::secondMode).openChoice (0, 0),
                                scalarField<R> ("h0", FieldKind::real, 0.3f, &R::smooth),
                                slotField<R> ("c", 1.0f, &R::cutoff),
                                slotField<R> ("d", 0.0f, &R::resonance),
                                slotField<R> ("e", 0.0f, &R::drive) });
    }
};

// The letters pair up by band. Frequencies are c, d and e for low, mid and high, and the matching
// gains lie three letters on at f, g and h. The rows themselves run from high to low, so read the
// suffix before editing.
template <>
struct RecordTable<ThreeBandEqParams>
{
    using R = ThreeBandEqParams;
    static constexpr const char* prefix = "F_D2_";
    static constexpr const char* name = "ThreeBandEqParams";

    static std::vector<RecordField<R>> fields()
    {
        return withHeader<R> ({ scalarField<R> ("i0", FieldKind::real, 0.0f, &R::highPass),
                                scalarField<R> ("j0", FieldKind::real, 1.0f, &R::lowPass),
                                slotField<R> ("e", 0.5f, &R::highFreq),
                                slotField<R> ("h", 0.5f, &R::highGain),
                                slotField<R> ("d", 0.5f, &R::midFreq),
                                slotField<R> ("g", 0.5f, &R::midGain),
                                slotField<R> ("c", 0.5f, &R::lowFreq),
                                slotField<R> ("f", 0.5f, &R::lowGain) });
    }
};

// Combines a directly chosen vowel with a morph between three others. The morph slot is l, since g
// to k are taken by the scalar rows.
template <>
struct RecordTable<VowelParams>
{
    using R = VowelParams;
    static constexpr const char* prefix = "F_D3_";
    static constexpr const char* name = "VowelParams";

    static std::vector<RecordField<R>> fields()
    {
        // Voice size has a clamp as well as an open choice because it is used as a table index;
        // the test at the end covers the clamp. The vowel rows share the range 0 to 4, and the
        // three morph vowels start at 0, 1 and 3, skipping 2, so they are not simply counted up.
        return withHeader<R> ({ scalarField<R> ("g0", FieldKind::toggle, 0.0f, &R::morphOn),
                                scalarField<R> ("h0", FieldKind::integer, 0.0f, &R::voiceSize)
                                    .clampedTo (0, 2)
                                    .openChoice (0, 2),
                                slotField<R> ("c", 0.0f, &R::vowel).within (0, 4),
                                slotField<R> ("d", 0.5f, &R::smooth),
                                slotField<R> ("e", 0.5f, &R::gain),
                                slotField<R> ("f", 1.0f, &R::mix),
                                slotField<R> ("l", 0.0f, &R::morph),
                                scalarField<R> ("i0", FieldKind::integer, 0.0f, &R::morphVowelA).within (0, 4),
                                scalarField<R> ("j0", FieldKind::integer, 1.0f, &R::morphVowelB).within (0, 4),
                                scalarField<R> ("k0", FieldKind::integer, 3.0f, &R::morphVowelC).within (0, 4) });
    }
};

// The high-pass is f0 and the low-pass g0, starting at 0 and 1. The equaliser above has the same
// pair at i0 and j0, so the suffixes can't be carried over.
template <>
struct RecordTable<TiltEqParams>
{
    using R = TiltEqParams;
    static constexpr const char* prefix = "F_D4_";
    static constexpr const char* name = "TiltEqParams";

    static std::vector<RecordField<R>> fields()
    {
        return withHeader<R> ({ scalarField<R> ("f0", FieldKind::real, 0.0f, &R::highPass),
                                scalarField<R> ("g0", FieldKind::real, 1.0f, &R::lowPass),
                                slotField<R> ("c", 0.5f, &R::centre),
                                slotField<R> ("d", 0.5f, &R::tilt),
                                slotField<R> ("e", 0.5f, &R::q) });
    }
};

// Holds readout values for display beside the stored settings. They are part of the record and so
// are listed here, with kinds that keep them apart from the slots.
template <>
struct RecordTable<LofiParams>
{
    using R = LofiParams;
    static constexpr const char* prefix = "F_E0_";
    static constexpr const char* name = "LofiParams";

    static std::vector<RecordField<R>> fields()
    {
        // The two readouts start at 44100 and 65535, plain numbers and not fractions like the slot
        // rows. A float holds both exactly, so their initial values lose nothing to rounding. The
        // readoutChanged flag starts out true.
        return withHeader<R> ({ scalarField<R> ("i0", FieldKind::integer, 0.0f, &R::mode).openChoice (0, 2),
                                scalarField<R> ("g0", FieldKind::real, 0.0f, &R::highPass),
                                scalarField<R> ("h0", FieldKind::real, 1.0f, &R::lowPass),
                                slotField<R> ("c", 1.0f, &R::sampleRate),
                                slotField<R> ("d", 1.0f, &R::bitDepth),
                                slotField<R> ("e", 1.0f, &R::quality),
                                slotField<R> ("f", 1.0f, &R::mix),
                                displayFlag<R> (true, &R::readoutChanged),
                                scalarField<R> ("", FieldKind::display, 44100.0f, &R::readoutSampleRate),
                                scalarField<R> ("", FieldKind::display, 65535.0f, &R::readoutBitValue) });
    }
};

template <>
struct RecordTable<ClipperParams>
{
    using R = ClipperParams;
    static constexpr const char* prefix = "F_E1_";
    static constexpr const char* name = "ClipperParams";

    static std::vector<RecordField<R>> fields()
    {
        // Mode sits at h0 because f0 and g0 are the filters. It has four values, 0 to 3, one more
        // than the modes of Lofi, OdDist and PulseMod.
        return withHeader<R> ({ scalarField<R> ("h0", FieldKind::integer, 0.0f, &R::mode).openChoice (0, 3),
                                scalarField<R> ("f0", FieldKind::real, 0.0f, &R::highPass),
                                scalarField<R> ("g0", FieldKind::real, 1.0f, &R::lowPass),
                                slotField<R> ("c", 0.0f, &R::drive),
                                slotField<R> ("d", 0.5f, &R::gain),
                                slotField<R> ("e", 1.0f, &R::mix) });
    }
};

// Here f0 is the mode, though in Clipper and Wavefolder it is the high-pass. The three band gains
// are scalar real rows, while the drive and the overall gain are slots.
template <>
struct RecordTable<OdDistParams>
{
    using R = OdDistParams;
    static constexpr const char* prefix = "F_E2_";
    static constexpr const char* name = "OdDistParams";

    static std::vector<RecordField<R>> fields()
    {
        return withHeader<R> ({ scalarField<R> ("f0", FieldKind::integer, 0.0f, &R::mode).openChoice (0, 2),
                                scalarField<R> ("j0", FieldKind::real, 0.5f, &R::lowGain),
                                scalarField<R> ("k0", FieldKind::real, 0.5f, &R::midGain),
                                scalarField<R> ("l0", FieldKind::real, 0.5f, &R::highGain),
                                slotField<R> ("c", 0.0f, &R::drive),
                                slotField<R> ("d", 0.5f, &R::gain),
                                slotField<R> ("e", 1.0f, &R::mix) });
    }
};

template <>
struct RecordTable<WavefolderParams>
{
    using R = WavefolderParams;
    static constexpr const char* prefix = "F_E3_";
    static constexpr const char* name = "WavefolderParams";

    static std::vector<RecordField<R>> fields()
    {
        // Has no mode row. The first entry is a display value, not a setting; the remaining rows
        // match those of Clipper in suffix and start, apart from its mode.
        return withHeader<R> ({ scalarField<R> ("", FieldKind::display, 0.0f, &R::foldDisplay),
                                scalarField<R> ("f0", FieldKind::real, 0.0f, &R::highPass),
                                scalarField<R> ("g0", FieldKind::real, 1.0f, &R::lowPass),
                                slotField<R> ("c", 0.0f, &R::drive),
                                slotField<R> ("d", 0.5f, &R::gain),
                                slotField<R> ("e", 1.0f, &R::mix) });
    }
};

template <>
struct RecordTable<PulseModParams>
{
    using R = PulseModParams;
    static constexpr const char* prefix = "F_E4_";
    static constexpr const char* name = "PulseModParams";

    static std::vector<RecordField<R>> fields()
    {
        // Mix is g here, one letter later than usual for the drive records with a gain, because
        // the pulse settings take c to e and the gain moves to f.
        return withHeader<R> ({ scalarField<R> ("i0", FieldKind::integer, 0.0f, &R::mode).openChoice (0, 2),
                                scalarField<R> ("j0", FieldKind::real, 0.0f, &R::highPass),
                                scalarField<R> ("k0", FieldKind::real, 1.0f, &R::lowPass),
                                slotField<R> ("c", 0.5f, &R::pulseWidth),
                                slotField<R> ("d", 0.5f, &R::train),
                                slotField<R> ("e", 0.8f, &R::amp),
                                slotField<R> ("f", 0.5f, &R::gain),
                                slotField<R> ("g", 1.0f, &R::mix) });
    }
};

template <>
struct RecordTable<RingModParams>
{
    using R = RingModParams;
    static constexpr const char* prefix = "F_E5_";
    static constexpr const char* name = "RingModParams";

    static std::vector<RecordField<R>> fields()
    {
        // Mix starts at 0.5, whereas the other drive records here start at 1. The table consists
        // of slot rows alone, with no mode or filter rows.
        return withHeader<R> ({ slotField<R> ("c", 0.3f, &R::freq),
                                slotField<R> ("d", 0.5f, &R::lrOffset),
                                slotField<R> ("e", 0.5f, &R::mix) });
    }
};

using FilterDriveRecordTypes = ::testing::Types<BiquadParams, LadderParams, ThreeBandEqParams, VowelParams, TiltEqParams,
                                                LofiParams, ClipperParams, OdDistParams, WavefolderParams, PulseModParams,
                                                RingModParams>;

// Covers the 11 types listed above. Removing a type from that list drops its checks without any
// build error, so the list and the tables should be changed together.
INSTANTIATE_TYPED_TEST_SUITE_P (FilterDrive, FxRecordFields, FilterDriveRecordTypes, FxRecordTypeNames);

//==============================================================================
// The formant filter looks its voice size up in a table of three columns, so a
// damaged state must not carry an index past them into the engine.
TEST (FxFilterRecords, VowelVoiceSizeStaysInsideTheFormantTable)
{
    // Expected results are exact, not merely in range, so the table also fixes which end a bad
    // value lands on. The values just around the limits matter most: 2.99 stays 2 by losing its
    // fraction, and 3.0 is the first that has to be pulled back.
    const struct
    {
        // The raw float as a state could hold it, before any cut or clamp. Values such as 1.0e12
        // exceed the int range, so they must be limited before conversion. NaN compares false with
        // everything, so a simple pair of bound checks would let it through; it must end as 0.
        float stored;
        // The column index after the write. For -0.9 the result is 0 even without a clamp, since
        // cutting the fraction goes towards zero; -1.0 needs the clamp.
        int expected;
    } cases[] = {
        { 0.0f, 0 }, { 1.0f, 1 }, { 2.0f, 2 }, { 2.99f, 2 }, { 3.0f, 2 }, { 250.0f, 2 }, { 1.0e12f, 2 },
        { -0.9f, 0 }, { -1.0f, 0 }, { -1.0e12f, 0 }, { std::numeric_limits<float>::quiet_NaN(), 0 },
    };

    for (const auto& c : cases)
    {
        // A new record per case keeps one stored value from influencing the next.
        VowelParams record;
        // Starts from 1 because a new record already holds 0. Without this, the cases that expect
        // 0 would pass even if applyProperty ignored the value; with it, an ignored write fails in
        // every case but the one that stores 1.0.
        record.voiceSize = 1;
        record.applyProperty ("F_D3_h0", c.stored);
        // The message adds the stored number, since several cases share an expected result and the
        // index alone would not tell which one failed.
        EXPECT_EQ (record.voiceSize.get(), c.expected) << "stored " << c.stored;
    }
}
