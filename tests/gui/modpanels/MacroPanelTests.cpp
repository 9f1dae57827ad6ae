/*
 * Drives the macro panel through its widgets, unit tree, undo, presets and whole plugin states,
 * and checks that the places holding a macro's value agree. A knob or button value sits in four
 * places: the widget, the copy in the unit tree, the host parameter and the engine's record in
 * modData. Widgets and widths may follow a tree change later on the message loop, so checks of
 * them often wait. Edits meant as a starting point are written with a null undo manager; newStep()
 * then opens the step that undo() takes back. The ParameterCopies tests create processors of their
 * own instead of using the fixture.
 */
#include "gui/modpanels/Mod_MacroPanel.h"
#include "model/MacroPresetTree.h"
#include "model/ModDataHandler.h"

#include "ModUnitFixture.h"
#include "support/FullRacksState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
    using Fixture = nqtest::ModUnitFixture;

    // Reads the parameter's current value directly, past the widget and the tree copy. The id must
    // belong to a registered parameter, because getRawParameterValue gives null for an unknown one
    // and the result is dereferenced at once.
    float hostValue (NQVantorAudioProcessor& p, const char* id)
    {
        return p.valueTreeState.getRawParameterValue (id)->load();
    }
} // namespace

TEST_F (Fixture, TheSecondMacroUnitHoldsMacrosFiveToEight)
{
    // Type 41 starts at macro index 4 * (41 - 40) = 4, which is why its tree and first prefix are
    // M_H4_. Index and label differ by one: M_H4_ is the macro shown as 5.
    auto& panel = insert<Mod_MacroPanel> (41);
    auto tree = panel.getUnitTree();

    EXPECT_EQ (tree.getType().toString(), "M_H4_");
    EXPECT_EQ (panel.getTitleLabel().getText(), "MCR5-8");
    EXPECT_EQ (panel.getMacroPrefixes(), juce::StringArray ({ "M_H4_", "M_H5_", "M_H6_", "M_H7_" }));
    EXPECT_FALSE (panel.getPowerButton().isVisible());
    EXPECT_FALSE (panel.getModDragItem().isVisible());

    EXPECT_TRUE (panel.getMacro (0).isVisible());
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE (panel.getMacro (i).isVisible()) << i;

    for (int i = 0; i < 4; ++i)
    {
        auto& macro = panel.getMacro (i);
        const auto number = juce::String (5 + i);
        EXPECT_EQ (macro.dragItem.getDragDescription(), "MACRO" + number);
        EXPECT_EQ (macro.knob.knob.getName(), number);
        EXPECT_EQ (macro.button.getButtonText(), number);
        EXPECT_EQ (macro.nameLabel.getText(), "Macro");
        EXPECT_TRUE (macro.isAttachedToHost());
        EXPECT_TRUE (tree.hasProperty ("M_H" + juce::String (4 + i) + "_c0"));
    }
    EXPECT_FLOAT_EQ (panel.getPanelHeightFactor(), 0.7135678f);
}

