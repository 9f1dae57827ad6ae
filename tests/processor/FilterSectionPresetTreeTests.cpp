/*
 * Checks how the processor writes its filter section into a preset tree the caller supplies. One
 * test pins the layout, meaning the root's properties and the order, size and end keys of its
 * children. The other changes values through both parameters and the main tree, then compares what
 * is written by value and by type.
 */
#include "processor/NQVantorAudioProcessor.h"

#include <gtest/gtest.h>

TEST (FilterSectionPresetTree, WritesTheSectionAndOneChildPerModelInOrder)
{
    auto processor = std::make_unique<NQVantorAudioProcessor>();
    juce::ValueTree preset ("Preset");
    processor->writeFilterSectionToTree (preset);

    EXPECT_EQ (preset.getNumProperties(), 4);
    EXPECT_EQ (preset.getPropertyName (0).toString(), "A0_e0");

    struct Child { const char* type; int keys; const char* first; const char* last; };
    // The row order is part of the check, because row i is compared with child i.
    const Child children[] = { { "svf", 8, "A1_a0", "A1_h0" },     { "bp3", 22, "A2_a0", "A2_x0" },
                               { "dual", 18, "A3_a0", "A3_r0" },   { "xover", 26, "A4_a0", "A4_t2" },
                               { "formant", 41, "A5_a0", "A5_x0" }, { "reso", 31, "A6_a0", "A6_z0" } };

    // A wrong child count ends the test here, before the loop reports a failure for every later
    // row.
    ASSERT_EQ (preset.getNumChildren(), 6);
    for (int i = 0; i < 6; ++i)
    {
        const auto child = preset.getChild (i);
        EXPECT_EQ (child.getType().toString(), children[i].type);
        // Count, first key and last key together fix the extent of a child; the names in between
        // are not compared.
        EXPECT_EQ (child.getNumProperties(), children[i].keys) << children[i].type;
        EXPECT_EQ (child.getPropertyName (0).toString(), children[i].first) << children[i].type;
        EXPECT_EQ (child.getPropertyName (child.getNumProperties() - 1).toString(), children[i].last) << children[i].type;
    }
}

TEST (FilterSectionPresetTree, TakesCurrentValuesWithTheirTypes)
{
    auto processor = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *processor;
    // Every value goes in as a float, yet 3.0f has to come out as the int 3 and the 0.0f below as
    // the bool false.
    p.setParameterValue (p.parameterIds.indexOf ("A0_e0"), 3.0f);  // int: filter type
    p.setParameterValue (p.parameterIds.indexOf ("A1_a0"), 0.25f); // double: a knob
    p.setParameterValue (p.parameterIds.indexOf ("A3_a0"), 0.0f);  // bool: Dual F1 power
    p.filterMainTree.setProperty ("A2_r0", 2, nullptr);             // int tree property
    // Stored as a double but expected back as the int 0, so the type is checked along with the
    // value.
    p.filterMainTree.setProperty ("A5_q1", std::numeric_limits<double>::quiet_NaN(), nullptr);

    juce::ValueTree preset ("Preset");
    p.writeFilterSectionToTree (preset);

    struct Case { const char* child; const char* key; juce::var expected; };
    const Case cases[] = {
        { nullptr, "A0_e0", juce::var (3) },
        { "svf", "A1_a0", juce::var (0.25) },
        { "dual", "A3_a0", juce::var (false) },
        { "dual", "A3_h0", juce::var (false) }, // Dual F2 power defaults off
        { "bp3", "A2_r0", juce::var (2) },
        { "formant", "A5_q1", juce::var (0) },  // a damaged NaN reads 0
        { "reso", "A6_x0", juce::var ((double) 0.5f) },
    };

    for (const auto& c : cases)
    {
        // A null child name stands for the preset root itself.
        const auto target = c.child == nullptr ? preset : preset.getChildWithName (c.child);
        const auto value = target.getProperty (c.key);
        EXPECT_TRUE (value == c.expected) << c.key << " = " << value.toString();
        // juce::var compares across types, so false equals 0 and 3 equals 3.0; only these two
        // checks catch a value written with the wrong type.
        EXPECT_EQ (value.isBool(), c.expected.isBool()) << c.key;
        EXPECT_EQ (value.isInt(), c.expected.isInt()) << c.key;
    }

    juce::ValueTree invalid;
    p.writeFilterSectionToTree (invalid); // nothing to write into: no crash, nothing made
    EXPECT_FALSE (invalid.isValid());
}
