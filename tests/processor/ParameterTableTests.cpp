/*
 * Pins down the plugin's parameter table as a host sees it: order, ids, names, ranges, defaults,
 * version hints and display texts. A hand-written list of expected rows is compared by index with
 * the parameters of a real processor, while other tests look at the table's own columns. Display
 * texts are tested twice, once through the real parameters, which also proves which text function
 * each chosen row uses, and once by calling the text functions directly with edge values. Plain
 * values (in a parameter's own range) and normalised values (0 to 1) both occur, so each test
 * converts where the called function needs the other kind.
 */
#include "processor/NQVantorAudioProcessor.h"
#include "processor/ParamValueTexts.h"
#include "processor/PluginParameterIds.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <stdexcept>

namespace
{
    // One row of the expected table. Range and default are plain values, not normalised ones:
    // A6_b0 has the default 36 in a range of 0 to 72, which the host holds as 0.5.
    struct ExpectedRow
    {
        const char* id;
        const char* name;
        const char* label;
        float start, end;
        // Stepped rows must have an interval of 1 and report themselves as discrete; continuous
        // rows must have an interval of 0.
        bool stepped;
        float defaultValue;
    };

    constexpr bool S = true;  // stepped
    constexpr bool C = false; // continuous

    // What the host must see, row by row, in host parameter order.
    const ExpectedRow expectedRows[] = {
        { "A0_a0", "Filter Power", "", 0, 1, S, 1 },
        { "A0_e0", "Filter Type", "", 0, 5, S, 0 },
        { "A0_c0", "Filter Pan", "", 0, 1, C, 0.5f },
        { "A0_d0", "Filter Level", "", 0, 1, C, 1 },
        { "A0_f0", "Filter Mix", "%", 0, 1, C, 1 },
        { "A0_h0", "Master In", "dB", 0, 1, C, 0.5f },
        { "A0_i0", "Master Out", "dB", 0, 1, C, 0.5f },
        { "A1_a0", "SVF Cutoff", "Hz", 0, 1, C, 1 },
        { "A1_b0", "SVF Reso", "", 0, 1, C, 0 },
        { "A1_c0", "SVF Morph", "", 0, 1, C, 0 },
        { "A1_d0", "SVF Drive", "", 0, 1, C, 0 }, // 10
        { "A1_e0", "SVF Offset", "%", 0, 1, C, 0.5f },
        { "A1_f0", "SVF Smooth", "%", 0, 1, C, 0.3f },
        { "A1_g0", "SVF Drive Pos", "", 0, 1, S, 0 },
        { "A1_h0", "SVF Offset Range", "", 0, 2, S, 0 },
        { "A2_a0", "Reso Mode", "", 0, 2, S, 0 },
        { "A2_b0", "Reso BP1", "", 0, 1, C, 0.33f },
        { "A2_c0", "Reso BP2", "", 0, 1, C, 0.5f },
        { "A2_d0", "Reso BP3", "", 0, 1, C, 0.66f },
        { "A2_e0", "Reso Reso", "", 0, 1, C, 0 },
        { "A2_f0", "Reso Drive", "", 0, 1, C, 0 }, // 20
        { "A2_g0", "Reso Spread", "%", 0, 1, C, 0.5f },
        { "A2_m0", "Reso Smooth", "%", 0, 1, C, 0.3f },
        { "A2_n0", "Reso Drive Pos", "", 0, 1, S, 0 },
        { "A3_a0", "Dual F1 PWR", "", 0, 1, S, 1 },
        { "A3_b0", "Dual F1 Mode", "", 0, 1, S, 0 },
        { "A3_c0", "Dual F1 Type", "", 0, 2, S, 0 },
        { "A3_d0", "Dual F1 Cutoff", "", 0, 1, C, 1 },
        { "A3_e0", "Dual F1 Reso", "", 0, 1, C, 0 },
        { "A3_f0", "Dual F1 Morph", "", 0, 1, C, 0 },
        { "A3_g0", "Dual F1 Drive", "", 0, 1, C, 0 }, // 30
        { "A3_h0", "Dual F2 PWR", "", 0, 1, S, 0 },
        { "A3_i0", "Dual F2 Mode", "", 0, 1, S, 0 },
        { "A3_j0", "Dual F2 Type", "", 0, 2, S, 0 },
        { "A3_k0", "Dual F2 Cutoff", "", 0, 1, C, 1 },
        { "A3_l0", "Dual F2 Reso", "", 0, 1, C, 0 },
        { "A3_m0", "Dual F2 Morph", "", 0, 1, C, 0 },
        { "A3_n0", "Dual F2 Drive", "", 0, 1, C, 0 },
        { "A3_o0", "Dual Offset", "%", 0, 1, C, 0.5f },
        { "A3_p0", "Dual Smooth", "%", 0, 1, C, 0.3f },
        { "A3_q0", "Dual Route", "", 0, 1, S, 0 }, // 40
        { "A3_r0", "Dual CF 1+2", "%", 0, 1, C, 0.5f },
        { "A4_a0", "Xover Low Drive", "", 0, 1, C, 0 },
        { "A4_b0", "Xover Low Pan", "", 0, 1, C, 0.5f },
        { "A4_c0", "Xover Low Lev", "dB", 0, 1, C, 0.5f },
        { "A4_d0", "Xover Low Haas", "%", 0, 1, C, 0.5f },
        { "A4_e0", "Xover Low Mix", "%", 0, 1, C, 1 },
        { "A4_f0", "Xover Mid Drive", "", 0, 1, C, 0 },
        { "A4_g0", "Xover Mid Pan", "", 0, 1, C, 0.5f },
        { "A4_h0", "Xover Mid Lev", "dB", 0, 1, C, 0.5f },
        { "A4_i0", "Xover Mid Haas", "%", 0, 1, C, 0.5f }, // 50
        { "A4_j0", "Xover Mid Mix", "%", 0, 1, C, 1 },
        { "A4_k0", "Xover High Drive", "", 0, 1, C, 0 },
        { "A4_l0", "Xover High Pan", "", 0, 1, C, 0.5f },
        { "A4_m0", "Xover High Lev", "dB", 0, 1, C, 0.5f },
        { "A4_n0", "Xover High Haas", "%", 0, 1, C, 0.5f },
        { "A4_o0", "Xover High Mix", "%", 0, 1, C, 1 },
        { "A5_a0", "Formant Vowel1", "", 0, 4, S, 0 },
        { "A5_b0", "Formant Vowel2", "", 0, 4, S, 1 },
        { "A5_c0", "Formant Vowel3", "", 0, 4, S, 2 },
        { "A5_d0", "Formant Vowel4", "", 0, 4, S, 3 }, // 60
        { "A5_e0", "Formant Vowel Morph1", "", 0, 1, C, 0 },
        { "A5_f0", "Formant Vowel Morph2", "", 0, 1, C, 0 },
        { "A5_g0", "Formant Vowel Morph3", "", 0, 1, C, 0 },
        { "A5_h0", "Formant Vowel Morph4", "", 0, 1, C, 0 },
        { "A5_i0", "Formant X", "", 0, 1, C, 0.5f },
        { "A5_j0", "Formant Y", "", 0, 1, C, 0.5f },
        { "A6_a0", "Resonator PWR1", "", 0, 1, S, 1 },
        { "A6_b0", "Resonator Ptch1", "", 0, 72, S, 36 },
        { "A6_a1", "Resonator PWR2", "", 0, 1, S, 1 },
        { "A6_f0", "Resonator Ptch2", "st", 0, 48, S, 24 }, // 70
        { "A6_a2", "Resonator PWR3", "", 0, 1, S, 1 },
        { "A6_j0", "Resonator Ptch3", "st", 0, 48, S, 24 },
        { "A6_a3", "Resonator PWR4", "", 0, 1, S, 1 },
        { "A6_n0", "Resonator Ptch4", "st", 0, 48, S, 24 },
        { "A6_a4", "Resonator PWR5", "", 0, 1, S, 1 },
        { "A6_r0", "Resonator Ptch5", "st", 0, 48, S, 24 },
        { "A6_x0", "Resonator Decay", "", 0, 1, C, 0.5f },
        { "A6_y0", "Resonator Color", "", 0, 1, C, 0.8f },
        { "A6_z0", "Resonator Gain", "dB", 0, 1, C, 0.5f },
        { "A6_w0", "Resonator Freq", "", 0, 1, C, 1 }, // 80
        { "M_H0_e0", "Macro Knob1", "", 0, 1, C, 0.5f },
        { "M_H1_e0", "Macro Knob2", "", 0, 1, C, 0.5f },
        { "M_H2_e0", "Macro Knob3", "", 0, 1, C, 0.5f },
        { "M_H3_e0", "Macro Knob4", "", 0, 1, C, 0.5f },
        { "M_H4_e0", "Macro Knob5", "", 0, 1, C, 0.5f },
        { "M_H5_e0", "Macro Knob6", "", 0, 1, C, 0.5f },
        { "M_H6_e0", "Macro Knob7", "", 0, 1, C, 0.5f },
        { "M_H7_e0", "Macro Knob8", "", 0, 1, C, 0.5f },
        { "M_H0_f0", "Macro Button1", "", 0, 1, S, 0 },
        { "M_H1_f0", "Macro Button2", "", 0, 1, S, 0 }, // 90
        { "M_H2_f0", "Macro Button3", "", 0, 1, S, 0 },
        { "M_H3_f0", "Macro Button4", "", 0, 1, S, 0 },
        { "M_H4_f0", "Macro Button5", "", 0, 1, S, 0 },
        { "M_H5_f0", "Macro Button6", "", 0, 1, S, 0 },
        { "M_H6_f0", "Macro Button7", "", 0, 1, S, 0 },
        { "M_H7_f0", "Macro Button8", "", 0, 1, S, 0 },
        { "S_g0", "CTRL SEQ PWR", "", 0, 1, S, 0 },
        { "S_b0", "CTRL SEQ Sync", "", 0, 1, S, 1 },
        { "S_c0", "CTRL SEQ ClkTyp", "", 0, 2, S, 0 },
        { "S_d0", "CTRL SEQ SyncSpd", "", 0, 13, S, 11 }, // 100
        { "S_e0", "CTRL SEQ FreeSpd", "Hz", 0, 1, C, 0.5f },
        { "S_f0", "CTRL SEQ Shuffle", "", -1, 1, C, 0 },
        { "S_h0", "CTRL SEQ Size", "", 0, 31, S, 15 },
        { "S_i0", "CTRL SEQ snap", "", 0, 11, S, 0 },
        { "A7_a0", "Resonator SEQ PWR", "", 0, 1, S, 0 },
        { "A7_b0", "Resonator SEQ Size", "", 0, 15, S, 3 },
        { "A7_c0", "Resonator SEQ Speed", "", 0, 13, S, 8 },
        { "A7_d0", "Resonator Clock Type", "", 0, 2, S, 0 },
        { "A7_e0", "Resonator SEQ Dir", "", 0, 4, S, 0 },
        { "A7_f0", "Resonator SEQ Step1", "", -12, 12, S, 0 }, // 110
        { "A7_f1", "Resonator SEQ Step2", "", -12, 12, S, 0 },
        { "A7_f2", "Resonator SEQ Step3", "", -12, 12, S, 0 },
        { "A7_f3", "Resonator SEQ Step4", "", -12, 12, S, 0 },
        { "A7_f4", "Resonator SEQ Step5", "", -12, 12, S, 0 },
        { "A7_f5", "Resonator SEQ Step6", "", -12, 12, S, 0 },
        { "A7_f6", "Resonator SEQ Step7", "", -12, 12, S, 0 },
        { "A7_f7", "Resonator SEQ Step8", "", -12, 12, S, 0 },
        { "A7_f8", "Resonator SEQ Step9", "", -12, 12, S, 0 },
        { "A7_f9", "Resonator SEQ Step10", "", -12, 12, S, 0 },
        { "A7_g0", "Resonator SEQ Step11", "", -12, 12, S, 0 }, // 120
        { "A7_g1", "Resonator SEQ Step12", "", -12, 12, S, 0 },
        { "A7_g2", "Resonator SEQ Step13", "", -12, 12, S, 0 },
        { "A7_g3", "Resonator SEQ Step14", "", -12, 12, S, 0 },
        { "A7_g4", "Resonator SEQ Step15", "", -12, 12, S, 0 },
        { "A7_g5", "Resonator SEQ Step16", "", -12, 12, S, 0 },
        { "A0_j0", "Master Mix", "", 0, 1, C, 1 },
        { "A3_s0", "Dual F1 Pole", "", 0, 2, S, 2 },
        { "A3_t0", "Dual F2 Pole", "", 0, 2, S, 2 },
        { "dummy", "Dummy", "", 0, 1, S, 0 },
    };

