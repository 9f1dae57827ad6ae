/*
 * Exercises a knob's modulation slot from the source menu down to the property that stores the
 * choice. A slot writes its source row and amount into the unit's tree, slot 0 under "F_C0_e1" and
 * "F_C0_e2", slot 1 from "F_C0_e3" on, and the tests read them back there. Editor-wide news such
 * as a removed source, a polarity switch or a hovered drag item travels through juce::Value
 * objects on the editor, which notify later, so those tests run the message loop until the slot
 * has caught up.
 */
#include "gui/editor/racks/ModSourceMenu.h"
#include "gui/widgets/NqModulatableKnob.h"

#include "gui/widgets/EditorRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // Pairs id with text, since the id is what the menu callback receives and the text is what the
    // user picks by.
    struct MenuItem
    {
        int id;
        juce::String text;
        bool operator== (const MenuItem& other) const { return id == other.id && text == other.text; }
    };

    std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<MenuItem> items;
        // The iterator does not descend into submenus by default, so a source moved into one would
        // be missing from the result.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.push_back ({ it.getItem().itemID, it.getItem().text });
        return items;
    }

    // GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
    // MenuItem; failures then read like 2:LFO1.
    void PrintTo (const MenuItem& item, std::ostream* os) { *os << item.id << ":" << item.text; }

    // A knob of an effect unit placed in the editor's main panel and bound
    // to the unit's tree, its slots connected to the editor.
    struct SlotRig : nqtest::EditorRig
    {
        // The slots are connected last, when the knob already sits inside the editor and is bound
        // to its tree.
        SlotRig()
        {
            processor->fxMainTree.appendChild (unit, nullptr);
            host (knob, { 10, 10, 60, 80 });
            knob.bindToTree (unit, processor->propertyBinder, "F_C0_e", 0.5f, { 0.0, 1.0 }, {});
            for (int i = 0; i < 2; ++i)
                knob.slots[(size_t) i].connectToEditorValues();
        }

        void setModuleList (const juce::String& list)
        {
            processor->modMainTree.setProperty ("M_Z0_b0", list, nullptr);
        }

        // Zero-based, whereas the property names and "polindex1" count from one.
        FxModKnob& slot (int i) { return knob.slots[(size_t) i]; }

        // Members are destroyed in reverse order and before the base class, so the knob goes
        // first, while its tree, the editor and the processor still exist.
        juce::ValueTree unit { "F_C0_" };
        NqModulatableKnob knob;
    };

    // A slot that has not blinked yet may lack the property; the default of 0 makes that read as
    // "off".
    int indicatorOf (FxModKnob& slot)
    {
        return (int) slot.getAmountKnob().getProperties().getWithDefault ("indicator", 0);
    }
} // namespace

TEST (ModSourceMenu, ListsClearAndTheOutputsOfTheRacksModulatorsByType)
{
    struct Case
    {
        const char* list;
        std::vector<MenuItem> items;
    };
    // The expected items are ordered by id, not by their place in the list: 91 comes first in
    // "MOD:91 10 130", yet LFO1 from entry 10 precedes RND1. One entry can yield several outputs,
    // as 171 gives both XY pad axes. An empty string gives no menu at all, while "MOD:" without
    // entries still offers "Clear".
    const Case cases[] = {
        { "MOD:91 10 130", { { 1, "Clear" }, { 2, "LFO1" }, { 10, "RND1" }, { 14, "ENVF1" } } },
        { "", {} },
        { "MOD:", { { 1, "Clear" } } },
        { "MOD:171 330", { { 1, "Clear" }, { 18, "XY PAD X1" }, { 19, "XY PAD Y1" }, { 34, "2DLFO X1" },
                           { 35, "2DLFO Y1" } } },
        { "MOD:420 410",
          { { 1, "Clear" }, { 42, "MACRO1" }, { 43, "MACRO2" }, { 44, "MACRO3" }, { 45, "MACRO4" }, { 46, "MACRO5" },
            { 47, "MACRO6" }, { 48, "MACRO7" }, { 49, "MACRO8" } } },
        { "MOD:560 490 250 290 80", { { 1, "Clear" }, { 9, "LFO8" }, { 26, "STEP SEQ1" }, { 30, "SHAPER1" },
                                      { 50, "GATE SEQ1" }, { 57, "MATH4" } } },
        { "MOD:570", { { 1, "Clear" } } }, // a type past the sources adds nothing
    };

    for (const auto& c : cases)
        EXPECT_EQ (itemsOf (ModSourceMenu::build (c.list)), c.items) << c.list;
}

