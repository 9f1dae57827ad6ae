// Every spelling the stored states use, read into area, form, unit, letter and digit.
#include "model/StoredName.h"

#include <gtest/gtest.h>

namespace
{
    using Area = StoredName::Area;
    using Form = StoredName::Form;

    struct Case
    {
        Area area;
        const char* name;
        Form form;
        juce::juce_wchar kind;
        int unit;
        juce::juce_wchar letter;
        int digit;
        bool exact;
    };

    void expectReads (const Case& c)
    {
        const auto name = StoredName::read (c.area, juce::String::fromUTF8 (c.name));
        const auto where = juce::String (c.name).quoted().toStdString();

        EXPECT_EQ (name.area, c.area) << where;
        EXPECT_EQ (name.form, c.form) << where;
        EXPECT_EQ (name.kind, c.kind) << where;
        EXPECT_EQ (name.unit, c.unit) << where;
        EXPECT_EQ (name.letter, c.letter) << where;
        EXPECT_EQ (name.digit, c.digit) << where;
        EXPECT_EQ (name.exact, c.exact) << where;
    }
} // namespace

// The handlers read the characters at their places whatever the rest holds;
// the form says whether the load keeps the name.
TEST (StoredName, RackNamesReadFamilyUnitLetterAndDigit)
{
    constexpr auto fx = Area::effectRack;
    constexpr auto mod = Area::modulationRack;
    constexpr auto unitProperty = Form::unitProperty;
    constexpr auto other = Form::other;

    const Case cases[] = {
        { fx, "F_B0_c0", unitProperty, 'B', 0, 'c', 0, true },
        { fx, "F_C5_d2", unitProperty, 'C', 5, 'd', 2, true },
        { fx, "F_E5_0", unitProperty, 'E', 5, '0', 0, true },  // the bare track
        { fx, "F_CX_c0", unitProperty, 'C', 0, 'c', 0, true }, // a damaged unit digit reads 0 and is kept
        { fx, "F_Z0_b0", unitProperty, 'Z', 0, 'b', 0, true }, // the rack's own order
        { fx, "F_C0_c12", other, 'C', 0, 'c', 2, false },      // the last character is the digit
        { fx, "F_C0_cx", other, 'C', 0, 'c', 0, false },       // a non-digit reads 0
        { fx, "F_C0_1", other, 'C', 0, '1', 1, false },        // a bare suffix other than the track
        { fx, "X_C0_c0", other, 'C', 0, 'c', 0, false },       // another prefix: still read by position
        { fx, "F_C0", other, 'C', 0, 0, 0, false },            // short names read missing characters as 0
        { fx, "", other, 0, 0, 0, 0, false },
        { mod, "M_A3_k2", unitProperty, 'A', 3, 'k', 2, true },
        { mod, "M_J3_d4", unitProperty, 'J', 3, 'd', 4, true },
        { mod, "M_H0_0", unitProperty, 'H', 0, '0', 0, true },
        { mod, "M_Z0_a0", unitProperty, 'Z', 0, 'a', 0, true },
        { mod, "M_Z7_a0", unitProperty, 'Z', 7, 'a', 0, true }, // the rack's switches take any unit character
        { mod, "M_Ex_k2", other, 'E', 0, 'k', 2, false },       // a unit's must be a digit to be kept
        { mod, "M_K0_a0", other, 'K', 0, 'a', 0, false },       // no modulator kind
        { mod, "M_E2_b19", other, 'E', 2, 'b', 9, false },
        { mod, "M_A", other, 'A', 0, 0, 0, false },
        { mod, "F_A0_a0", other, 'A', 0, 'a', 0, false }, // an effect's name in the modulation rack
        { fx, "M_C0_a0", other, 'C', 0, 'a', 0, false },  // and the other way round
    };

    for (const auto& c : cases)
        expectReads (c);
}

// The filter section's unit in the effect rack has three spellings: its
// track "A0_0", its settings "A0_a0" and its panel's header under its
// tree's prefix "M_A0_z0"; a bare track under that prefix is none of them.
TEST (StoredName, TheFilterSectionsUnitIsReadInEachOfItsSpellings)
{
    constexpr auto fx = Area::effectRack;
    constexpr auto filterUnit = Form::filterUnit;
    constexpr auto other = Form::other;

    const Case cases[] = {
        { fx, "A0_0", filterUnit, '_', 0, '0', 0, true },    { fx, "A0_a0", filterUnit, '_', 0, 'a', 0, true },
        { fx, "A0_z1", filterUnit, '_', 0, 'z', 1, true },   { fx, "M_A0_z0", filterUnit, 'A', 0, 'z', 0, true },
        { fx, "M_A0_b0", filterUnit, 'A', 0, 'b', 0, true }, { fx, "M_A0_0", other, 'A', 0, '0', 0, false },
        { fx, "A0_a", other, '_', 0, 0, 0, false },          { fx, "A0_00", other, '_', 0, 0, 0, false },
        { fx, "A1_0", other, '_', 0, 0, 0, false },          { fx, "M_A1_z0", other, 'A', 1, 'z', 0, false },
    };

    for (const auto& c : cases)
        expectReads (c);

    EXPECT_TRUE (StoredName::read (fx, "A0_0").isFilterUnitTrack());
    EXPECT_FALSE (StoredName::read (fx, "A0_a0").isFilterUnitTrack());
    EXPECT_FALSE (StoredName::read (fx, "M_A0_0").isFilterUnitTrack());
}