    // The tests walk this list and the real parameters with one shared index, so a row added on
    // one side alone stops the build. A swap of two rows keeps the size and is caught at run time
    // instead, by the id comparison.
    static_assert (std::size (expectedRows) == PluginParameterIds::numParameters);

    // Returns a reference into the processor, so the result is valid only while p lives. Failure
    // is thrown because a reference cannot be null; GoogleTest reports the exception as a failure
    // of the running test.
    const juce::AudioProcessorParameterWithID& hostParameter (NQVantorAudioProcessor& p, int index)
    {
        // An index out of range makes the JUCE array return a null pointer, and the cast of null
        // is null again, so a bad index and a parameter of the wrong type both end in the throw
        // below.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p.getParameters()[index]);
        if (withId == nullptr)
            throw std::runtime_error ("parameter without ID at index " + std::to_string (index));
        return *withId;
    }

    // Finds the parameter by id, not by position, so tests using it keep working when rows move.
    // An unknown id throws, with the id in the message, and the reference again depends on the
    // processor staying alive.
    const juce::RangedAudioParameter& rangedParameter (NQVantorAudioProcessor& p, const juce::String& id)
    {
        auto* parameter = p.valueTreeState.getParameter (id);
        if (parameter == nullptr)
            throw std::runtime_error ("no parameter " + id.toStdString());
        return *parameter;
    }
} // namespace

