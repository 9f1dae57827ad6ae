/*
 * Fills a preset tree from the live filter section, driven by one table of groups. For each group,
 * write picks the target tree and walks the keys; currentValue finds each key's number, and the
 * group's ints and bools lists decide the type it is stored as. A key in neither list is stored as
 * a double. Adding a control therefore means adding its key to the table, and to a type list if it
 * is not a double.
 */
#include "processor/FilterSectionPresetTree.h"
#include "processor/NQVantorAudioProcessor.h"

#include <cmath>

namespace
{
    enum class KeyType { real, integer, boolean };

    // Both ints and bools must name keys that also stand in keys: write walks keys alone, so a
    // name found only in a type list is not written.
    struct Group
    {
        const char* child; // nullptr: the tree itself
        juce::StringArray keys;
        juce::StringArray ints;
        juce::StringArray bools;
    };

    // Both ends are included, and each name ends in the digit 0: "A1_" with 'a' to 'h' gives the
    // eight keys "A1_a0" to "A1_h0".
    juce::StringArray lettersRange (const juce::String& prefix, char first, char last)
    {
        juce::StringArray keys;
        for (auto c = first; c <= last; ++c)
            keys.add (prefix + juce::String::charToString ((juce::juce_wchar) c) + "0");
        return keys;
    }

    // Each pass of the loop adds one row between its p and u keys: n = 1 gives "A5_p1", "A5_r0",
    // "A5_r1", "A5_r2", "A5_u1".
    juce::StringArray formantKeys()
    {
        auto keys = lettersRange ("A5_", 'a', 'j');
        const char rowLetters[] = { 'q', 'r', 's', 't' };
        for (int n = 0; n < 4; ++n)
        {
            const auto row = juce::String ("A5_") + rowLetters[n];
            keys.addArray (juce::StringArray { "A5_p" + juce::String (n), row + "0", row + "1", row + "2",
                                               "A5_u" + juce::String (n) });
        }
        keys.addArray (juce::StringArray { "A5_k0", "A5_l0", "A5_m0", "A5_n0", "A5_o0", "A5_y0", "A5_v0", "A5_v1",
                                           "A5_v2", "A5_w0", "A5_x0" });
        return keys;
    }

    juce::StringArray formantInts()
    {
        juce::StringArray keys;
        for (auto row : { 'q', 'r', 's', 't' })
            for (int d = 0; d < 3; ++d)
                keys.add (juce::String ("A5_") + row + juce::String (d));
        for (int n = 0; n < 4; ++n)
            keys.add ("A5_u" + juce::String (n));
        keys.addArray (juce::StringArray { "A5_v1", "A5_x0" });
        return keys;
    }

    // "A6_v1" is slipped in right after "A6_v0", since the letter range yields only digit-0 names.
    juce::StringArray resoKeys()
    {
        juce::StringArray keys { "A6_a0", "A6_a1", "A6_a2", "A6_a3", "A6_a4" };
        for (auto key : lettersRange ("A6_", 'b', 'z'))
        {
            keys.add (key);
            if (key == "A6_v0")
                keys.add ("A6_v1");
        }
        return keys;
    }

    // Built once, on the first call, and shared by reference afterwards. The order of the entries
    // is the order in which write appends the children.
    const std::vector<Group>& groups()
    {
        static const std::vector<Group> table {
            { nullptr, { "A0_e0", "A0_c0", "A0_d0", "A0_f0" }, { "A0_e0" }, {} },
            { "svf", lettersRange ("A1_", 'a', 'h'), { "A1_g0", "A1_h0" }, {} },
            { "bp3",
              { "A2_a0", "A2_b0", "A2_c0", "A2_d0", "A2_e0", "A2_f0", "A2_g0", "A2_m0", "A2_n0", "A2_r0", "A2_h0",
                "A2_i0", "A2_j0", "A2_k0", "A2_p0", "A2_y0", "A2_v0", "A2_s0", "A2_t0", "A2_u0", "A2_w0", "A2_x0" },
              { "A2_a0", "A2_n0", "A2_r0", "A2_i0" },
              { "A2_h0", "A2_y0" } },
            { "dual", lettersRange ("A3_", 'a', 'r'), { "A3_b0", "A3_c0", "A3_i0", "A3_j0", "A3_q0" }, { "A3_a0", "A3_h0" } },
            { "xover",
              [] {
                  auto keys = lettersRange ("A4_", 'a', 'q');
                  keys.addArray (juce::StringArray { "A4_r0", "A4_r1", "A4_r2", "A4_s0", "A4_s1", "A4_s2", "A4_t0",
                                                     "A4_t1", "A4_t2" });
                  return keys;
              }(),
              {},
              { "A4_r0", "A4_r1", "A4_r2", "A4_s0", "A4_s1", "A4_s2", "A4_t0", "A4_t1", "A4_t2" } },
            { "formant", formantKeys(), formantInts(), { "A5_p0", "A5_p1", "A5_p2", "A5_p3", "A5_v0", "A5_w0" } },
            { "reso", resoKeys(), { "A6_v1" }, { "A6_a0", "A6_a1", "A6_a2", "A6_a3", "A6_a4", "A6_v0" } },
        };
        return table;
    }

    // A host parameter's plain value, else the "filtermain" property (its
    // handler holds the same number), else 0.
    float currentValue (NQVantorAudioProcessor& processor, const juce::String& key)
    {
        // The index in parameterIds is also the row that getParameterValue expects, so the two
        // must stay aligned.
        const auto row = processor.parameterIds.indexOf (key);
        if (row >= 0)
            return processor.getParameterValue (row);

        return (float) processor.filterMainTree.getProperty (juce::Identifier (key), 0.0).toString().getDoubleValue();
    }
}

void FilterSectionPresetTree::write (NQVantorAudioProcessor& processor, juce::ValueTree tree)
{
    if (! tree.isValid())
        return;

    for (const auto& group : groups())
    {
        // A ValueTree is a handle to shared data, so the copy of tree writes into the caller's own
        // node. A child stays detached until its group is complete, and joins the tree with its
        // properties already set.
        auto target = group.child != nullptr ? juce::ValueTree (group.child) : tree;

        for (const auto& key : group.keys)
        {
            auto value = currentValue (processor, key);
            if (! std::isfinite (value))
                value = 0.0f; // a damaged property must not become an undefined int
            juce::var stored;
            // The int cast cuts towards zero, so 2.9 is stored as 2. A bool needs more than 0.5,
            // so exactly 0.5 is stored as false.
            if (group.ints.contains (key))
                stored = (int) value;
            else if (group.bools.contains (key))
                stored = value > 0.5f;
            else
                stored = (double) value;

            target.setProperty (juce::Identifier (key), stored, nullptr);
        }

        if (group.child != nullptr)
            tree.appendChild (target, nullptr);
    }
}