TEST (StoredName, FilterSectionNamesReadModelLetterAndDigit)
{
    constexpr auto filter = Area::filterSection;
    constexpr auto unitProperty = Form::unitProperty;
    constexpr auto other = Form::other;

    const Case cases[] = {
        { filter, "A0_a0", unitProperty, 0, 0, 'a', 0, true },
        { filter, "A1_c0", unitProperty, 0, 1, 'c', 0, true },
        { filter, "A7_a0", unitProperty, 0, 7, 'a', 0, true },
        { filter, "A2_w3", unitProperty, 0, 2, 'w', 3, true },
        { filter, "A6_l0", unitProperty, 0, 6, 'l', 0, true }, // a resonator field here, not a track
        { filter, "AX_c2", unitProperty, 0, 0, 'c', 2, true }, // a damaged model digit reads 0 and is kept
        { filter, "A1_cx", unitProperty, 0, 1, 'c', 0, true }, // so does a damaged last digit
        { filter, "A1_c", other, 0, 1, 'c', 0, false },
        { filter, "A1_c00", other, 0, 1, 'c', 0, false },
        { filter, "B1_c0", other, 0, 1, 'c', 0, false },
        { filter, "A", other, 0, 0, 0, 0, false },
        { filter, "presetname", Form::presetName, 0, 0, 's', 0, true },
    };

    for (const auto& c : cases)
        expectReads (c);
}

TEST (StoredName, SequencerNamesReadTheirTrackOrSetting)
{
    constexpr auto seq = Area::controlSequencer;

    const Case cases[] = {
        { seq, "S_b0", Form::sequencerSetting, 0, 0, 'b', 0, true },
        { seq, "S_i0", Form::sequencerSetting, 0, 0, 'i', 0, true },
        { seq, "S_b", Form::other, 0, 0, 'b', 0, false },
        { seq, "A6_l0", Form::trackProbability, 0, 0, 'l', 0, true },
        { seq, "A6_m5", Form::trackProbability, 0, 0, 'm', 5, true },
        { seq, "A6_l12", Form::trackProbability, 0, 0, 'l', 2, false }, // read, not kept
        { seq, "A6_l", Form::trackProbability, 0, 0, 'l', 0, false },
        { seq, "A6_j0", Form::trackName, 0, 0, 'j', 0, true },
        { seq, "A6_k9", Form::trackName, 0, 0, 'k', 9, true },
        { seq, "A6_kx", Form::trackName, 0, 0, 'k', 0, false },
        { seq, "A6_a0", Form::sequencerState, 0, 0, 'a', 0, true },
        { seq, "pattern", Form::sequencerState, 0, 0, 't', 0, true },
        { seq, "prob1", Form::rowProbability, 0, 0, 'b', 1, true },
        { seq, "prob16", Form::rowProbability, 0, 0, 'b', 6, true },
        { seq, "prob123", Form::rowProbability, 0, 0, 'b', 3, false },
        { seq, "probx", Form::rowProbability, 0, 0, 'b', 0, false },
        { seq, "A5_l0", Form::other, 0, 0, 'l', 0, false },
        { seq, "G_1", Form::gridEntry, 0, 0, 0, 1, true },
    };

    for (const auto& c : cases)
        expectReads (c);

    struct Track
    {
        const char* name;
        int track;
    };
    const Track tracks[] = { { "prob1", 1 },        { "prob16", 16 }, { "prob0", 0 },  { "prob007", 7 },
                             { "prob99999999999", 100000 }, { "prob", -1 },    { "prob1x", -1 } };

    for (const auto& t : tracks)
        EXPECT_EQ (StoredName::read (seq, t.name).track, t.track) << t.name;
}

// Every digit reads as itself at the end of each area's names, and the
// rack's switches are only their exact names.
TEST (StoredName, EveryDigitAndTheRacksOwnSwitches)
{
    for (int d = 0; d <= 9; ++d)
    {
        const auto digit = juce::String (d);
        EXPECT_EQ (StoredName::read (Area::effectRack, "F_C0_c" + digit).digit, d);
        EXPECT_EQ (StoredName::read (Area::modulationRack, "M_A" + digit + "_k" + digit).unit, d);
        EXPECT_EQ (StoredName::read (Area::filterSection, "A" + digit + "_c" + digit).digit, d);
        EXPECT_EQ (StoredName::read (Area::controlSequencer, "A6_l" + digit).digit, d);
    }

    struct Switch
    {
        Area area;
        const char* name;
        bool isOn, isOrder;
    };
    const Switch switches[] = {
        { Area::effectRack, "F_Z0_a0", true, false },      { Area::effectRack, "F_Z0_b0", false, true },
        { Area::modulationRack, "M_Z0_a0", true, false },  { Area::modulationRack, "M_Z0_b0", false, true },
        { Area::modulationRack, "M_ZX_b0", false, false }, { Area::modulationRack, "M_Z1_a0", false, false },
        { Area::modulationRack, "M_Z0_a1", false, false }, { Area::modulationRack, "F_Z0_a0", false, false },
        { Area::effectRack, "M_Z0_b0", false, false },
    };

    for (const auto& s : switches)
    {
        const auto name = StoredName::read (s.area, s.name);
        EXPECT_EQ (name.isRackSetting ('a'), s.isOn) << s.name;
        EXPECT_EQ (name.isRackSetting ('b'), s.isOrder) << s.name;
    }
}

// Characters, not bytes: a name with a multi-byte character reads the
// characters at their places.
TEST (StoredName, ReadsCharactersNotBytes)
{
    const auto name = StoredName::read (Area::effectRack, juce::String (juce::CharPointer_UTF8 ("F_C\xc3\xa9_c0")));
    EXPECT_EQ (name.kind, 'C');
    EXPECT_EQ (name.unit, 0);
    EXPECT_FALSE (name.unitIsDigit);
    EXPECT_EQ (name.letter, 'c');
    EXPECT_EQ (name.digit, 0);
}