TEST (ParameterTable, HostSeesEveryRowInTableOrder)
{
    NQVantorAudioProcessor p;
    // Stops here on a wrong count, since the loop would otherwise ask for rows that do not exist.
    ASSERT_EQ (p.getParameters().size(), PluginParameterIds::numParameters);

    for (int i = 0; i < PluginParameterIds::numParameters; ++i)
    {
        // Adds the row number to each failure in the loop body, as the comparisons themselves do
        // not say which row they belong to.
        SCOPED_TRACE ("row " + std::to_string (i));
        const auto& row = expectedRows[i];
        const auto& parameter = hostParameter (p, i);
        const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (&parameter);
        // Must be an ASSERT: the next line dereferences the pointer.
        ASSERT_NE (ranged, nullptr);
        const auto& range = ranged->getNormalisableRange();

        EXPECT_EQ (parameter.getParameterIndex(), i);
        EXPECT_EQ (parameter.paramID, row.id);
        // The 100 is the longest text allowed, well above the length of any name in the list, so
        // names are compared without being cut.
        EXPECT_EQ (parameter.getName (100), row.name);
        EXPECT_EQ (parameter.getLabel(), row.label);
        EXPECT_EQ (range.start, row.start);
        EXPECT_EQ (range.end, row.end);
        EXPECT_EQ (range.interval, row.stepped ? 1.0f : 0.0f);
        // A skew of 1 keeps the mapping linear on each row. Curves live in the display texts
        // instead: A1_a0 runs from 0 to 1 although its text goes from "20" to "22k".
        EXPECT_EQ (range.skew, 1.0f);
        EXPECT_FALSE (range.symmetricSkew);
        EXPECT_EQ (parameter.isDiscrete(), row.stepped);
        EXPECT_TRUE (parameter.isAutomatable());
        // getDefaultValue() is normalised, so it is converted back before comparing. S_d0 has the
        // default 11 in 0 to 13: the host holds 11/13, and the way back can be off by a rounding
        // error, hence the float comparison.
        EXPECT_FLOAT_EQ (range.convertFrom0to1 (parameter.getDefaultValue()), row.defaultValue);
        // A newly built processor must also start at its defaults, not merely report them.
        EXPECT_FLOAT_EQ (ranged->convertFrom0to1 (parameter.getValue()), row.defaultValue);
        // Rows are addressed by index through parameterIds too, so this list must keep the same
        // order as the host's.
        EXPECT_EQ (p.parameterIds[i], row.id);
    }
}

