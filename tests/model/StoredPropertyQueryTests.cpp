#include "model/StoredPropertyQuery.h"
#include "model/StoredTreeCleaning.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using Area = StoredPropertyQuery::Area;
    using Kind = StoredPropertyQuery::Answer::Kind;
} // namespace

// Every spelling JUCE's parser reads as a non-finite number, and finite
// numbers beyond float's range, against properties of every area.
TEST (StoredPropertyQuery, NonFiniteSpellingsTakeTheDefaultAndFiniteNumbersTheRange)
{
    struct Case
    {
        Area area;
        const char* name;
        const char* stored;
        double expected;
    };

    const Case cases[] = {
        // The compressor's threshold knob: 0..1, default 0.8728.
        { Area::effectRack, "F_G0_c0", "nan", (double) 0.8728f },
        { Area::effectRack, "F_G0_c0", "-nan", (double) 0.8728f },
        { Area::effectRack, "F_G0_c0", "NAN", (double) 0.8728f },
        { Area::effectRack, "F_G0_c0", "inf", (double) 0.8728f },
        { Area::effectRack, "F_G0_c0", "-inf", (double) 0.8728f },
        { Area::effectRack, "F_G0_c0", "1e999", (double) 0.8728f },
        { Area::effectRack, "F_G0_c0", "1e300", 1.0 },
        { Area::effectRack, "F_G0_c0", "-1e300", 0.0 },
        { Area::effectRack, "F_G0_c0", "0.25", 0.25 },
        // Its modulation slot: a source row past the table names none, an
        // amount is bipolar full scale.
        { Area::effectRack, "F_G0_c1", "1e10", 0.0 },
        { Area::effectRack, "F_G0_c1", "57", 0.0 },
        { Area::effectRack, "F_G0_c2", "7.5e19", 1.0 },
        { Area::effectRack, "F_G0_c4", "-nan", 0.0 },
        // The CTRL SEQ track and the header every unit carries.
        { Area::effectRack, "F_C0_0", "1e10", 16.0 },
        { Area::effectRack, "F_C0_z0", "inf", 0.0 },
        { Area::effectRack, "A0_0", "-5", 0.0 },
        // Modulators: a knob, a step bar, the play range's start.
        { Area::modulationRack, "M_A0_k0", "NAN", (double) 0.3f },
        { Area::modulationRack, "M_E0_l3", "nan", 0.0 },
        { Area::modulationRack, "M_E0_m5", "-7", 0.0 },
        { Area::modulationRack, "M_E0_d0", "inf", 0.0 },
        { Area::modulationRack, "M_H2_e0", "-nan", 0.5 }, // a fresh macro, its host parameter's default
        { Area::modulationRack, "M_A0_j0", "20", 13.0 },  // the synced knob's last division
        { Area::modulationRack, "M_I1_j0", "14", 13.0 },
        { Area::modulationRack, "viewposfactorx", "nan", 0.0 }, // the rack's scroll position
        { Area::effectRack, "viewposfactorx", "7", 1.0 },
        // The filter section: the resonator's range, the crossover's points.
        { Area::filterSection, "A2_w0", "nan", (double) 0.1158f }, // a fresh section's tree
        { Area::filterSection, "A2_j0", "20", 13.0 },
        { Area::filterSection, "A5_l0", "14", 13.0 },
        { Area::filterSection, "A4_c0", "inf", 0.5 }, // a fresh crossover band: 0 dB, not +16
        { Area::filterSection, "A4_d0", "nan", 0.5 }, // no Haas delay
        { Area::filterSection, "A3_h0", "nan", 0.0 }, // Dual F2 stays off
        { Area::filterSection, "A2_x0", "1e30", 1.0 },
        { Area::filterSection, "A4_p0", "-inf", (double) 0.333333f },
        // The control sequencer's probabilities.
        { Area::controlSequencer, "A6_l3", "nan", 1.0 },
        { Area::controlSequencer, "prob7", "-2", 0.0 },
        { Area::controlSequencer, "S_d0", "INF", 11.0 }, // a copy of the sync speed setting
    };

    for (const auto& c : cases)
    {
        const auto answer = StoredPropertyQuery::query (c.area, c.name, juce::var (c.stored));
        EXPECT_EQ (answer.kind, Kind::number) << c.name << " = " << c.stored;
        EXPECT_EQ (answer.value, c.expected) << c.name << " = " << c.stored;
    }
}