TEST (FxModKnob, RightClickMenuCopiesTheRacksSourcesAndItsResultSetsTheRow)
{
    SlotRig rig;
    rig.setModuleList ("MOD:91 10 130");

    const auto menu = rig.slot (0).buildSourceMenu();
    EXPECT_EQ (itemsOf (menu),
               (std::vector<MenuItem> { { 1, "Clear" }, { 2, "LFO1" }, { 10, "RND1" }, { 14, "ENVF1" } }));

    // A menu id is the source row plus one, because id 1 is taken by "Clear" and JUCE reports 0
    // for a dismissed menu. So 10 stores row 9, 0 leaves that row alone, and 1 stores row 0, which
    // means no source.
    auto result = rig.slot (0).makeMenuCallback();
    result (10);
    EXPECT_EQ ((int) rig.unit["F_C0_e1"], 9);
    result (0); // dismissed
    EXPECT_EQ ((int) rig.unit["F_C0_e1"], 9);
    result (1); // "Clear"
    EXPECT_EQ ((int) rig.unit["F_C0_e1"], 0);

    // A disabled slot opens nothing; a slot outside the editor neither.
    rig.knob.setEnabled (false);
    EXPECT_EQ (rig.slot (0).buildSourceMenu().getNumItems(), 0);
    NqModulatableKnob loose;
    EXPECT_EQ (loose.slots[0].buildSourceMenu().getNumItems(), 0);
}

TEST (FxModKnob, AMenuResultArrivingAfterTheSlotIsGoneIsIgnored)
{
    SlotRig rig;
    rig.setModuleList ("MOD:10");

    // Declared outside the block so that the callback outlives the knob it was made for. Id 2
    // would store row 1 if the slot were still there; the tree itself is alive and would show such
    // a write.
    std::function<void (int)> result;
    {
        NqModulatableKnob doomed;
        rig.host (doomed, { 80, 10, 60, 80 });
        doomed.bindToTree (rig.unit, rig.processor->propertyBinder, "F_C0_d", 0.5f, { 0.0, 1.0 }, {});
        result = doomed.slots[0].makeMenuCallback();
    } // a state load rebuilt the rack while the menu was open

    result (2);
    EXPECT_EQ ((int) rig.unit["F_C0_d1"], 0);
}

TEST (FxModKnob, PolarityFollowsTheSourcesBipolarSwitch)
{
    SlotRig rig;
    // Index 2 belongs to source row 3, as rows count from one and 0 stands for an empty slot.
    auto& lfo = rig.processor->modData.lfoUnits[2];
    lfo.bipolar = true;

    struct Case
    {
        int row, polarity;
    };
    // Row 3 depends on the switch set above; the other rows rely on the state a new processor
    // starts with.
    for (const auto c : { Case { 3, 1 }, Case { 13, 0 }, Case { 17, 1 }, Case { 36, 1 }, Case { 50, 0 },
                          Case { 54, 1 }, Case { 42, 0 } })
    {
        rig.slot (0).setSourceRow (c.row);
        EXPECT_EQ ((int) rig.knob.knob.getProperties()["polindex1"], c.polarity) << c.row;
        EXPECT_EQ ((int) rig.slot (0).getAmountKnob().getProperties()["polindex"], c.polarity) << c.row;
    }

    // A switch change reaches the slot when the processor signals a refresh.
    rig.slot (0).setSourceRow (3);
    lfo.bipolar = false;
    // Assigning to the plain bipolar field notifies nobody. Flipping the value between 0 and 1
    // guarantees a real change, which a juce::Value needs before it calls its listeners.
    rig.editor->modRefreshValue = 1 - (int) rig.editor->modRefreshValue.getValue();
    EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return (int) rig.knob.knob.getProperties()["polindex1"] == 0; },
                                              3000));
}