TEST (ParameterTable, ParametersSitInOneFlatGroup)
{
    NQVantorAudioProcessor p;
    const auto& tree = p.getParameterTree();
    // The ASSERT guards getFirst(), which gives null for an empty list. Passing false asks for
    // direct children only, so nested groups are not counted here.
    ASSERT_EQ (tree.getSubgroups (false).size(), 1);

    const auto* group = tree.getSubgroups (false).getFirst();
    EXPECT_EQ (group->getID(), "global");
    EXPECT_EQ (group->getName(), "Global");
    EXPECT_TRUE (group->getSubgroups (false).isEmpty());
    // Counted without descending into subgroups: the full number here means that no parameter sits
    // outside this group or deeper within it.
    EXPECT_EQ (group->getParameters (false).size(), PluginParameterIds::numParameters);
}

TEST (ParameterTable, ColumnsAreCompleteAndConsistent)
{
    const PluginParameterIds table;
    const auto n = PluginParameterIds::numParameters;

    // The columns are separate arrays tied together by the row index alone, so one missing entry
    // would shift each later row of that column. The sizes are asserted first because the loop
    // below indexes the columns by row.
    ASSERT_EQ (table.paramIds.size(), n);
    ASSERT_EQ (table.paramNames.size(), n);
    ASSERT_EQ (table.paramLabels.size(), n);
    ASSERT_EQ (table.paramRanges.size(), n);
    ASSERT_EQ (table.paramDefaults.size(), n);
    ASSERT_EQ ((int) table.paramTextFunctions.size(), n);
    ASSERT_EQ (table.versionHints.size(), n);
    EXPECT_TRUE (table.nonAutomatableIndices.isEmpty());
    // Equals the number of rows marked S in the expected list; a row changed between stepped and
    // continuous has to be updated in both places.
    EXPECT_EQ (table.discreteIndices.size(), 65);
    EXPECT_EQ (table.getId (PluginParameterIds::dummyIndex), "dummy");

    std::set<juce::String> ids;
    for (int i = 0; i < n; ++i)
    {
        SCOPED_TRACE ("row " + std::to_string (i));
        // insert() returns false in second when the id is already in the set, so the later of two
        // equal ids is the one reported.
        EXPECT_TRUE (ids.insert (table.getId (i)).second) << "duplicate ID " << table.getId (i);
        EXPECT_TRUE (table.paramTextFunctions[(size_t) i] != nullptr);

        const auto range = table.getRange (i);
        // The default is a plain value and is compared directly with the plain range, without
        // conversion.
        const auto value = table.getDefault (i);
        EXPECT_GE (value, range.start);
        EXPECT_LE (value, range.end);

        const bool stepped = table.discreteIndices.contains (i);
        EXPECT_EQ (range.interval, stepped ? 1.0f : 0.0f);
        // A stepped default must be a whole number, or it would lie between two steps. Continuous
        // rows all run from 0 to 1, with S_f0 as the one exception, at -1 to 1.
        if (stepped)
            EXPECT_EQ (value, std::floor (value));
        else if (table.getId (i) != "S_f0")
            EXPECT_TRUE (range.start == 0.0f && range.end == 1.0f);
    }
}

