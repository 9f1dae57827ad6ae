/*
 * Feeds damaged and extreme numbers into the limit functions and the model's data objects, then
 * checks what ends up in the fields. The first two tests call FieldLimits directly and pin down
 * its rules; the others send values through the entry points of the filter section, the modulators
 * and the control sequencer and read the resulting field back. Each table row pairs an input with
 * its expected result, and the later tables that cover many fields also carry a small reader
 * function to fetch the right one. Comparisons are exact.
 */
#include "model/FilterEngineData.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"
#include "model/RecordFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
    // NaN compares unequal to everything, itself included, so it appears only as an input here; a
    // NaN that got through to a field would fail its case.
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
} // namespace

// The arguments after the value are lowest, highest and default. Infinity counts as damage, not as
// a very large number: inf gives 2, the default, while 1.0e10 gives 4, the nearer end. Both ends
// belong to the range, and the tiny 1.0e-38 must come back unchanged, not flushed to 0.
TEST (StoredValueLimits, NonFiniteTakesTheDefaultAndNumbersAreClamped)
{
    struct Case
    {
        float value, expected;
    };
    // Range 0..4, default 2.
    const Case cases[] = { { notANumber, 2.0f }, { inf, 2.0f },      { -inf, 2.0f },
                           { 1.0e10f, 4.0f },    { -7.2e28f, 0.0f }, { 3.5f, 3.5f },
                           { 0.0f, 0.0f },       { 4.0f, 4.0f },     { 1.0e-38f, 1.0e-38f } };

    for (const auto& c : cases)
        EXPECT_EQ (FieldLimits::limit (c.value, 0.0f, 4.0f, 2.0f), c.expected) << c.value;
}

// Digits 1 and 3 hold a source row, digits 2 and 4 an amount. A row past the table becomes 0 and
// is not clamped, since clamping would connect the slot to the last source. Amounts are clamped to
// -1..1, but -inf gives 0, not -1.
TEST (StoredValueLimits, SlotRowsPastTheSourceTableNameNoSourceAndAmountsStayWithinFullScale)
{
    struct Case
    {
        int digit;
        float value, expected;
    };
    // Row 56 is the last one. 56.9 passes with its fraction intact, while 57.0 is already past the
    // end and gives 0.
    const Case cases[] = {
        { 1, 56.0f, 56.0f },      { 1, 56.9f, 56.9f },     { 1, 57.0f, 0.0f },      { 3, 1.0e10f, 0.0f },
        { 3, -1.0f, 0.0f },       { 1, notANumber, 0.0f }, { 3, inf, 0.0f },        { 2, 0.25f, 0.25f },
        { 2, 7.49771e19f, 1.0f }, { 4, -1.0e38f, -1.0f },  { 4, notANumber, 0.0f }, { 2, -inf, 0.0f },
        { 7, 9.0f, 9.0f }, // digits past 4 select nothing and are not looked at
    };

    for (const auto& c : cases)
        EXPECT_EQ (FieldLimits::limitSlotMember (c.digit, c.value), c.expected)
            << "digit " << c.digit << " value " << c.value;
}

