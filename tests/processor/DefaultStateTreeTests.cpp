/*
 * Pins down the default state trees that PluginStateTree builds: the names of their properties,
 * mostly with their order, the type each checked value is stored as, and the value itself. The
 * name lists are written out by hand in the helpers and compared with what propertyNames reads
 * from a tree, while expectProperty checks single values. The last two tests build a whole
 * processor, check that its trees equal freshly built ones, and check that neither construction
 * nor naming a preset leaves an undo step. The tests share no state, since each builds its own
 * trees.
 */
#include "processor/NQVantorAudioProcessor.h"
#include "processor/PluginStateTree.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
    // Keeps the tree's own property order, so a comparison with an expected list fails on a moved
    // name as well as on a missing or extra one.
    std::vector<std::string> propertyNames (const juce::ValueTree& tree)
    {
        std::vector<std::string> names;
        for (int i = 0; i < tree.getNumProperties(); ++i)
            names.push_back (tree.getPropertyName (i).toString().toStdString());
        return names;
    }

    // Splits at spaces and drops empty tokens, so a doubled or trailing space adds no name. Long
    // lists rely on this: a literal that continues on the next line ends in a space, without which
    // "A5_u1" and "A5_p2" would fuse into one name.
    std::vector<std::string> words (const char* text)
    {
        std::vector<std::string> result;
        for (const auto& w : juce::StringArray::fromTokens (text, " ", ""))
            if (w.isNotEmpty())
                result.push_back (w.toStdString());
        return result;
    }

    // The four slot properties (source, amount, source, amount) of each letter.
    std::vector<std::string> slots (const std::string& prefix, const std::string& letters)
    {
        // Letters are taken in the order given, not sorted, and all four digits of one letter come
        // before the next: "A2_" with "fe" gives A2_f1 to A2_f4, then A2_e1 to A2_e4.
        std::vector<std::string> result;
        for (auto letter : letters)
            for (auto digit : { '1', '2', '3', '4' })
                result.push_back (prefix + letter + digit);
        return result;
    }

    // The expected property order of "filtermain", written out step by step.
    std::vector<std::string> expectedFilterOrder()
    {
        // The order of the steps is itself under test, so don't sort or merge them. The A0 names
        // are spelled out because they run through digits 1 and 2 of c, d and f before digits 3
        // and 4, which slots() can't produce. From A6_c0 on, the plain values of a group come just
        // before its slots.
        std::vector<std::vector<std::string>> steps {
            { "presetname" },
            words ("A0_c1 A0_c2 A0_d1 A0_d2 A0_f1 A0_f2 A0_c3 A0_c4 A0_d3 A0_d4 A0_f3 A0_f4"),
            slots ("A1_", "abcdefgh"),
            slots ("A2_", "femgjkpstuvb"),
            words ("A2_r0 A2_h0 A2_i0"),
            words ("A2_j0 A2_k0 A2_p0 A2_v0 A2_s0 A2_t0 A2_u0 A2_w0 A2_x0 A2_y0"),
            slots ("A3_", "defgklmnopr"),
            slots ("A4_", "abcdefghijklmno"),
            words ("A4_p0 A4_q0 A4_r0 A4_r1 A4_r2 A4_s0 A4_s1 A4_s2 A4_t0 A4_t1 A4_t2"),
            words ("A5_k0 A5_l0 A5_m0 A5_n0 A5_o0 A5_y0"),
            slots ("A5_", "abcdefghijklmnoy"),
            words ("A5_p0 A5_q0 A5_q1 A5_q2 A5_u0 A5_p1 A5_r0 A5_r1 A5_r2 A5_u1 "
                   "A5_p2 A5_s0 A5_s1 A5_s2 A5_u2 A5_p3 A5_t0 A5_t1 A5_t2 A5_u3"),
            words ("A5_v0 A5_v1 A5_v2 A5_w0 A5_x0"),
            words ("A6_c0 A6_d0 A6_e0"), slots ("A6_", "bcde"),
            words ("A6_g0 A6_h0 A6_i0"), slots ("A6_", "fghi"),
            words ("A6_k0 A6_l0 A6_m0"), slots ("A6_", "jklm"),
            words ("A6_o0 A6_p0 A6_q0"), slots ("A6_", "nopq"),
            words ("A6_s0 A6_t0 A6_u0"), slots ("A6_", "rstu"),
            words ("A6_v0 A6_v1 A6_w0 A6_x0 A6_y0 A6_z0"), slots ("A6_", "wxyz"),
        };

        std::vector<std::string> all;
        for (const auto& step : steps)
            all.insert (all.end(), step.begin(), step.end());
        return all;
    }

    // The type a value must be stored as. It is checked apart from the value because a juce::var
    // converts silently: a stored double 0.0 cast to int gives 0 and would pass for an int
    // property.
    enum class Kind { Int, Double, Text };

    // The name is a borrowed pointer, so the string behind it must outlive the check.
    struct Expected
    {
        const char* name;
        Kind kind;
        juce::var value;
    };

    // The ASSERT lines leave just this helper, not the calling test, so a loop over many
    // properties goes on after a failure and reports the others too.
    void expectProperty (const juce::ValueTree& tree, const Expected& e)
    {
        SCOPED_TRACE (tree.getType().toString() + " " + e.name);
        // Comes before the read, because a missing property reads as a void var and would then be
        // reported as a wrong type.
        ASSERT_TRUE (tree.hasProperty (e.name));
        const auto& v = tree[e.name];

        switch (e.kind)
        {
            case Kind::Int:
                ASSERT_TRUE (v.isInt());
                EXPECT_EQ ((int) v, (int) e.value);
                break;
            case Kind::Double:
                ASSERT_TRUE (v.isDouble());
                EXPECT_EQ ((double) v, (double) e.value); // exact: the widened float, bit for bit
                break;
            case Kind::Text:
                ASSERT_TRUE (v.isString());
                EXPECT_EQ (v.toString(), e.value.toString());
                break;
        }
    }
}