TEST (ParameterTable, VersionHintsMarkTheLaterRows)
{
    NQVantorAudioProcessor p;

    // Rows 105 (A7_a0) to 128 (A3_t0) carry hint 2. The dummy row comes after them, at 129, but
    // goes back to hint 1, so the hint does not simply grow with the index.
    for (int i = 0; i < PluginParameterIds::numParameters; ++i)
        EXPECT_EQ (hostParameter (p, i).getVersionHint(), i >= 105 && i <= 128 ? 2 : 1) << "row " << i;

    // Repeats the edges by id: S_i0 is row 104, the last before the block, and dummy is the first
    // after it. If rows move, this tells a changed hint from a changed position.
    const std::pair<const char*, int> named[] = { { "A7_a0", 2 }, { "A0_j0", 2 }, { "A3_s0", 2 },
                                                  { "A3_t0", 2 }, { "S_i0", 1 },  { "dummy", 1 } };
    for (const auto& [id, hint] : named)
        EXPECT_EQ (rangedParameter (p, id).getVersionHint(), hint) << id;
}

// The text a host shows for a plain value, checked through the real parameter,
// so the table's wiring of families to rows is tested together with the family.
TEST (ParameterTable, HostTextsOfChosenValues)
{
    struct Case
    {
        const char* id;
        float plainValue;
        const char* expected;
    };

    // Rows with similar ranges can use different texts: A6_b0 shows its plain 72 as it is, while
    // A6_r0 shows 48 as "+24", counted from its middle. The dummy row is stepped, yet shows a
    // percentage, so 1 becomes "100".
    const Case cases[] = {
        { "A0_a0", 0, "OFF" },
        { "A0_a0", 1, "ON" },
        { "A0_e0", 5, "Resonator" },
        { "A0_c0", 0, "L: 100" },
        { "A0_c0", 1, "R: 100" },
        { "A0_d0", 0.3f, "30" },
        { "A0_i0", 1, "+12" },
        { "A1_a0", 0, "20" },
        { "A1_a0", 1, "22k" },
        { "A1_e0", 0, "-10" },
        { "A1_g0", 1, "Post" },
        { "A1_h0", 2, "3Oct" },
        { "A2_a0", 1, "Mode2" },
        { "A3_b0", 1, "Ladder" },
        { "A3_c0", 1, "BP" },
        { "A3_j0", 2, "HP" },
        { "A3_q0", 1, "Parallel" },
        { "A3_s0", 0, "2" },
        { "A5_a0", 4, "U" },
        { "A6_b0", 72, "72" },
        { "A6_r0", 48, "+24" },
        { "A6_n0", 0, "-24" },
        { "A6_z0", 0, "-12" },
        { "M_H7_f0", 1, "ON" },
        { "S_c0", 2, "Dot" },
        { "S_d0", 0, "128/1" },
        { "S_d0", 13, "1/64" },
        { "S_e0", 1, "2    " },
        { "S_f0", -1, "-100" },
        { "S_f0", 1, "+100" },
        { "S_i0", 11, "12" },
        { "A7_d0", 1, "Triplet" },
        { "A7_e0", 4, "4" },
        { "A7_f0", -12, "Step Val -12st" },
        { "A7_g5", 12, "Step Val 12st" },
        { "A0_j0", 0.5f, "50" },
        { "dummy", 1, "100" },
    };

    NQVantorAudioProcessor p;

    for (const auto& c : cases)
    {
        const auto& parameter = rangedParameter (p, c.id);
        // getText() takes a normalised value, so the plain one is converted first: 72 on A6_b0
        // goes in as 1.0 and must come out as "72".
        EXPECT_EQ (parameter.getText (parameter.convertTo0to1 (c.plainValue), 100), c.expected)
            << c.id << " at " << c.plainValue;
    }
}