// Both roads into the filter section (host parameter and tree property) end
// in handleParameterChange, so the cases go through it.
TEST (StoredValueLimits, FilterSectionFieldsOnlySeeFiniteValuesInTheirRange)
{
    using Reader = std::function<float (const FilterEngineData&)>;
    // The readers cast integer fields to float so that one expected column serves every field
    // type.
    struct Case
    {
        const char* id;
        float value, expected;
        Reader read;
    };
    // Several targets are integer fields, and converting a float outside int's range to int is
    // undefined in C++, so inputs such as 1.0e10 for a row must be limited before the conversion.
    // Digits in the id can also pick an element: A7_f3 lands in resoSeqSteps[3].
    const Case cases[] = {
        { "A1_a0", inf, 1.0f, [] (auto& d) { return d.svf.cutoff.value.get(); } },
        { "A1_a0", -3.0f, 0.0f, [] (auto& d) { return d.svf.cutoff.value.get(); } },
        { "A1_a1", 1000.0f, 0.0f, [] (auto& d) { return (float) d.svf.cutoff.rowA.get(); } },
        { "A1_a2", 7.49771e19f, 1.0f, [] (auto& d) { return d.svf.cutoff.amountA.get(); } },
        { "A1_b1", 1.0e10f, 0.0f, [] (auto& d) { return (float) d.svf.reso.rowA.get(); } },
        { "A1_h0", 1.0e9f, 2.0f, [] (auto& d) { return (float) d.svf.offsetRange.get(); } },
        { "A0_h0", notANumber, 0.5f, [] (auto& d) { return d.masterInput.get(); } },
        { "A0_j0", -1.0e38f, 0.0f, [] (auto& d) { return d.masterMix.get(); } },
        { "A0_e0", -2147483649.0f, 0.0f, [] (auto& d) { return (float) d.filterType.get(); } },
        { "A5_b0", notANumber, 1.0f, [] (auto& d) { return d.vowelBlocks[1].vowel.value.get(); } },
        { "A5_r2", 1.0e9f, 4.0f, [] (auto& d) { return (float) d.vowelBlocks[1].morphVowels[2].get(); } },
        { "A6_b0", 1.0e10f, 72.0f, [] (auto& d) { return d.resonatorVoices[0].pitch.value.get(); } },
        { "A6_f0", 1.0e10f, 48.0f, [] (auto& d) { return d.resonatorVoices[1].pitch.value.get(); } },
        { "A7_f3", -1.0e9f, -12.0f, [] (auto& d) { return (float) d.resoSeqSteps[3].get(); } },
        { "A7_c0", inf, 8.0f, // a fresh section's speed
          [] (auto& d) { return (float) d.resoSeqSpeed.get(); } },
        { "A2_j0", 7.5e19f, 13.0f, // the synced knob's last division
          [] (auto& d) { return d.bandPass.lfoSyncDivision.value.get(); } },
    };

    for (const auto& c : cases)
    {
        // A new object for each case keeps a value set by one row from satisfying the next.
        FilterEngineData data (nullptr);
        data.handleParameterChange (c.id, c.value);
        EXPECT_EQ (c.read (data), c.expected) << c.id << " = " << c.value;
    }
}

TEST (StoredValueLimits, ModulatorFieldsOnlySeeFiniteValuesInTheirRange)
{
    using Reader = std::function<float (const ModDataHandler&)>;
    struct Case
    {
        const char* property;
        const char* text; // as a damaged state stores it
        float expected;
        Reader read;
    };
    // A lower end is not always 0: the gate length stops at 1. The math unit's source is clamped
    // to 56, whereas a slot row such as M_A0_k1 falls back to 0 when it is too high.
    const Case cases[] = {
        { "M_A0_k0", "inf", 0.3f, [] (auto& d) { return d.lfoUnits[0].freeRate.value.get(); } },
        { "M_A0_k1", "57", 0.0f, [] (auto& d) { return (float) d.lfoUnits[0].freeRate.rowA.get(); } },
        { "M_A0_k2", "nan", 0.0f, [] (auto& d) { return d.lfoUnits[0].freeRate.amountA.get(); } },
        { "M_A0_g0", "1e9", 7.0f, [] (auto& d) { return (float) d.lfoUnits[0].waveform.get(); } },
        { "M_A0_j0", "-1e38", 0.0f, [] (auto& d) { return d.lfoUnits[0].syncDivision.value.get(); } },
        { "M_B1_0", "-2147483649", 0.0f, [] (auto& d) { return (float) d.rndUnits[1].ctrlSeqTrack.get(); } },
        { "M_E0_l3", "inf", 0.0f, [] (auto& d) { return d.stepSeqUnits[0].stepLevels[3].get(); } },
        { "M_E0_e0", "1e10", 15.0f, [] (auto& d) { return (float) d.stepSeqUnits[0].endStep.get(); } },
        { "M_H0_y0", "7.2e28", 3.0f, [] (auto& d) { return (float) d.macros[0].count.get(); } },
        { "M_I0_c0", "-5", 1.0f, [] (auto& d) { return (float) d.gateSeqUnits[0].length.get(); } },
        // Both sequencers' shuffle knobs run -100 % .. +100 %.
        { "M_I0_n0", "-0.5", -0.5f, [] (auto& d) { return d.gateSeqUnits[0].shuffle.value.get(); } },
        { "M_I0_n0", "-3", -1.0f, [] (auto& d) { return d.gateSeqUnits[0].shuffle.value.get(); } },
        { "M_E0_n0", "-0.25", -0.25f, [] (auto& d) { return d.stepSeqUnits[0].shuffle.value.get(); } },
        { "M_J0_c0", "1e10", 56.0f, [] (auto& d) { return (float) d.mathUnits[0].sourceA.get(); } },
        { "M_J0_i0", "nan", 1.0f, [] (auto& d) { return d.mathUnits[0].amountA.get(); } },
        { "M_J0_j0", "-1e10", -1.0f, [] (auto& d) { return d.mathUnits[0].amountB.get(); } },
    };

    for (const auto& c : cases)
    {
        auto handler = std::make_unique<ModDataHandler> (nullptr);
        // The first five characters name the unit's tree, so "M_A0_k0" gives "M_A0_" and "M_B1_0"
        // gives "M_B1_".
        juce::ValueTree unit (juce::String (c.property).substring (0, 5));
        const juce::Identifier id (c.property);
        unit.setProperty (id, c.text, nullptr);
        // The callback is called by hand and receives only the tree and the property's name, so
        // the text must already be stored in the tree.
        handler->valueTreePropertyChanged (unit, id);
        EXPECT_EQ (c.read (*handler), c.expected) << c.property << " = " << c.text;
    }

    // The host's macro road arrives without the tree.
    auto handler = std::make_unique<ModDataHandler> (nullptr);
    handler->applyMacroProperty ("M_H2_e0", notANumber);
    EXPECT_EQ (handler->macros[2].knob.value.get(), 0.5f); // a fresh macro's knob
    handler->applyMacroProperty ("M_H2_e0", 1.0e10f);
    EXPECT_EQ (handler->macros[2].knob.value.get(), 1.0f);
}