TEST_F (Fixture, PlusAndMinusChangeTheMacroCountWithinOneToFour)
{
    auto& panel = insert<Mod_MacroPanel> (40);
    // Ratio of the unit's width to the rack's height, indexed by the number of macros beyond the
    // first. In a rack 200 pixels high, no extra macro gives about 142 pixels and three give about
    // 445.
    const float widths[] = { 0.7135678f, 1.2211055f, 1.723618f, 2.2261307f };

    // Here count means macros beyond the first, so 0 is one macro and 3 is four. The lambda
    // compares the panel, the tree property and the engine's record, then what the panel shows for
    // that count.
    const auto check = [&] (int count)
    {
        SCOPED_TRACE (count);
        EXPECT_EQ (panel.getExtraCount(), count);
        EXPECT_EQ ((int) panel.getUnitTree()["M_H0_y0"], count);
        EXPECT_EQ (p.modData.macros[0].count.get(), count);
        EXPECT_FLOAT_EQ (panel.getPanelHeightFactor(), widths[count]);
        EXPECT_TRUE (nqtest::runMessageLoopUntil (
            [&] { return std::abs (panel.getWidth() - (int) ((float) rack.getHeight() * widths[count])) < 40; }, 500))
            << "the rack gives the unit its new width";
        // With count 2 the macros 0, 1 and 2 show and 3 is hidden. The plus button goes at 3 and
        // the minus button at 0, the two ends of the range.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (panel.getMacro (i).isVisible(), i <= count) << "macro " << i;
        EXPECT_EQ (panel.getAddButton()->isVisible(), count < 3);
        EXPECT_EQ (panel.getDeleteButton()->isVisible(), count > 0);
    };

    for (int count = 1; count <= 3; ++count)
    {
        newStep();
        click (*panel.getAddButton());
        nqtest::runMessageLoopFor (50);
        check (count);
    }

    // Argument 0 adds and 1 removes. The call goes past the plus button, which is hidden at three
    // extras, so the limit has to hold in the method itself.
    panel.addOrDeleteUnit (0); // a fifth macro does not exist
    nqtest::runMessageLoopFor (50);
    check (3);

    newStep();
    click (*panel.getDeleteButton());
    nqtest::runMessageLoopFor (50);
    check (2);

    undo();
    check (3);

    // One call more than there are extra macros: the count goes 3, 2, 1, 0 and the fourth call
    // leaves it at 0.
    for (int i = 0; i < 4; ++i)
        panel.addOrDeleteUnit (1);
    nqtest::runMessageLoopFor (50);
    check (0);

    click (panel.getMinimiseButton());
    nqtest::runMessageLoopFor (50);
    EXPECT_FALSE (panel.getAddButton()->isVisible());
    EXPECT_FALSE (panel.getDeleteButton()->isVisible());
}

TEST_F (Fixture, AMacroSwitchesBetweenKnobAndButton)
{
    auto& panel = insert<Mod_MacroPanel> (40);
    auto& macro = panel.getMacro (0);
    ASSERT_TRUE (macro.knob.isVisible());
    ASSERT_FALSE (macro.button.isVisible());

    newStep();
    click (macro.modeSelector.getButton (1));
    EXPECT_EQ ((int) panel.getUnitTree()["M_H0_h0"], 1);
    EXPECT_EQ (p.modData.macros[0].mode.get(), 1);
    EXPECT_FALSE (macro.knob.isVisible()) << "at once after a click";
    EXPECT_TRUE (macro.button.isVisible());
    EXPECT_TRUE (macro.buttonSlots[0].isVisible());
    EXPECT_TRUE (macro.buttonSlots[1].isVisible());

    undo();
    // The undo changes the tree and not the selector, so the widgets catch up a little later and
    // are polled for up to 300 ms.
    EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return macro.knob.isVisible(); }, 300));
    EXPECT_FALSE (macro.button.isVisible());
    EXPECT_FALSE (macro.buttonSlots[0].isVisible());
}

TEST_F (Fixture, BipolarSnapsTheKnobBelowAHundredthToZero)
{
    auto& panel = insert<Mod_MacroPanel> (40);
    auto& macro = panel.getMacro (0);

    click (macro.bipolarButton);
    EXPECT_TRUE (p.modData.macros[0].bipolar.get());
    EXPECT_EQ ((int) macro.knob.knob.getProperties()["iscenter"], 1);
    // The limit itself is outside the snapped range: 0.0099 becomes 0 while 0.01 stays. With
    // bipolar off again the same 0.0099 passes unchanged.
    EXPECT_EQ (macro.knob.knob.snapValue (0.0099, juce::Slider::absoluteDrag), 0.0);
    EXPECT_EQ (macro.knob.knob.snapValue (0.01, juce::Slider::absoluteDrag), 0.01);

    click (macro.bipolarButton);
    EXPECT_EQ ((int) macro.knob.knob.getProperties()["iscenter"], 0);
    EXPECT_EQ (macro.knob.knob.snapValue (0.0099, juce::Slider::absoluteDrag), 0.0099);
}