TEST (ParameterTable, HostTextsOfTheDefaults)
{
    // Several texts differ from the stored default: S_h0 holds 15 and shows "16", A3_s0 holds 2
    // and shows "4", A6_f0 holds 24 and shows "0", and S_d0 holds 11, the list entry "1/16".
    const std::pair<const char*, const char*> cases[] = {
        { "A0_e0", "SVF" }, { "A0_h0", "0" },   { "S_d0", "1/16" },   { "A7_c0", "1/2" },  { "S_h0", "16" },
        { "A7_b0", "4" },   { "A3_s0", "4" },   { "A3_t0", "4" },     { "A6_b0", "36" },   { "A6_f0", "0" },
        { "A5_c0", "I" },   { "S_f0", "0" },    { "A1_a0", "22k" },   { "A0_c0", "C" },    { "S_e0", "0.11 " },
        { "A0_a0", "ON" },  { "A3_h0", "OFF" }, { "A2_a0", "Mode1" }, { "A1_h0", "1Oct" }, { "A7_f9", "Step Val 0st" },
    };

    NQVantorAudioProcessor p;

    for (const auto& [id, expected] : cases)
    {
        const auto& parameter = rangedParameter (p, id);
        // The default is already normalised, so unlike in the test above it goes in without
        // conversion.
        EXPECT_EQ (parameter.getText (parameter.getDefaultValue(), 100), expected) << id;
    }
}

// A host's normalised value between two steps is snapped before the text is made.
TEST (ParameterTable, SteppedTextsSnapToTheNearestStep)
{
    NQVantorAudioProcessor p;

    // In a range of 0 to 2, 0.45 is 0.9, which snaps to 1 and shows as 1 + 2 = "3". Cutting off
    // the fraction would give "2".
    EXPECT_EQ (rangedParameter (p, "A3_s0").getText (0.45f, 100), "3");
    // 0.95 of 5 is 4.75, which snaps up to 5, the last model in the list.
    EXPECT_EQ (rangedParameter (p, "A0_e0").getText (0.95f, 100), "Resonator");
    // -12 + 0.52 * 24 is 0.48, which snaps down to 0; with a negative start the snapping still
    // works on the plain value.
    EXPECT_EQ (rangedParameter (p, "A7_f0").getText (0.52f, 100), "Step Val 0st");
}

