/*
 * Builds the default state as separate juce::ValueTree objects, one per create function, so a new
 * instance starts with its properties present and typed. The create functions name the tree and
 * call the helpers above them, which compose keys from a prefix, a letter and a digit and write
 * the values straight into the tree passed in. Nothing is shared between calls, and no change is
 * recorded for undo. Properties keep the order in which they are first set, so the order of calls
 * is also the order of the attributes when a tree is written as XML.
 */
#include "processor/PluginStateTree.h"

namespace
{
    // Fractional defaults are single-precision values widened to double, so a
    // value saved by the editor's float controls compares equal to its default.
    juce::var floatDefault (float value)
    {
        // For example 0.3f becomes about 0.300000012, which differs from the double literal 0.3.
        return (double) value;
    }

    struct PlainDefault
    {
        const char* name;
        float value;
    };

    void addDoubles (juce::ValueTree& tree, std::initializer_list<PlainDefault> defaults)
    {
        for (const auto& d : defaults)
            tree.setProperty (d.name, floatDefault (d.value), nullptr);
    }

    // Joins the parts without separators: "A4_", 'r' and 2 give "A4_r2".
    juce::String propertyName (const char* prefix, char letter, int digit)
    {
        return juce::String (prefix) + juce::String::charToString ((juce::juce_wchar) letter) + juce::String (digit);
    }

    // The two modulation slots of a control: source row (int, 0 = none) and
    // amount (double) of slot 1, then of slot 2.
    void addSlotMember (juce::ValueTree& tree, const char* prefix, char letter, int digit)
    {
        // Digits 1 and 3 are sources, 2 and 4 amounts. The var's type matters as well as its
        // value: the source stays an int and the amount a double.
        const auto isSource = digit == 1 || digit == 3;
        tree.setProperty (propertyName (prefix, letter, digit), isSource ? juce::var (0) : juce::var (0.0), nullptr);
    }

    void addSlots (juce::ValueTree& tree, const char* prefix, const char* letters)
    {
        // The string is a list of single letters, and its order is kept: "femgjkpstuvb" adds f1 to
        // f4, then e1 to e4.
        for (auto* letter = letters; *letter != 0; ++letter)
            for (int digit = 1; digit <= 4; ++digit)
                addSlotMember (tree, prefix, *letter, digit);
    }

    void addSlotRange (juce::ValueTree& tree, const char* prefix, char first, char last)
    {
        // Both ends are included, so 'a' to 'h' adds 8 × 4 = 32 properties.
        for (auto letter = first; letter <= last; ++letter)
            for (int digit = 1; digit <= 4; ++digit)
                addSlotMember (tree, prefix, letter, digit);
    }

    // The section's pan, level and mix list the first slot of each control
    // before the second slots.
    void addSectionSlots (juce::ValueTree& tree)
    {
        // Gives c1 c2 d1 d2 f1 f2, then c3 c4 d3 d4 f3 f4.
        for (auto firstDigit : { 1, 3 })
            for (auto letter : { 'c', 'd', 'f' })
                for (auto digit : { firstDigit, firstDigit + 1 })
                    addSlotMember (tree, "A0_", letter, digit);
    }

    void addFormantRows (juce::ValueTree& tree)
    {
        for (int row = 0; row < 4; ++row)
        {
            // Rows 0 to 3 take the letters q to t, between the p and u keys that are numbered by
            // row. Row 2 sets p2, s0, s1, s2 and u2.
            const auto rowLetter = (char) ('q' + row);
            tree.setProperty (propertyName ("A5_", 'p', row), 0.0, nullptr);
            tree.setProperty (propertyName ("A5_", rowLetter, 0), 0.0, nullptr);
            tree.setProperty (propertyName ("A5_", rowLetter, 1), 1.0, nullptr);
            tree.setProperty (propertyName ("A5_", rowLetter, 2), 3.0, nullptr);
            tree.setProperty (propertyName ("A5_", 'u', row), 0.0, nullptr);
        }
    }

    // Five resonator voices of four controls each (b-e, f-i, j-m, n-q, r-u):
    // the last three controls' values, then the slots of all four.
    void addResonatorVoices (juce::ValueTree& tree)
    {
        // Indexed by voice, so it needs one entry for each pass of the loop below.
        const float middleValues[] = { 0.5f, 0.25f, 0.75f, 0.0f, 1.0f };

        for (int voice = 0; voice < 5; ++voice)
        {
            // Voice 2 starts at 'j': it sets k0, l0 (0.75) and m0, then the slots j1 to m4. Values
            // use digit 0 and slots 1 to 4, so they never collide.
            const auto first = (char) ('b' + 4 * voice);
            tree.setProperty (propertyName ("A6_", (char) (first + 1), 0), floatDefault (0.5f), nullptr);
            tree.setProperty (propertyName ("A6_", (char) (first + 2), 0), floatDefault (middleValues[voice]), nullptr);
            tree.setProperty (propertyName ("A6_", (char) (first + 3), 0), floatDefault (0.5f), nullptr);
            addSlotRange (tree, "A6_", first, (char) (first + 3));
        }
    }