TEST (DefaultStateTree, FilterMainHoldsEveryPropertyInOrder)
{
    const auto tree = PluginStateTree::createFilterMainTree();
    const auto expected = expectedFilterOrder();

    // Checks the handwritten list itself first, so a slip in it shows up as a wrong count rather
    // than as a long list mismatch. A change in the number of properties must be made here too.
    ASSERT_EQ (expected.size(), 433u);
    EXPECT_EQ (propertyNames (tree), expected);
    EXPECT_EQ (tree.getNumChildren(), 0);
}

TEST (DefaultStateTree, FilterMainSlotsAreEmptyAssignments)
{
    // Every name ending in 1..4 that is not a plain value below is a slot
    // member: odd digits are int source rows, even digits double amounts.
    const std::set<std::string> plainWithSlotDigits { "A4_r1", "A4_r2", "A4_s1", "A4_s2", "A4_t1", "A4_t2",
                                                      "A5_p1", "A5_p2", "A5_p3", "A5_q1", "A5_q2", "A5_r1",
                                                      "A5_r2", "A5_s1", "A5_s2", "A5_t1", "A5_t2", "A5_u1",
                                                      "A5_u2", "A5_u3", "A5_v1", "A5_v2", "A6_v1" };
    const auto tree = PluginStateTree::createFilterMainTree();
    int slotCount = 0;

    for (const auto& name : propertyNames (tree))
    {
        // The last character decides the kind. "presetname" has to be skipped by name, since its
        // final letter would otherwise count as an even slot digit.
        const auto digit = name.back();
        if (name == "presetname" || digit == '0' || plainWithSlotDigits.count (name) > 0)
            continue;

        ++slotCount;
        // For example, A1_g1 and A1_g3 must be int 0, A1_g2 and A1_g4 double 0.0.
        const auto isSource = digit == '1' || digit == '3';
        expectProperty (tree, { name.c_str(), isSource ? Kind::Int : Kind::Double,
                                isSource ? juce::var (0) : juce::var (0.0) });
    }

    // Proves that the skips above let through exactly the slots: 433 names less "presetname", 53
    // ending in 0 and the 23 listed ones leave 356. The same number follows from the expected
    // order: 12 A0 names plus 86 letters with 4 digits each.
    EXPECT_EQ (slotCount, 356);
}