TEST_F (Fixture, AMacroSwitchedOffGreysAllButItsPowerAndButtonSlots)
{
    auto& panel = insert<Mod_MacroPanel> (40);
    auto& macro = panel.getMacro (0);

    click (macro.powerButton);
    EXPECT_FALSE (p.modData.macros[0].power.get());

    // isEnabled() also counts the parents, so disabling the macro as a whole would grey the parts
    // inside it as well. The two parts that stay enabled below mean that the others are switched
    // one by one.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &macro.bipolarButton, &macro.dragItem, &macro.knob, &macro.button, &macro.nameLabel, &macro.modeSelector })
        EXPECT_FALSE (c->isEnabled()) << c->getName();
    EXPECT_TRUE (macro.powerButton.isEnabled());
    EXPECT_TRUE (macro.buttonSlots[0].isEnabled());

    click (macro.powerButton);
    EXPECT_TRUE (macro.knob.isEnabled());
}

TEST_F (Fixture, TheMacroNameIsAnUndoableUnitProperty)
{
    auto& panel = insert<Mod_MacroPanel> (40);
    auto& label = panel.getMacro (2).nameLabel;

    newStep();
    label.setText ("Cutoff", juce::sendNotificationSync);
    EXPECT_EQ (panel.getUnitTree()["M_H2_g0"].toString(), "Cutoff");
    undo();
    EXPECT_EQ (panel.getUnitTree()["M_H2_g0"].toString(), "Macro");
    EXPECT_EQ (label.getText(), "Macro");
}

TEST_F (Fixture, AMacroResetRestoresEveryMacroAndTheHostParametersAndUndoes)
{
    auto& panel = insert<Mod_MacroPanel> (40);
    auto tree = panel.getUnitTree();
    EXPECT_EQ ((int) tree["M_H1_i0"], 0) << "inserting resets: toggle behaviour";

    // Written without an undo manager, these edits are no step of their own, yet the reset records
    // the values it replaces and so undo() can bring them back. With the count at 2, macro 3 is
    // hidden, and its changed values show that the reset reaches hidden macros as well.
    tree.setProperty ("M_H0_y0", 2, nullptr);
    tree.setProperty ("M_H1_h0", 1, nullptr);
    tree.setProperty ("M_H1_c0", 0, nullptr);
    tree.setProperty ("M_H1_d0", 1, nullptr);
    tree.setProperty ("M_H2_g0", "Drive", nullptr);
    tree.setProperty ("M_H3_e2", 0.4, nullptr);
    tree.setProperty ("M_H3_f1", 7, nullptr);
    panel.getMacro (1).knob.knob.setValue (0.9, juce::sendNotificationSync);
    panel.getMacro (3).button.setToggleState (true, juce::sendNotificationSync);
    ASSERT_FLOAT_EQ (hostValue (p, "M_H1_e0"), 0.9f);
    ASSERT_FLOAT_EQ (hostValue (p, "M_H3_f0"), 1.0f);

    newStep();
    panel.resetToDefaults();

    EXPECT_EQ ((int) tree["M_H0_y0"], 0);
    // The values under e0 and f0 exist twice, as tree copy and as host parameter, so both places
    // are read after the reset; the other suffixes are read from the tree.
    for (const auto& prefix : panel.getMacroPrefixes())
    {
        SCOPED_TRACE (prefix);
        EXPECT_EQ ((double) tree[prefix + "c0"], 1.0);
        EXPECT_EQ ((int) tree[prefix + "d0"], 0);
        EXPECT_EQ (tree[prefix + "g0"].toString(), "Macro");
        EXPECT_EQ ((int) tree[prefix + "h0"], 0);
        EXPECT_EQ ((int) tree[prefix + "i0"], 0);
        EXPECT_EQ ((double) tree[prefix + "e0"], 0.5);
        for (auto suffix : { "e1", "e2", "e3", "e4", "f0", "f1", "f2", "f3", "f4" })
            EXPECT_EQ ((double) tree[prefix + suffix], 0.0) << suffix;
        EXPECT_FLOAT_EQ (hostValue (p, (prefix + "e0").toRawUTF8()), 0.5f);
        EXPECT_FLOAT_EQ (hostValue (p, (prefix + "f0").toRawUTF8()), 0.0f);
    }

    undo();
    EXPECT_EQ ((int) tree["M_H0_y0"], 2);
    EXPECT_EQ (tree["M_H2_g0"].toString(), "Drive");
    EXPECT_EQ ((double) tree["M_H3_e2"], 0.4);
    EXPECT_EQ ((int) tree["M_H3_f1"], 7);
}