TEST (StoredPropertyQuery, NamesOfNoPropertyAndTextsAreTold)
{
    struct Case
    {
        Area area;
        const char* name;
        Kind expected;
    };

    const Case cases[] = {
        { Area::effectRack, "junk17", Kind::none },
        { Area::effectRack, "F_C0_c0junk", Kind::none }, // the shape of no property
        { Area::effectRack, "F_C0_q0", Kind::none },     // a letter the chorus has not
        { Area::effectRack, "F_Q0_c0", Kind::none },     // no such family
        { Area::effectRack, "F_C0_c", Kind::none },
        { Area::effectRack, "A0_c0", Kind::none }, // the filter unit keeps only its header here
        { Area::effectRack, "F_C0_c0", Kind::number },
        { Area::effectRack, "F_J3_k0", Kind::number },   // written by the envelope trigger's reset
        { Area::modulationRack, "M_Z0_b0", Kind::text }, // the module list
        { Area::modulationRack, "M_K0_a0", Kind::none },
        { Area::filterSection, "presetname", Kind::text },
        { Area::filterSection, "A9_z9", Kind::none },
        { Area::controlSequencer, "A6_j0", Kind::text }, // a track name
        // One digit rule for every area: a plain row takes digit 0 only, a
        // knob its slot members 1 to 4, a table's entry any digit.
        { Area::effectRack, "F_C2_j1", Kind::none }, // the vibrato's plain high-pass
        { Area::effectRack, "F_C0_j7", Kind::none },
        { Area::effectRack, "F_C0_c3", Kind::number }, // a slot member of a knob
        { Area::filterSection, "A1_g1", Kind::none },
        { Area::filterSection, "A1_a2", Kind::number },
        { Area::filterSection, "A7_f9", Kind::number },    // a sequencer step by digit
        { Area::modulationRack, "M_E0_l3", Kind::number }, // a step level by digit
        { Area::modulationRack, "M_E0_d1", Kind::none },
        { Area::modulationRack, "M_I0_m5", Kind::number }, // a gate by digit
        { Area::modulationRack, "M_A0_c2", Kind::none },
        // Damaged or unusual spellings that states in the field carry: a
        // damaged digit reads 0 where the handlers read it so, the filter
        // section's unit is known by each of its spellings.
        { Area::effectRack, "F_CX_c0", Kind::number }, // the chorus: a non-digit unit reads 0
        { Area::effectRack, "A0_0", Kind::number },    // the filter unit's track
        { Area::effectRack, "A0_a0", Kind::number },   // its power
        { Area::effectRack, "A0_a5", Kind::none },     // power has digit 0 only
        { Area::effectRack, "A0_z1", Kind::number },   // its panel's header
        { Area::effectRack, "M_A0_z0", Kind::number }, // the same under its tree's prefix
        { Area::effectRack, "M_A0_a0", Kind::number },
        { Area::effectRack, "M_A0_0", Kind::none },
        { Area::effectRack, "F_A0_a0", Kind::none },
        { Area::effectRack, "F_Z0_a0", Kind::none },         // the rack's own: kept by the rack, not a unit's
        { Area::effectRack, "viewposfactorx", Kind::number },
        { Area::modulationRack, "M_Z7_a0", Kind::number }, // the rack's switch, any unit character
        { Area::modulationRack, "M_ZX_b0", Kind::none },   // only "M_Z0_b0" is the module list
        { Area::modulationRack, "M_Ex_k2", Kind::none },   // a modulator's unit must be a digit
        { Area::modulationRack, "M_A0_z0", Kind::number }, // the panel's header of a modulator
        { Area::modulationRack, "M_A0_b0", Kind::number },
        { Area::modulationRack, "F_C0_c0", Kind::none },
        { Area::filterSection, "A1_cx", Kind::number }, // a non-digit last character reads 0
        { Area::filterSection, "AX_c2", Kind::number }, // a non-digit model reads 0: the section's pan
        { Area::filterSection, "A1_c", Kind::none },
        { Area::filterSection, "B1_c0", Kind::none },
        { Area::controlSequencer, "A6_l12", Kind::number }, // read as a probability, dropped by the load
        { Area::controlSequencer, "prob3", Kind::number },
        { Area::controlSequencer, "S_d0", Kind::number },
        { Area::controlSequencer, "S_q0", Kind::text }, // no setting: kept as stored wherever it is kept
    };

    for (const auto& c : cases)
        EXPECT_EQ (StoredPropertyQuery::query (c.area, c.name, juce::var ("0.5")).kind, c.expected) << c.name;
}