TEST (DefaultStateTree, PlainValuesHaveTheirTypesAndDefaults)
{
    // Fractions are written as widened floats because the comparison is exact: 0.3f stored as a
    // double is 0.30000001192092896, and a plain 0.3 here would fail. The filter rows are a
    // selection; A4_r0 has one, A4_r1 doesn't.
    const std::vector<std::pair<juce::ValueTree, std::vector<Expected>>> cases {
        { PluginStateTree::createMainTree(), { { "lock", Kind::Double, 0.0 } } },
        { PluginStateTree::createFilterMainTree(),
          { { "presetname", Kind::Text, "Preset" },
            { "A2_r0", Kind::Int, 0 }, { "A2_h0", Kind::Int, 0 }, { "A2_i0", Kind::Int, 0 },
            { "A2_j0", Kind::Double, 11.0 }, { "A2_k0", Kind::Double, 0.30000001192092896 },
            { "A2_p0", Kind::Double, 0.5 }, { "A2_v0", Kind::Double, 0.5 }, { "A2_s0", Kind::Double, 0.0 },
            { "A2_t0", Kind::Double, 0.30000001192092896 }, { "A2_u0", Kind::Double, 0.5 },
            { "A2_w0", Kind::Double, 0.11580000072717667 }, { "A2_x0", Kind::Double, 0.8842999935150146 },
            { "A2_y0", Kind::Double, 0.0 },
            { "A4_p0", Kind::Double, 0.33333298563957214 }, { "A4_q0", Kind::Double, 0.6666659712791443 },
            { "A4_r0", Kind::Double, 0.0 }, { "A4_s1", Kind::Double, 0.0 }, { "A4_t2", Kind::Double, 0.0 },
            { "A5_k0", Kind::Double, 0.30000001192092896 }, { "A5_l0", Kind::Double, 8.0 },
            { "A5_m0", Kind::Double, 0.5 }, { "A5_n0", Kind::Double, 0.800000011920929 },
            { "A5_o0", Kind::Double, 0.30000001192092896 }, { "A5_y0", Kind::Double, 0.5 },
            { "A5_p0", Kind::Double, 0.0 }, { "A5_q0", Kind::Double, 0.0 }, { "A5_q1", Kind::Double, 1.0 },
            { "A5_q2", Kind::Double, 3.0 }, { "A5_u0", Kind::Double, 0.0 }, { "A5_t0", Kind::Double, 0.0 },
            { "A5_t1", Kind::Double, 1.0 }, { "A5_t2", Kind::Double, 3.0 }, { "A5_u3", Kind::Double, 0.0 },
            { "A5_v2", Kind::Double, 0.0 }, { "A5_w0", Kind::Double, 0.0 }, { "A5_x0", Kind::Double, 0.0 },
            { "A6_c0", Kind::Double, 0.5 }, { "A6_d0", Kind::Double, 0.5 }, { "A6_e0", Kind::Double, 0.5 },
            { "A6_h0", Kind::Double, 0.25 }, { "A6_l0", Kind::Double, 0.75 }, { "A6_p0", Kind::Double, 0.0 },
            { "A6_t0", Kind::Double, 1.0 }, { "A6_s0", Kind::Double, 0.5 }, { "A6_u0", Kind::Double, 0.5 },
            { "A6_v0", Kind::Double, 0.0 }, { "A6_v1", Kind::Double, 0.0 }, { "A6_w0", Kind::Double, 1.0 },
            { "A6_x0", Kind::Double, 0.5 }, { "A6_y0", Kind::Double, 0.800000011920929 },
            { "A6_z0", Kind::Double, 0.5 } } },
        { PluginStateTree::createModMainTree(),
          { { "viewposfactorx", Kind::Double, 0.0 }, { "M_Z0_a0", Kind::Double, 1.0 } } },
        { PluginStateTree::createFxMainTree(),
          { { "viewposfactorx", Kind::Double, 0.0 }, { "F_Z0_b0", Kind::Text, "FX:10" },
            { "F_Z0_a0", Kind::Double, 1.0 } } },
        { PluginStateTree::createTrigSeqTree(),
          { { "pattern", Kind::Int, 0 }, { "A6_a0", Kind::Int, 0 } } },
    };

    for (const auto& [tree, properties] : cases)
        for (const auto& e : properties)
            expectProperty (tree, e);
}

// Compares whole name lists, so an additional property fails the test even if nothing else
// changes.
TEST (DefaultStateTree, SmallTreesHoldOnlyTheirProperties)
{
    struct Case { juce::ValueTree tree; const char* type; const char* names; };
    for (const auto& c : { Case { PluginStateTree::createMainTree(), "maintree", "lock" },
                           Case { PluginStateTree::createModMainTree(), "modmain", "viewposfactorx M_Z0_a0" },
                           Case { PluginStateTree::createFxMainTree(), "fxmain",
                                  "viewposfactorx F_Z0_b0 F_Z0_a0" } })
    {
        SCOPED_TRACE (c.type);
        EXPECT_EQ (c.tree.getType().toString(), juce::String (c.type));
        EXPECT_EQ (propertyNames (c.tree), words (c.names));
        EXPECT_EQ (c.tree.getNumChildren(), 0);
    }

    // The effect tree starts with a text under F_Z0_b0, but the modulator tree has no counterpart:
    // the property must be absent, not present and empty.
    EXPECT_FALSE (PluginStateTree::createModMainTree().hasProperty ("M_Z0_b0"));
}