TEST (FxModKnob, ASourceThatLeavesTheRackEmptiesItsSlotsOnly)
{
    SlotRig rig;
    rig.slot (0).setSourceRow (1); // LFO 1
    rig.slot (0).setAmount (0.7);
    rig.slot (1).setSourceRow (9); // RND 1

    // This list is zero-based: 8 stands for row 9, so slot 1 survives, while row 1 would need a 0
    // and is cleared along with its amount.
    rig.processor->activeModSources = { 8 }; // the LFO was removed, the random unit stays
    rig.editor->activeSourcesValue = 1 - (int) rig.editor->activeSourcesValue.getValue();

    EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return (int) rig.unit["F_C0_e1"] == 0; }, 3000));
    EXPECT_EQ ((double) rig.unit["F_C0_e2"], 0.0);
    EXPECT_EQ ((int) rig.unit["F_C0_e3"], 9);
    EXPECT_EQ (rig.knob.knob.getProperties()["mod1trkcolor"].toString(), "0");
}

TEST (FxModKnob, BlinksWhileThePointerRestsOnItsSourcesDragItem)
{
    SlotRig rig;
    rig.slot (0).setSourceRow (3); // LFO 3
    rig.slot (1).setSourceRow (4); // LFO 4

    // The first entering call only sets the value up ("-1").
    rig.editor->setHoveredModSource ("LFO3", true);
    rig.editor->setHoveredModSource ("LFO3", true);
    EXPECT_EQ (rig.editor->hoveredModSource.toString(), "2");

    // Waiting for on, off and on again tells blinking from an indicator that is merely lit.
    EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return indicatorOf (rig.slot (0)) == 1; }, 3000));
    EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return indicatorOf (rig.slot (0)) == 0; }, 3000));
    EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return indicatorOf (rig.slot (0)) == 1; }, 3000));
    EXPECT_EQ (indicatorOf (rig.slot (1)), 0);

    rig.editor->setHoveredModSource ("LFO3", false);
    EXPECT_EQ (rig.editor->hoveredModSource.toString(), "-1");
    EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return indicatorOf (rig.slot (0)) == 0; }, 3000));
    nqtest::runMessageLoopFor (800);
    EXPECT_EQ (indicatorOf (rig.slot (0)), 0) << "the blinking stopped";
}

TEST (Editor, HoverValuesNameTheSourceOrTrackUnderThePointer)
{
    nqtest::EditorRig rig;
    auto& editor = *rig.editor;

    struct Step
    {
        const char* name;
        bool entering;
        const char* expected;
    };
    // The steps build on one another, since the first entering call yields "-1" whatever its name.
    // After that the value is the source row minus one: XY1 is row 17 and gives "16". An unknown
    // name such as LFO9 gives "-1", as leaving does.
    for (const auto& s : { Step { "LFO3", true, "-1" }, Step { "LFO3", true, "2" }, Step { "MATH4", true, "55" },
                           Step { "LFO9", true, "-1" }, Step { "XY1", true, "16" }, Step { "XY1", false, "-1" } })
    {
        editor.setHoveredModSource (s.name, s.entering);
        EXPECT_EQ (editor.hoveredModSource.toString(), s.expected) << s.name;
    }

    // Tracks need no preparing call, so the first step already yields its index. Names run from
    // tsq1 to tsq16 and map to 0 to 15; tsq17 falls outside and gives "-1".
    for (const auto& s : { Step { "tsq4", true, "3" }, Step { "tsq16", true, "15" }, Step { "tsq17", true, "-1" },
                           Step { "tsq1", true, "0" }, Step { "tsq1", false, "-1" } })
    {
        editor.setHoveredCtrlSeqTrack (s.name, s.entering);
        EXPECT_EQ (editor.hoveredCtrlSeqTrack.toString(), s.expected) << s.name;
    }
}