    // Track t (1..16) of the control sequencer: keys <low><t-1> up to track 10,
    // <high><t-11> from track 11.
    juce::String trackKey (const char* lowPrefix, const char* highPrefix, int track)
    {
        // Track 10 maps to <low>9 and track 11 to <high>0, which keeps the number a single digit.
        return track <= 10 ? juce::String (lowPrefix) + juce::String (track - 1)
                           : juce::String (highPrefix) + juce::String (track - 11);
    }
}

// A ValueTree is a reference to shared data, so copies of the result see each other's changes;
// another call gives an independent tree.
juce::ValueTree PluginStateTree::createMainTree()
{
    juce::ValueTree tree ("maintree");
    tree.setProperty ("lock", 0.0, nullptr);
    return tree;
}

juce::ValueTree PluginStateTree::createFilterMainTree()
{
    juce::ValueTree tree ("filtermain");
    tree.setProperty ("presetname", "Preset", nullptr);

    addSectionSlots (tree);
    addSlotRange (tree, "A1_", 'a', 'h');

    addSlots (tree, "A2_", "femgjkpstuvb");
    // These three are stored as ints, unlike the doubles that follow.
    for (auto* name : { "A2_r0", "A2_h0", "A2_i0" })
        tree.setProperty (name, 0, nullptr);
    addDoubles (tree, { { "A2_j0", 11.0f }, { "A2_k0", 0.3f }, { "A2_p0", 0.5f }, { "A2_v0", 0.5f },
                        { "A2_s0", 0.0f }, { "A2_t0", 0.3f }, { "A2_u0", 0.5f }, { "A2_w0", 0.1158f },
                        { "A2_x0", 0.8843f }, { "A2_y0", 0.0f } });

    addSlots (tree, "A3_", "defgklmnopr");

    addSlotRange (tree, "A4_", 'a', 'o');
    addDoubles (tree, { { "A4_p0", 0.333333f }, { "A4_q0", 0.666666f } });
    for (auto letter : { 'r', 's', 't' })
        for (int digit = 0; digit < 3; ++digit)
            tree.setProperty (propertyName ("A4_", letter, digit), 0.0, nullptr);

    addDoubles (tree, { { "A5_k0", 0.3f }, { "A5_l0", 8.0f }, { "A5_m0", 0.5f }, { "A5_n0", 0.8f },
                        { "A5_o0", 0.3f }, { "A5_y0", 0.5f } });
    // The range stops at 'o' because keys such as A5_p1 and A5_q1 are plain values set below, not
    // slots; 'y' therefore gets its slots separately.
    addSlotRange (tree, "A5_", 'a', 'o');
    addSlots (tree, "A5_", "y");
    addFormantRows (tree);
    addDoubles (tree, { { "A5_v0", 0.0f }, { "A5_v1", 0.0f }, { "A5_v2", 0.0f }, { "A5_w0", 0.0f },
                        { "A5_x0", 0.0f } });

    addResonatorVoices (tree);
    addDoubles (tree, { { "A6_v0", 0.0f }, { "A6_v1", 0.0f }, { "A6_w0", 1.0f }, { "A6_x0", 0.5f },
                        { "A6_y0", 0.8f }, { "A6_z0", 0.5f } });
    // Starts at 'w', since A6_v1 is a plain value.
    addSlotRange (tree, "A6_", 'w', 'z');

    return tree;
}

juce::ValueTree PluginStateTree::createModMainTree()
{
    // No module list yet: "M_Z0_b0" appears with the first modulator.
    juce::ValueTree tree ("modmain");
    tree.setProperty ("viewposfactorx", 0.0, nullptr);
    tree.setProperty ("M_Z0_a0", 1.0, nullptr);
    return tree;
}

juce::ValueTree PluginStateTree::createFxMainTree()
{
    // "FX:10" is the rack that holds only the filter section.
    juce::ValueTree tree ("fxmain");
    tree.setProperty ("viewposfactorx", 0.0, nullptr);
    tree.setProperty ("F_Z0_b0", "FX:10", nullptr);
    tree.setProperty ("F_Z0_a0", 1.0, nullptr);
    return tree;
}

juce::ValueTree PluginStateTree::createTrigSeqTree()
{
    juce::ValueTree tree ("trigseq");
    tree.setProperty ("pattern", 0, nullptr);
    tree.setProperty ("A6_a0", 0, nullptr);

    // Some keys also occur in the filter tree with another meaning: A6_j1 is the text "Track2"
    // here but a source row there, so the two trees' properties must not be merged.
    for (int track = 1; track <= 16; ++track)
        tree.setProperty (trackKey ("A6_j", "A6_k", track), "Track" + juce::String (track), nullptr);

    for (int track = 1; track <= 16; ++track)
        tree.setProperty (trackKey ("A6_l", "A6_m", track), 1.0, nullptr);

    tree.appendChild (juce::ValueTree ("probptrn"), nullptr);
    return tree;
}