TEST_F (Fixture, AFreshMacroTreeCreatesMomentaryButtons)
{
    // A ValueTree is a handle to shared data, so unit keeps seeing what the panel writes. It joins
    // modMainTree before the order is loaded, for the panel to bind it while its properties are
    // still missing. Binding then fills i0 with 1, whereas inserting a unit resets it to 0.
    juce::ValueTree unit ("M_H0_");
    p.modMainTree.appendChild (unit, nullptr);
    loadOrder ("MOD:410");
    auto* panel = dynamic_cast<Mod_MacroPanel*> (content.findUnit (40));
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ ((int) unit["M_H2_i0"], 1);
    EXPECT_TRUE (panel->getMacro (2).button.isMomentary());

    unit.setProperty ("M_H2_i0", 0, nullptr); // an undo or a preset
    nqtest::runMessageLoopFor (20);
    EXPECT_FALSE (panel->getMacro (2).button.isMomentary());
}

//==============================================================================
TEST (MacroPresetTree, KeysByMacroPlaceAndSuffix)
{
    // The key takes the prefix's place in this list, counted from 1, and not the number inside the
    // prefix: M_H7_ is the fourth, so M_H7_g0 becomes m4_g0. A preset's keys therefore do not
    // depend on which macro unit saved it.
    const juce::StringArray prefixes{ "M_H4_", "M_H5_", "M_H6_", "M_H7_" };
    struct Case
    {
        const char* property;
        const char* key;
    };
    for (const auto c : { Case{ "M_H4_c0", "m1_c0" }, Case{ "M_H7_g0", "m4_g0" }, Case{ "M_H5_e3", "m2_e3" },
                          Case{ "M_H4_0", "m1_0" }, Case{ "M_H0_c0", "" }, Case{ "M_H4_", "" } })
        EXPECT_EQ (MacroPresetTree::keyOf (c.property, prefixes), c.key) << c.property;
}