TEST (StoredValueLimits, SequencerSettingsAndProbabilitiesOnlySeeFiniteValuesInTheirRange)
{
    using Reader = std::function<float (const GateCtrlSeqData&)>;
    struct Case
    {
        const char* id;
        float value, expected;
        Reader read;
    };
    // The selected pattern is clamped to 11 when given 57; the rule that sends a high source row
    // to 0 does not apply to it.
    const Case cases[] = {
        { "S_d0", notANumber, 11.0f, [] (auto& d) { return (float) d.syncSpeed.get(); } },
        { "S_e0", inf, 0.5f, [] (auto& d) { return d.freeSpeed.get(); } },
        { "S_f0", -1.0e10f, -1.0f, [] (auto& d) { return d.shuffle.get(); } },
        { "S_h0", 1.0e9f, 31.0f, [] (auto& d) { return (float) d.patternLength.get(); } },
        { "S_i0", 57.0f, 11.0f, [] (auto& d) { return (float) d.selectedPattern.get(); } },
    };

    for (const auto& c : cases)
    {
        GateCtrlSeqData data (nullptr);
        data.handleParameterChange (c.id, c.value);
        EXPECT_EQ (c.read (data), c.expected) << c.id << " = " << c.value;
    }

    struct ProbabilityCase
    {
        const char* text;
        float expected;
    };
    // The default and the upper end are both 1 here, so "-inf" is the telling case: it gives 1,
    // the default, where clamping would give 0.
    for (const auto& c :
         { ProbabilityCase{ "nan", 1.0f }, ProbabilityCase{ "-inf", 1.0f }, ProbabilityCase{ "1e10", 1.0f },
           ProbabilityCase{ "-3", 0.0f }, ProbabilityCase{ "0.25", 0.25f } })
    {
        GateCtrlSeqData data (nullptr);
        juce::ValueTree tree ("trigseq");
        // Binding comes before the write, so the value arrives as a change to a tree already in
        // use. The 2 in "A6_l2" is the second argument of the getter below.
        data.bindToTree (tree);
        tree.setProperty ("A6_l2", c.text, nullptr);
        EXPECT_EQ (data.getTrackProbability (0, 2), c.expected) << c.text;
    }
}