TEST (ParamValueTexts, FamiliesGiveTheirTexts)
{
    using T = ParamValueTexts;

    // Fourteen entries, so 13 is the last valid index and 14 in the cases below is the first one
    // past the end.
    const juce::StringArray rates{ "128/1", "64/1", "32/1", "16/1", "8/1",  "4/1",  "2/1",
                                   "1/1",   "1/2",  "1/4",  "1/8",  "1/16", "1/32", "1/64" };

    struct Case
    {
        const char* family;
        T::TextFunction text;
        float value;
        const char* expected;
    };

    // Rounding differs between families. Percent cuts off: 0.999 gives "99". Shuffle rounds first
    // and then picks the sign: 0.999 gives "+100" and 0.004 a bare "0". Centred maps 0 to 1 onto
    // -10 to +10 and takes the sign before shortening, so 0.502, which is 0.04, shows "+0"; pan
    // likewise shows "R: 0" just off the centre. Lists cut the index to a whole number (1.9 picks
    // entry 1), hold it within the ends, and give an empty text for an empty list.
    const Case cases[] = {
        { "percent", T::makePercentText(), 0, "0" },
        { "percent", T::makePercentText(), 1, "100" },
        { "percent", T::makePercentText(), 0.5f, "50" },
        { "percent", T::makePercentText(), 0.999f, "99" },
        { "percent", T::makePercentText(), 0.3f, "30" },
        { "centred", T::makeCentredTenthsText(), 0, "-10" },
        { "centred", T::makeCentredTenthsText(), 1, "+10" },
        { "centred", T::makeCentredTenthsText(), 0.5f, "0" },
        { "centred", T::makeCentredTenthsText(), 0.25f, "-5" },
        { "centred", T::makeCentredTenthsText(), 0.7f, "+4" },
        { "centred", T::makeCentredTenthsText(), 0.502f, "+0" },
        { "centred", T::makeCentredTenthsText(), 0.4f, "-2" },
        { "centred", T::makeCentredTenthsText(), 0.56f, "+1.2" },
        { "decibel", T::makeDecibelText(), 0, "-12" },
        { "decibel", T::makeDecibelText(), 1, "+12" },
        { "decibel", T::makeDecibelText(), 0.5f, "0" },
        { "decibel", T::makeDecibelText(), 0.75f, "+6" },
        { "pan", T::makePanText(), 0.5f, "C" },
        { "pan", T::makePanText(), 0.25f, "L: 50" },
        { "pan", T::makePanText(), 0, "L: 100" },
        { "pan", T::makePanText(), 1, "R: 100" },
        { "pan", T::makePanText(), 0.501f, "R: 0" },
        { "cutoff", T::makeCutoffText(), 0, "20" },
        { "cutoff", T::makeCutoffText(), 1, "22k" },
        { "freeRate", T::makeFreeRateText(), 0, "0.01 " },
        { "freeRate", T::makeFreeRateText(), 0.5f, "0.11 " },
        { "freeRate", T::makeFreeRateText(), 1, "2    " },
        { "shuffle", T::makeShuffleText(), 0, "0" },
        { "shuffle", T::makeShuffleText(), -1, "-100" },
        { "shuffle", T::makeShuffleText(), 1, "+100" },
        { "shuffle", T::makeShuffleText(), 0.25f, "+25" },
        { "shuffle", T::makeShuffleText(), -0.5f, "-50" },
        { "shuffle", T::makeShuffleText(), 0.004f, "0" },
        { "shuffle", T::makeShuffleText(), -0.004f, "0" },
        { "shuffle", T::makeShuffleText(), 0.999f, "+100" },
        { "pair", T::makePairText ("OFF", "ON"), 0, "OFF" },
        { "pair", T::makePairText ("OFF", "ON"), 0.5f, "OFF" },
        { "pair", T::makePairText ("OFF", "ON"), 1, "ON" },
        { "pair", T::makePairText ("Serial", "Parallel"), 1, "Parallel" },
        { "triple", T::makeTripleText ("LP", "BP", "HP"), 0, "LP" },
        { "triple", T::makeTripleText ("LP", "BP", "HP"), 1, "BP" },
        { "triple", T::makeTripleText ("LP", "BP", "HP"), 2, "HP" },
        { "triple", T::makeTripleText ("Note", "Triplet", "Dot"), 7, "Dot" },
        { "list", T::makeListText (rates), 11, "1/16" },
        { "list", T::makeListText (rates), 13, "1/64" },
        { "list", T::makeListText (rates), 14, "1/64" },
        { "list", T::makeListText (rates), 1000, "1/64" },
        { "list", T::makeListText (rates), -1, "128/1" },
        { "list", T::makeListText (rates), 1.9f, "64/1" },
        { "list", T::makeListText (T::filterModelNames()), 1, "3BP" },
        { "list", T::makeListText (T::filterModelNames()), 5, "Resonator" },
        { "list", T::makeListText (T::vowelNames()), 4, "U" },
        { "list", T::makeListText (juce::StringArray()), 0, "" },
        { "offset", T::makeOffsetNumberText (0), 0, "0" },
        { "offset", T::makeOffsetNumberText (1), 15, "16" },
        { "offset", T::makeOffsetNumberText (2), 0, "2" },
        { "offset", T::makeOffsetNumberText (2), 1, "3" },
        { "semitone", T::makeSemitoneText(), 48, "+24" },
        { "semitone", T::makeSemitoneText(), 0, "-24" },
        { "semitone", T::makeSemitoneText(), 24, "0" },
        { "semitone", T::makeSemitoneText(), 25, "+1" },
        { "labelled", T::makeLabelledNumberText ("Mode", 1, {}), 0, "Mode1" },
        { "labelled", T::makeLabelledNumberText ("Mode", 1, {}), 2, "Mode3" },
        { "labelled", T::makeLabelledNumberText ({}, 1, "Oct"), 0, "1Oct" },
        { "labelled", T::makeLabelledNumberText ({}, 1, "Oct"), 2, "3Oct" },
        { "step", T::makeStepValueText(), -12, "Step Val -12st" },
        { "step", T::makeStepValueText(), 0, "Step Val 0st" },
        { "step", T::makeStepValueText(), 12, "Step Val 12st" },
    };

    // The second argument is 2 although many expected texts are longer, so the cases also require
    // that it does not shorten the text.
    for (const auto& c : cases)
        EXPECT_EQ (c.text (c.value, 2), c.expected) << c.family << " at " << c.value;
}