TEST_F (Fixture, AMacroPresetKeepsAndRestoresAllFourMacros)
{
    auto& panel = insert<Mod_MacroPanel> (40);
    auto tree = panel.getUnitTree();

    // Four macros that differ in everything a preset carries.
    for (int i = 0; i < 4; ++i)
    {
        // The terms i % 2 and (i / 2) % 2 run through 0,0 then 1,0 then 0,1 then 1,1, so no two
        // macros share the pair of h0 and d0, and a value restored to the wrong macro would show.
        const auto& prefix = panel.getMacroPrefixes()[i];
        tree.setProperty (prefix + "g0", "Name" + juce::String (i), nullptr);
        tree.setProperty (prefix + "h0", i % 2, nullptr);
        tree.setProperty (prefix + "d0", (i / 2) % 2, nullptr);
        tree.setProperty (prefix + "e1", 10 + i, nullptr); // a modulation slot: never taken from a preset
        panel.getMacro (i).knob.knob.setValue (0.1 + 0.2 * i, juce::sendNotificationSync);
    }
    tree.setProperty ("M_H0_y0", 3, nullptr);

    // Saved to a file's text and read back, as the unit menu does.
    const auto xmlText = panel.createPresetTree ("Four")->toString();
    // Properties read back from XML are strings, so applying the preset has to cope with the text
    // of a number where the tree held the number itself. The checks further down convert before
    // they compare.
    const auto preset = juce::ValueTree::fromXml (*juce::parseXML (xmlText));
    ASSERT_TRUE (preset.isValid());
    EXPECT_EQ (preset["presetname"].toString(), "Four");

    // The values are moved off the saved ones: the switches are inverted and 0.95 is none of the
    // saved knob positions 0.1, 0.3, 0.5 and 0.7. What matches afterwards has to come from the
    // preset. The slot goes from 10 + i to 30, which tells a restored slot from one left alone.
    for (int i = 0; i < 4; ++i)
    {
        const auto& prefix = panel.getMacroPrefixes()[i];
        tree.setProperty (prefix + "g0", "Other", nullptr);
        tree.setProperty (prefix + "h0", 1 - i % 2, nullptr);
        tree.setProperty (prefix + "d0", 1 - (i / 2) % 2, nullptr);
        tree.setProperty (prefix + "e1", 30, nullptr);
        panel.getMacro (i).knob.knob.setValue (0.95, juce::sendNotificationSync);
    }
    tree.setProperty ("M_H0_y0", 0, nullptr);

    panel.applyPresetTree (preset);

    EXPECT_EQ ((int) tree["M_H0_y0"], 3);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (i);
        const auto& prefix = panel.getMacroPrefixes()[i];
        EXPECT_EQ (tree[prefix + "g0"].toString(), "Name" + juce::String (i));
        EXPECT_EQ ((int) tree[prefix + "h0"], i % 2);
        EXPECT_EQ ((int) tree[prefix + "d0"], (i / 2) % 2);
        EXPECT_EQ ((int) tree[prefix + "e1"], 30) << "modulation slots stay";
        EXPECT_NEAR (hostValue (p, (prefix + "e0").toRawUTF8()), 0.1f + 0.2f * (float) i, 1e-6f);
        EXPECT_NEAR (p.modData.macros[(size_t) i].knob.value.get(), 0.1f + 0.2f * (float) i, 1e-6f);
    }
}