// A value that is already clean is kept exactly as it was stored (its text
// and its type), so valid states stay as they are; anything else becomes
// the clean number.
TEST (StoredTreeCleaning, CleanValuesAreKeptAsStoredAndOthersReplaced)
{
    struct Case
    {
        juce::var stored;
        bool kept;
        double expected;
    };

    const Case cases[] = {
        { juce::var ("0.5"), true, 0.5 },
        { juce::var ("1"), true, 1.0 },
        { juce::var (0.25), true, 0.25 },
        { juce::var (1), true, 1.0 },
        { juce::var (true), true, 1.0 },
        { juce::var (" 0.5 "), true, 0.5 },
        { juce::var ("nan"), false, (double) 0.738f },
        { juce::var ("0.5junk"), false, 0.5 },
        { juce::var ("2"), false, 1.0 },
        { juce::var (""), false, 0.0 },
    };

    for (const auto& c : cases)
    {
        // The chorus's rate knob: 0..1; a fresh chorus has it at 0.738.
        const auto value = StoredTreeCleaning::cleanValue (StoredTreeCleaning::Area::effectRack, "F_C0_c0", c.stored);
        if (c.kept)
        {
            EXPECT_TRUE (value.hasSameTypeAs (c.stored) && value == c.stored) << c.stored.toString();
        }
        else
        {
            EXPECT_TRUE (value.isDouble()) << c.stored.toString();
            EXPECT_EQ ((double) value, c.expected) << c.stored.toString();
        }
    }
}

// What the load keeps of a rack and a sequencer: the rack's own switches
// and scroll position, each unit's own names, the sequencer's names in the
// plug-in's spelling only.
TEST (StoredTreeCleaning, RacksAndTheSequencerKeepTheirOwnNamesOnly)
{
    const auto namesOf = [] (const juce::ValueTree& tree)
    {
        juce::StringArray names;
        for (int i = 0; i < tree.getNumProperties(); ++i)
            names.add (tree.getPropertyName (i).toString());
        return names.joinIntoString (" ");
    };

    const auto withNames = [] (const char* type, const char* names)
    {
        juce::ValueTree tree (type);
        for (const auto& name : juce::StringArray::fromTokens (names, " ", {}))
            tree.setProperty (name, 0.5, nullptr);
        return tree;
    };

    auto fx = withNames ("fxmain", "F_Z0_a0 F_Z0_b0 F_Z0_c0 F_Z1_a0 viewposfactorx junk");
    fx.appendChild (withNames ("M_A0_", "A0_0 M_A0_z0 M_A0_0 F_C0_c0"), nullptr);
    fx.appendChild (withNames ("F_C0_", "F_C0_c0 F_C0_c0x F_CX_c0 F_C0_z1"), nullptr);
    const auto cleanFx = StoredTreeCleaning::cleanRack (fx, Area::effectRack);
    EXPECT_EQ (namesOf (cleanFx), "F_Z0_a0 F_Z0_b0 viewposfactorx");
    EXPECT_EQ (namesOf (cleanFx.getChild (0)), "A0_0 M_A0_z0 F_C0_c0"); // names are not held to the unit's prefix
    EXPECT_EQ (namesOf (cleanFx.getChild (1)), "F_C0_c0 F_CX_c0 F_C0_z1");

    auto mod = withNames ("modmain", "M_Z0_a0 M_Z0_b0 M_ZX_b0 F_Z0_a0");
    mod.appendChild (withNames ("M_E0_", "M_E0_l3 M_E0_d1 M_E0_0 M_Ex_k2"), nullptr);
    const auto cleanMod = StoredTreeCleaning::cleanRack (mod, Area::modulationRack);
    EXPECT_EQ (namesOf (cleanMod), "M_Z0_a0 M_Z0_b0");
    EXPECT_EQ (namesOf (cleanMod.getChild (0)), "M_E0_l3 M_E0_0");

    auto seq = withNames ("trigseq", "pattern A6_a0 A6_j0 A6_kx A6_l9 A6_m12 A6_x0 S_d0 S_q0 S_d prob1");
    auto rows = juce::ValueTree ("probptrn");
    rows.appendChild (withNames ("ptrn1", "prob1 prob16 prob123 probx A6_l0"), nullptr);
    seq.appendChild (rows, nullptr);
    const auto cleanSeq = StoredTreeCleaning::cleanSequencer (seq);
    EXPECT_EQ (namesOf (cleanSeq), "pattern A6_a0 A6_j0 A6_l9 S_d0");
    EXPECT_EQ (namesOf (cleanSeq.getChild (0).getChild (0)), "prob1 prob16");
}