// Around 1000 Hz the text switches from tenths of a hertz to kilohertz; the
// last value below the switch must not show a rounded-up "1000" or a "k".
TEST (ParamValueTexts, CutoffSwitchesToKilohertzAtOneThousand)
{
    // Both start empty, so a loop that never meets the switch, or meets it at its first value,
    // fails the checks below.
    juce::String lastHz, firstKilo;

    // nextafter moves to the very next float, so no representable value is skipped. A fixed step
    // could jump over the few values just below the switch, where rounding up to "1000" would
    // show. The whole span is roughly 335,000 floats, and the loop leaves early at the switch.
    for (float v = 0.55f; v < 0.57f; v = std::nextafter (v, 1.0f))
    {
        const auto text = ParamValueTexts::cutoffText (v);
        if (text.endsWith ("k"))
        {
            firstKilo = text;
            break;
        }
        // Overwritten on each pass, so after the break it holds the text of the float directly
        // below the switch.
        lastHz = text;
    }

    EXPECT_EQ (firstKilo, "1k");
    EXPECT_TRUE (lastHz.startsWith ("999.")) << lastHz;
    // At most one digit may follow the point, so a text such as "999.99" fails even though it
    // starts correctly.
    EXPECT_LE (lastHz.fromFirstOccurrenceOf (".", false, false).length(), 1) << lastHz;
}

TEST (ParamValueTexts, FreeRateTextsKeepAMinimumWidth)
{
    // Counting in whole numbers reaches both 0 and 1 exactly; adding 0.01 repeatedly would gather
    // rounding errors and could miss the upper end.
    for (int i = 0; i <= 100; ++i)
    {
        const auto text = ParamValueTexts::freeRateText ((float) i / 100.0f);
        // Short texts are filled up with spaces at the end: 1 gives "2" and four spaces, five
        // characters in all.
        EXPECT_GE (text.length(), 5) << i;
        // The padding is taken off before the text is read back as a number.
        const auto rate = text.trimEnd().getFloatValue();
        // Both limits are included, as the two ends of the range print as "0.01" and "2".
        EXPECT_GE (rate, 0.01f) << i;
        EXPECT_LE (rate, 2.0f) << i;
    }
}