// Every macro knob and button is a host parameter with a copy in the unit
// tree, which "Initialize" writes (knob 0.5, button off). Moved on the panel
// and saved, the values come back from the host state in every place: the
// engine's record, the tree's copy, the parameter and the widget, in the
// instance whose editor is open and in a fresh one without an editor.
TEST_F (Fixture, MacroValuesComeBackFromTheHostStateEverywhere)
{
    struct Control
    {
        int macro; // 0 .. 7
        bool button;
        float value;
    };

    for (const auto type : { 40, 41 })
    {
        SCOPED_TRACE (type);
        auto* panel = &insert<Mod_MacroPanel> (type);
        std::vector<Control> table;
        for (int i = 0; i < 4; ++i)
        {
            // Type 40 covers macros 0 to 3 and type 41 macros 4 to 7: for type 41 and i = 2 the
            // index is 4 * 1 + 2 = 6, so the ids begin with M_H6_.
            const auto macro = 4 * (type - 40) + i;
            // The knobs get 0.9, 0.8, 0.7 and 0.6, none of them the 0.5 that a reset writes, so a
            // value lost on the way cannot pass for a loaded one.
            table.push_back ({ macro, false, 0.9f - 0.1f * (float) i });
            table.push_back ({ macro, true, i % 2 == 0 ? 1.0f : 0.0f });
            panel->getMacro (i).knob.knob.setValue (0.9 - 0.1 * i, juce::sendNotificationSync);
            panel->getMacro (i).button.setToggleState (i % 2 == 0, juce::sendNotificationSync);
        }

        // The order names a unit by (type + 1) * 10, so 410 or 420 here. The state is saved once
        // the order has that value, because the reload builds the racks from it and the panel
        // looked up afterwards must be among them.
        ASSERT_TRUE (orderBecomes ("MOD:" + juce::String ((type + 1) * 10)));
        juce::MemoryBlock state;
        p.getStateInformation (state);

        // Runs the same table against either instance; shown is null for the one without an
        // editor, which skips the widget comparison.
        const auto check = [&table] (NQVantorAudioProcessor& processor, Mod_MacroPanel* shown, const char* where)
        {
            SCOPED_TRACE (where);
            const auto unit = processor.modMainTree.getChildWithName (table.front().macro < 4 ? "M_H0_" : "M_H4_");
            for (const auto& c : table)
            {
                const auto id = "M_H" + juce::String (c.macro) + (c.button ? "_f0" : "_e0");
                SCOPED_TRACE (id);
                const auto& record = processor.modData.macros[(size_t) c.macro];
                EXPECT_FLOAT_EQ ((c.button ? record.button : record.knob).value, c.value);
                EXPECT_FLOAT_EQ ((float) (double) unit[juce::Identifier (id)], c.value);
                EXPECT_FLOAT_EQ (hostValue (processor, id.toRawUTF8()), c.value);
                if (shown != nullptr)
                {
                    auto& macro = shown->getMacro (c.macro % 4);
                    EXPECT_FLOAT_EQ (c.button ? (macro.button.getToggleState() ? 1.0f : 0.0f)
                                              : (float) macro.knob.knob.getValue(),
                                     c.value);
                }
            }
        };

        // A host that reloads the session with the editor open: the racks
        // are built again from the loaded state.
        p.setStateInformation (state.getData(), (int) state.getSize());
        // The rebuild needs the message loop and may replace the panel object, so the old pointer
        // is not used again and the unit is looked up anew.
        nqtest::runMessageLoopFor (400);
        panel = dynamic_cast<Mod_MacroPanel*> (content.findUnit (type));
        ASSERT_NE (panel, nullptr);
        check (p, panel, "the same instance");

        // With no editor and no run of the message loop, record, tree and parameter have to agree
        // as soon as setStateInformation returns.
        auto fresh = std::make_unique<NQVantorAudioProcessor>();
        fresh->setStateInformation (state.getData(), (int) state.getSize());
        check (*fresh, nullptr, "a fresh instance");
    }
}