TEST (DefaultStateTree, TrigSeqNamesSixteenTracksAndHoldsOneEmptyProbabilityChild)
{
    const auto tree = PluginStateTree::createTrigSeqTree();

    // Names carry a single digit, so sixteen tracks need two letters: j0 to j9 then k0 to k5 for
    // the names, followed by l0 to l9 then m0 to m5 for the values. With the two leading
    // properties that makes 34.
    std::vector<std::string> expected { "pattern", "A6_a0" };
    for (const auto* low : { "A6_j", "A6_l" })
    {
        // Wrapped in a std::string so that the text is compared, not the addresses of two
        // literals.
        const auto high = std::string (low) == "A6_j" ? "A6_k" : "A6_m";
        for (int i = 0; i < 10; ++i)
            expected.push_back (low + std::to_string (i));
        for (int i = 0; i < 6; ++i)
            expected.push_back (high + std::to_string (i));
    }
    EXPECT_EQ (propertyNames (tree), expected);

    // Samples both ends of each letter's range, where an offset error would show: track 10 is the
    // last under j (A6_j9), track 11 the first under k (A6_k0). The stored text has no space, as
    // in "Track11".
    struct Track { int number; const char* nameKey; const char* valueKey; };
    for (const auto& t : { Track { 1, "A6_j0", "A6_l0" }, Track { 10, "A6_j9", "A6_l9" },
                           Track { 11, "A6_k0", "A6_m0" }, Track { 16, "A6_k5", "A6_m5" } })
    {
        expectProperty (tree, { t.nameKey, Kind::Text, "Track" + juce::String (t.number) });
        expectProperty (tree, { t.valueKey, Kind::Double, 1.0 });
    }

    // Must stop the test on failure, because the lines below read child 0.
    ASSERT_EQ (tree.getNumChildren(), 1);
    const auto child = tree.getChild (0);
    EXPECT_EQ (child.getType().toString(), juce::String ("probptrn"));
    EXPECT_EQ (child.getNumProperties(), 0);
    EXPECT_EQ (child.getNumChildren(), 0);
}

TEST (DefaultStateTree, FreshProcessorHoldsTheDefaultTreesWithoutUndoSteps)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>(); // too large for the stack
    auto& processor = *owner;

    // Refers to the processor's own tree but holds the fresh one by value, as that is a temporary.
    struct Case { const juce::ValueTree& held; juce::ValueTree fresh; };
    for (const auto& c : { Case { processor.mainTree, PluginStateTree::createMainTree() },
                           Case { processor.filterMainTree, PluginStateTree::createFilterMainTree() },
                           Case { processor.modMainTree, PluginStateTree::createModMainTree() },
                           Case { processor.fxMainTree, PluginStateTree::createFxMainTree() },
                           Case { processor.trigSeqTree, PluginStateTree::createTrigSeqTree() } })
    {
        SCOPED_TRACE (c.fresh.getType().toString());
        // Compares type, properties and children. Plain == on two ValueTrees asks whether they
        // share the same data, which separately built trees never do.
        EXPECT_TRUE (c.held.isEquivalentTo (c.fresh));
    }

    // Filling the trees during construction must bypass the undo history, or the user's first undo
    // could take defaults away.
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST (DefaultStateTree, ProcessorPresetNameGoesIntoFilterTreeWithoutUndo)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>(); // too large for the stack
    auto& processor = *owner;

    // The steps run in order on one processor and build on each other: the empty name in the
    // second is ignored, so "Warm Pad" from the first must still be there until "Lead" replaces
    // it.
    struct Step { const char* given; const char* stored; };
    for (const auto& s : { Step { "Warm Pad", "Warm Pad" }, Step { "", "Warm Pad" }, Step { "Lead", "Lead" } })
    {
        processor.setPresetName (s.given);
        EXPECT_EQ (processor.filterMainTree["presetname"].toString(), juce::String (s.stored)) << s.given;
    }

    // Checked after the name has really changed twice, so an undoable write in either step would
    // show here.
    EXPECT_FALSE (processor.undoManager.canUndo());
}