// A state that holds only one of the two: the parameter when the unit tree
// has no copy, the copy when the state lacks the parameter (a hand-made
// preset). Either way all places take it.
TEST (ParameterCopies, WhicheverPlaceTheStateHoldsWins)
{
    const auto load = [] (const char* text)
    {
        auto processor = std::make_unique<NQVantorAudioProcessor>();
        const auto xml = juce::parseXML (text);
        processor->loadStateFromXml (xml.get(), {});
        return processor;
    };

    {
        const auto p = load (R"(<NQVANTOR M_H1_e0="0.25" M_H1_f0="1"><modmain M_Z0_b0="MOD:410">)"
                             R"(<M_H0_ M_H0_c0="1" M_H1_c0="1"/></modmain></NQVANTOR>)");
        EXPECT_FLOAT_EQ (p->modData.macros[1].knob.value, 0.25f);
        EXPECT_FLOAT_EQ (p->modData.macros[1].button.value, 1.0f);
        EXPECT_FALSE (p->modMainTree.getChildWithName ("M_H0_").hasProperty ("M_H1_e0")) << "no copy is made";
    }
    {
        const auto p = load (R"(<NQVANTOR><modmain M_Z0_b0="MOD:410">)"
                             R"(<M_H0_ M_H1_e0="0.75" M_H1_f0="1" M_H2_e0="-3" M_H3_e0="7"/></modmain></NQVANTOR>)");
        const auto unit = p->modMainTree.getChildWithName ("M_H0_");
        struct Case
        {
            const char* id;
            int macro;
            bool button;
            float value;
        };
        // Values out of range are clamped to 0 .. 1, here -3 to 0 and 7 to 1. The clamped value is
        // also written back to the tree, so parameter, record and copy end up equal.
        for (const auto c : { Case{ "M_H1_e0", 1, false, 0.75f }, Case{ "M_H1_f0", 1, true, 1.0f },
                              Case{ "M_H2_e0", 2, false, 0.0f }, Case{ "M_H3_e0", 3, false, 1.0f } })
        {
            SCOPED_TRACE (c.id);
            const auto& record = p->modData.macros[(size_t) c.macro];
            EXPECT_FLOAT_EQ ((c.button ? record.button : record.knob).value, c.value);
            EXPECT_FLOAT_EQ (hostValue (*p, c.id), c.value);
            EXPECT_FLOAT_EQ ((float) (double) unit[c.id], c.value) << "the copy holds the clean value";
        }
    }
    {
        // The resonator's knobs keep their copies in the filter section's tree.
        const auto p = load (R"(<NQVANTOR A6_x0="0.2"><filtermain A6_x0="0.9" A6_y0="0.7"/></NQVANTOR>)");
        // A6_x0 is in both places, and the parameter's 0.2 replaces the copy's 0.9. A6_y0 is in
        // the tree alone, so its 0.7 goes to the parameter and the record.
        EXPECT_FLOAT_EQ (hostValue (*p, "A6_x0"), 0.2f);
        EXPECT_FLOAT_EQ ((float) (double) p->filterMainTree["A6_x0"], 0.2f);
        EXPECT_FLOAT_EQ (p->filterData.resonatorDecay.value, 0.2f);
        EXPECT_FLOAT_EQ (hostValue (*p, "A6_y0"), 0.7f);
        EXPECT_FLOAT_EQ ((float) (double) p->filterMainTree["A6_y0"], 0.7f);
        EXPECT_FLOAT_EQ (p->filterData.resonatorColor.value, 0.7f);
    }
}

// Saved and loaded again, a resonator knob moved by the host holds its value
// in the copy too, and a write into the copy (as an undo or a filter preset
// makes it) moves the parameter.
TEST (ParameterCopies, TheResonatorKnobsCopiesFollowTheirParameters)
{
    auto p = std::make_unique<NQVantorAudioProcessor>();
    const auto row = p->parameterIds.indexOf ("A6_z0");
    p->setParameterValue (row, 0.3f);
    juce::MemoryBlock state;
    p->getStateInformation (state);

    auto fresh = std::make_unique<NQVantorAudioProcessor>();
    fresh->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FLOAT_EQ ((float) (double) fresh->filterMainTree["A6_z0"], 0.3f);
    EXPECT_FLOAT_EQ (fresh->filterData.resonatorGain.value, 0.3f);
    EXPECT_FLOAT_EQ (hostValue (*fresh, "A6_z0"), 0.3f);

    // Nothing runs the message loop between this write and the checks, so the change has to reach
    // the parameter and the record within the call.
    fresh->filterMainTree.setProperty ("A6_z0", 0.6, nullptr);
    EXPECT_FLOAT_EQ (hostValue (*fresh, "A6_z0"), 0.6f);
    EXPECT_FLOAT_EQ (fresh->filterData.resonatorGain.value, 0.6f);
}

// Undoing "Initialize" brings the copies back, and the parameters follow them.
TEST_F (Fixture, UndoingAMacroResetMovesTheParameterWithTheCopy)
{
    auto& panel = insert<Mod_MacroPanel> (40);
    auto tree = panel.getUnitTree();
    tree.setProperty ("M_H2_e0", 0.3, nullptr); // a copy as a loaded state leaves it

    newStep();
    panel.resetToDefaults();
    EXPECT_FLOAT_EQ (hostValue (p, "M_H2_e0"), 0.5f);

    undo();
    EXPECT_EQ ((double) tree["M_H2_e0"], 0.3);
    EXPECT_FLOAT_EQ (hostValue (p, "M_H2_e0"), 0.3f);
    EXPECT_FLOAT_EQ (p.modData.macros[2].knob.value, 0.3f);
    // The parameter stores a float, and 0.3f is about 0.300000012, so the knob is compared with a
    // margin and not for equality.
    const auto knobShows = [&] { return std::abs (panel.getMacro (2).knob.knob.getValue() - 0.3) < 1e-6; };
    EXPECT_TRUE (nqtest::runMessageLoopUntil (knobShows, 500));
}

// The macro knobs and buttons and the resonator's four knobs are the only
// host parameters that a tree keeps a copy of: with every effect and one
// modulator of every kind in the racks, each bound and initialised, no other
// property of the racks' or the filter section's trees is named by a host
// parameter, so no other copy can pull an engine away from its parameter.
TEST (ParameterCopies, NoOtherControlHasACopyInTheTrees)
{
    auto processor = std::make_unique<NQVantorAudioProcessor>();
    auto state = nqtest::fullRacksState();
    ASSERT_NE (state, nullptr);
    // Eleven entries for the eleven units asserted below. Both macro units, 410 and 420, are
    // listed because each holds the copies of four of the eight macros.
    state->getChildByName ("modmain")->setAttribute ("M_Z0_b0", "MOD:10 90 130 170 250 290 330 410 420 490 530");
    processor->loadStateFromXml (state.get(), {});

    nqtest::ignoreXErrors();
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
    auto* panel = dynamic_cast<NQVantorAudioProcessorEditor&> (*editor).getMainPanel();
    nqtest::runMessageLoopFor (1200); // the racks build and bind their units
    auto& mod = panel->getModRack().getContent();
    auto& fx = panel->getFxRack().getContent();
    ASSERT_EQ (mod.getNumUnits(), 11);
    ASSERT_EQ (fx.getNumUnits(), FxDataHandler::numUnitTypes);
    // Binding and resetting can both write properties. The scan finds just the names that are
    // present in the trees, so both have to happen before it, or a copy that a reset creates would
    // go unnoticed.
    for (int i = 0; i < mod.getNumUnits(); ++i)
        mod.getUnit (i)->resetToDefaults();
    for (int i = 0; i < fx.getNumUnits(); ++i)
        fx.getUnit (i)->resetToDefaults();
    nqtest::runMessageLoopFor (300);

    juce::StringArray copies;
    // A std::function, because the lambda calls itself for the child trees.
    const std::function<void (const juce::ValueTree&)> scan = [&] (const juce::ValueTree& tree)
    {
        for (int i = 0; i < tree.getNumProperties(); ++i)
            if (processor->parameterIds.contains (tree.getPropertyName (i).toString()))
                copies.addIfNotAlreadyThere (tree.getPropertyName (i).toString());
        for (const auto& child : tree)
            scan (child);
    };
    for (const auto* tree : { &processor->modMainTree, &processor->fxMainTree, &processor->filterMainTree })
        scan (*tree);
    copies.sort (false);

    // The expected names come from the processor's own table of copies, which holds the
    // resonator's knobs besides the macros.
    juce::StringArray macros;
    for (const auto& copy : processor->parameterCopies.getCopies())
        macros.add (copy.id.toString());
    macros.sort (false);
    // Both lists are sorted the same way, so the order of the trees does not matter. A name
    // missing on either side fails, and the joined text shows which.
    EXPECT_EQ (copies.joinIntoString (" "), macros.joinIntoString (" "));
}
