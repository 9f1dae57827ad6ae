/*
 * Exercises the modulation rack through a real editor: reading its order string, inserting,
 * moving, closing and minimising units, undo and redo, the source menu and the way to the audio
 * engine. The order string holds one number per unit, (type + 1) * 10 plus 1 when the unit is
 * minimised, so 91 is type 8 minimised. Some actions update the units at once and the string only
 * later, so tests wait for the order before the next step or an undo. Units keep their settings in
 * child trees named by prefix, which have to come and go with them.
 */
#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/editor/Plugin_MainPanel.h"
#include "gui/editor/racks/ModUnitTypeTable.h"
#include "gui/editor/racks/Mod_MainPanel.h"
#include "gui/widgets/NqModulatableKnob.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"
#include "support/ProcessorRackRig.h"

#include "RackFixture.h"
#include "../widgets/EditorRig.h"

#include <gtest/gtest.h>

namespace
{
    // The modulation rack, with undo and redo as the editor runs them.
    struct ModRackFixture : public nqtest::RackFixture<nqtest::ModulationRackSide>
    {
        // The rack follows undo and redo 20 ms later; a slow machine (an
        // emulator) takes longer to rebuild it, so wait until it shows the order.
        void undoOrRedo (bool redo)
        {
            // Goes through the editor rather than the undo manager, since the editor is what makes
            // the rack follow.
            rig.editor->performUndoRedo (redo);
            // This fixed run comes first because units and order can agree before the rack has
            // reacted, and the wait below would then end too early.
            nqtest::runMessageLoopFor (100);
            nqtest::runMessageLoopUntil ([this] { return types() == orderedTypes(); }, 5000);
        }

        // Reads the types the order string asks for, to compare with the units shown. Whole-number
        // division drops the minimised digit: 91 / 10 - 1 = 8 and 10 / 10 - 1 = 0. A string
        // without a colon gives no types.
        std::vector<int> orderedTypes() const
        {
            std::vector<int> result;
            for (const auto& token :
                 juce::StringArray::fromTokens (order().fromFirstOccurrenceOf (":", false, false), " ", {}))
                result.push_back (token.getIntValue() / 10 - 1);
            return result;
        }
    };

    std::vector<std::pair<int, juce::String>> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<std::pair<int, juce::String>> items;
        // Walks the top level only, in menu order, and does not enter submenus.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.emplace_back (it.getItem().itemID, it.getItem().text);
        return items;
    }
}

TEST_F (ModRackFixture, OrderStringsAreParsedAndRewrittenInNormalForm)
{
    struct Case
    {
        const char* stored;
        std::vector<int> types;
        std::vector<bool> minimised;
        const char* rewritten;
    };

    // Types without a panel (20, 36, 42, 56 and beyond, negative) are dropped
    // and leave no place behind; repeats are dropped; flags clamp to 0..1.
    for (const auto& c : { Case { "", {}, {}, "" },
                           Case { "MOD:11 90 10", { 0, 8 }, { true, false }, "MOD:11 90" },
                           Case { "MOD:210", {}, {}, "" },
                           Case { "MOD:210 10 370 430 570 -17", { 0 }, { false }, "MOD:10" },
                           Case { "MOD:19 95\t420\n171", { 0, 8, 41, 16 }, { true, true, false, true },
                                  "MOD:11 91 420 171" },
                           Case { "MOD:abc 560", { 55 }, { false }, "MOD:560" } })
    {
        SCOPED_TRACE (c.stored);
        loadOrder (c.stored);
        EXPECT_EQ (types(), c.types);
        EXPECT_EQ (minimised(), c.minimised);
        EXPECT_EQ (order(), c.rewritten);
        // There is an insert button before each unit and one after the last, so n units make n + 1
        // buttons and 2n + 1 cells. An empty rack still has one.
        EXPECT_EQ (content.getNumInsertButtons(), content.getNumUnits() + 1);
        EXPECT_EQ (content.getCells().size(), 2 * content.getNumUnits() + 1) << "no cell without a unit";
        EXPECT_EQ (p.modData.wantedModules, c.types) << "the model follows the order";
    }
}

TEST_F (ModRackFixture, ARebuildDropsUnitTreesWithoutAUnit)
{
    // Planted before the load so that the rebuild has to decide which trees stay. The order then
    // asks for types 41, 0 and 48, of which only the first and last already have a tree here.
    p.modMainTree.appendChild (juce::ValueTree ("M_B2_"), nullptr);
    p.modMainTree.appendChild (juce::ValueTree ("M_H4_"), nullptr);
    p.modMainTree.appendChild (juce::ValueTree ("M_I0_"), nullptr);
    loadOrder ("MOD:420 10 490");
    EXPECT_TRUE (p.modMainTree.getChildWithName ("M_I0_").isValid()) << "the gate sequencer's tree";
    EXPECT_FALSE (p.modMainTree.getChildWithName ("M_B2_").isValid()) << "no RND3 in the rack";
    EXPECT_TRUE (p.modMainTree.getChildWithName ("M_H4_").isValid()) << "the tree of macro unit 5-8";
    EXPECT_TRUE (p.modMainTree.getChildWithName ("M_A0_").isValid());
}

TEST_F (ModRackFixture, InsertedUnitsTakeTheirKindsNumberPrefixAndDragName)
{
    struct Case
    {
        int type;
        const char* title;
        const char* prefix;
        const char* dragName;
        const char* extension;
    };

    // Titles number the units, while drag names number the outputs. A kind with several outputs
    // per unit therefore jumps: XY2 drags as XY3, because the first pad has the first two outputs.
    // The macro prefix counts macros too, so the unit for 5 to 8 is M_H4_.
    for (const auto& c : { Case { 2, "LFO3", "M_A2_", "LFO3", ".mlfo" }, Case { 8, "RND1", "M_B0_", "RND1", ".mrnd" },
                           Case { 15, "ENV4", "M_C3_", "ENV4", ".menvf" }, Case { 17, "XY2", "M_D1_", "XY3", ".mxy" },
                           Case { 33, "2DLFO2", "M_G1_", "TDLFO3", ".m2dlfo" },
                           Case { 41, "MCR5-8", "M_H4_", "MACRO5", ".mmacr" },
                           Case { 49, "GATESQ2", "M_I1_", "GATESEQ2", ".mgtsq" },
                           Case { 55, "MATH4", "M_J3_", "MATH4", ".mmath" } })
    {
        SCOPED_TRACE (c.title);
        loadOrder ("");
        content.getInsertButton (0)->insertModule (c.type);
        ASSERT_EQ (types(), std::vector<int> { c.type });

        auto* unit = content.getUnit (0);
        EXPECT_EQ (unit->getTitleLabel().getText(), c.title);
        EXPECT_EQ (unit->getPrefix(), c.prefix);
        EXPECT_EQ (unit->getPresetExtension(), c.extension);
        EXPECT_EQ (unit->getModDragItem().getDragDescription(), c.dragName);
        // XY pads drag their two outputs from below the pad, 2-D LFOs and
        // macros each output from their body.
        EXPECT_EQ (unit->getModDragItem().isVisible(), c.type != 17 && c.type != 33 && c.type != 41);
        // The header's drag name carries the type number and a fixed ending, unlike the output
        // names above, so the two sorts of drag can be told apart.
        EXPECT_EQ (unit->getDragDescription(), juce::String (c.type) + "_panel");
        EXPECT_TRUE (p.modMainTree.getChildWithName (c.prefix).isValid());
        // Type 2 gives (2 + 1) * 10 = 30, with a last digit of 0 because a new unit is not
        // minimised.
        EXPECT_TRUE (orderBecomes ("MOD:" + juce::String ((c.type + 1) * 10)));
    }
}

TEST_F (ModRackFixture, InsertButtonsInsertAtTheirPlaceWithOneUndoStepEach)
{
    loadOrder ("MOD:10 90");
    p.undoManager.clearUndoHistory();

    // Button i inserts in front of unit i, so button 0 turns 0, 8 into 12, 0, 8.
    content.getInsertButton (0)->insertModule (12);
    EXPECT_EQ (types(), (std::vector<int> { 12, 0, 8 })) << "the first button inserts in front";
    // The units change at once but the order string follows through the message loop. It has to
    // arrive before the next insertion is made.
    ASSERT_TRUE (orderBecomes ("MOD:130 10 90"));

    content.getInsertButton (content.getNumInsertButtons() - 1)->insertModule (40);
    EXPECT_EQ (types(), (std::vector<int> { 12, 0, 8, 40 })) << "the last button appends";
    ASSERT_TRUE (orderBecomes ("MOD:130 10 90 410"));
    EXPECT_EQ (content.getNumInsertButtons(), 5);

    content.getInsertButton (2)->insertModule (8);
    // Nothing should change, so there is no condition to wait for, and a short fixed run gives a
    // wrong change time to show.
    nqtest::runMessageLoopFor (50);
    EXPECT_EQ (order(), "MOD:130 10 90 410") << "a type already in the rack is not added again";

    content.getInsertButton (1)->insertModule (20);
    nqtest::runMessageLoopFor (50);
    EXPECT_EQ (types(), (std::vector<int> { 12, 0, 8, 40 })) << "a type without a panel";

    // One flag per type, indexed by the type number from 0 to 55. Types in the rack read false, so
    // a menu can leave them out.
    bool available[56];
    content.getAvailableTypes (available);
    EXPECT_FALSE (available[12]);
    EXPECT_FALSE (available[40]);
    EXPECT_TRUE (available[1]);

    // Undo takes the macro unit out again, its tree included; redo brings
    // it back: the rack's own follow-up writes do not cut the redo list.
    undoOrRedo (false);
    EXPECT_EQ (types(), (std::vector<int> { 12, 0, 8 }));
    EXPECT_FALSE (p.modMainTree.getChildWithName ("M_H0_").isValid());
    EXPECT_TRUE (p.undoManager.canRedo());
    // The processor also publishes the redo state as a value of its own, which must agree with the
    // undo manager.
    EXPECT_TRUE ((bool) p.canRedo.getValue());

    undoOrRedo (false);
    EXPECT_EQ (types(), (std::vector<int> { 0, 8 }));
    EXPECT_EQ (order(), "MOD:10 90");
    EXPECT_TRUE (p.undoManager.canRedo());

    undoOrRedo (true);
    undoOrRedo (true);
    EXPECT_EQ (types(), (std::vector<int> { 12, 0, 8, 40 }));
    EXPECT_EQ (order(), "MOD:130 10 90 410");
    EXPECT_FALSE (p.undoManager.canRedo());
}

TEST_F (ModRackFixture, ClosingAUnitIsUndoneInPlace)
{
    loadOrder ("MOD:10 90 130");
    p.undoManager.clearUndoHistory();
    // Switched off before closing so that a restored unit can be told from a newly built one.
    content.findUnit (8)->getPowerButton().setToggleState (false, juce::sendNotification);

    content.findUnit (8)->closeUnit();
    EXPECT_EQ (types(), (std::vector<int> { 0, 12 }));
    EXPECT_FALSE (p.modMainTree.getChildWithName ("M_B0_").isValid());
    ASSERT_TRUE (orderBecomes ("MOD:10 130"));

    undoOrRedo (false);
    EXPECT_EQ (types(), (std::vector<int> { 0, 8, 12 })) << "back at its place";
    EXPECT_FALSE (content.findUnit (8)->getPowerButton().getToggleState()) << "as it was, not reset";
    EXPECT_EQ (order(), "MOD:10 90 130");
    EXPECT_TRUE (p.undoManager.canRedo());

    undoOrRedo (true);
    EXPECT_EQ (types(), (std::vector<int> { 0, 12 }));

    // Undo with nothing left to undo still makes the rack follow its order.
    p.undoManager.clearUndoHistory();
    // Changes the order without an undo step while the rack still shows 0 and 12. The undo below
    // has nothing to take back, so the rack can only reach type 0 by reading the order again.
    p.modMainTree.setProperty ("M_Z0_b0", "MOD:10", nullptr);
    undoOrRedo (false);
    EXPECT_EQ (types(), (std::vector<int> { 0 }));
}

TEST_F (ModRackFixture, AfterAnUndoOfAMoveTheOrderFollowsTheUnits)
{
    loadOrder ("MOD:10 90 130");
    p.undoManager.clearUndoHistory();
    content.moveUnit (12, 0);
    // Read without waiting: moving a unit writes the order before it returns, whereas the
    // insertions above are awaited.
    EXPECT_EQ (order(), "MOD:130 10 90");

    undoOrRedo (false);
    // The units are expected to stay where the move put them, with the string naming the same
    // sequence.
    EXPECT_EQ (types(), (std::vector<int> { 12, 0, 8 }));
    EXPECT_EQ (order(), "MOD:130 10 90");
}

TEST_F (ModRackFixture, HeaderDragsAreAcceptedByDescriptionAndSource)
{
    struct Case
    {
        const char* description;
        int ownType;
        int accepted;
    };

    // The result is the accepted type, or -1 for a refusal. A unit refuses its own type, so
    // 8_panel is taken over type 0 but not over 8. An empty number reads as type 0, which is why
    // _panel is accepted over 8 and refused over 0. Types 20 and 56 have no panel.
    for (const auto& c : { Case { "8_panel", 8, -1 }, Case { "8_panel", 0, 8 }, Case { "20_panel", 0, -1 },
                           Case { "panel", 8, -1 }, Case { "_panel", 8, 0 }, Case { "_panel", 0, -1 },
                           Case { "41_panel", 0, 41 }, Case { "56_panel", 0, -1 }, Case { "8_pane", 0, -1 },
                           Case { "RND1", 0, -1 } })
        EXPECT_EQ (Mod_UnitPanelBase::typeOfAcceptedDrag (c.description, c.ownType), c.accepted)
            << c.description << " over " << c.ownType;

    loadOrder ("MOD:10 90 130");
    auto* lfo = content.findUnit (0);
    auto* rnd = content.findUnit (8);

    EXPECT_TRUE (lfo->isInterestedInDragSource ({ rnd->getDragDescription(), rnd, {} }));
    EXPECT_FALSE (rnd->isInterestedInDragSource ({ rnd->getDragDescription(), rnd, {} })) << "itself";

    // An effect unit's header names effect type 8 in the same form.
    auto& fxContent = rig.editor->getMainPanel()->getFxRack().getContent();
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return fxContent.getNumUnits() > 0; }, 3000));
    // The same text is refused from an effect unit and accepted from a modulator, so the
    // description alone does not decide: the component being dragged has to belong to this rack.
    EXPECT_FALSE (rnd->isInterestedInDragSource ({ "0_panel", fxContent.getUnit (0), {} }));
    EXPECT_TRUE (rnd->isInterestedInDragSource ({ "0_panel", lfo, {} }));

    // The dropped unit takes the place of the one it lands on, so dropping 8 on 0 gives 8, 0, 12.
    lfo->itemDropped ({ rnd->getDragDescription(), rnd, {} });
    EXPECT_EQ (types(), (std::vector<int> { 8, 0, 12 }));
    EXPECT_EQ (order(), "MOD:90 10 130");
}

TEST_F (ModRackFixture, MinimisingNarrowsTheUnitAndReachesTheOrderLater)
{
    loadOrder ("MOD:10 90");
    const auto& viewport = rack.getViewport();
    // The same sum the layout is expected to use. For a viewport 400 high, 18 pixels are taken off
    // and H is 382; a minimised unit is then 50 wide and an open LFO 287, both cut to whole
    // pixels.
    const auto H = viewport.getHeight() - juce::jmax (2, (int) ((float) viewport.getHeight() * 0.045f));

    content.findUnit (8)->getMinimiseButton().triggerClick();
    ASSERT_TRUE (orderBecomes ("MOD:10 91"));
    EXPECT_EQ (content.findUnit (8)->getWidth(), (int) ((float) H * 0.132f));
    EXPECT_EQ (content.findUnit (0)->getWidth(), (int) ((float) H * 0.75377f));

    rack.getSidePanel().handleRackMenuResult (ParentRackSidePanel::minimiseAllItem);
    EXPECT_EQ (order(), "MOD:11 91");

    // An empty rack needs its margin, one insert button and the end space.
    loadOrder ("");
    const auto W = viewport.getWidth();
    // For W = 1100 and H = 382 this is 16 + 11 + 9 = 36. Each part is cut to whole pixels on its
    // own, so adding first and rounding once could differ.
    EXPECT_EQ (content.layoutUnits ({ 0, 0, W, H }),
               juce::jmax ((int) ((float) W * 0.015f), 5) + juce::jmax (2, (int) ((float) H * 0.03f))
                   + (int) ((float) W * 0.0086022f));
}

TEST_F (ModRackFixture, RackPowerAndDeleteAllReachTheModulationRack)
{
    loadOrder ("MOD:10 90");
    auto& side = rack.getSidePanel();
    EXPECT_EQ (side.getTitleLabel().getText(), "MOD");

    // The power button switches the whole rack: the units are disabled and the insert buttons
    // hidden, but the units stay in place and are enabled again by the second click.
    side.getPowerButton().triggerClick();
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return ! content.getUnit (0)->isEnabled(); }, 2000));
    EXPECT_FALSE ((bool) p.modMainTree.getProperty ("M_Z0_a0"));
    EXPECT_FALSE (content.getInsertButton (0)->isVisible());
    side.getPowerButton().triggerClick();
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return content.getUnit (0)->isEnabled(); }, 2000));

    // Replaces the question with an immediate yes, so the deletion runs inside the menu call and
    // can be checked right after it.
    side.confirmDeleteAll = [] (std::function<void (bool)> reply) { reply (true); };
    side.handleRackMenuResult (ParentRackSidePanel::deleteAllItem);
    EXPECT_TRUE (types().empty());
    EXPECT_EQ (order(), "");
    EXPECT_FALSE (p.modMainTree.getChildWithName ("M_A0_").isValid());

    // The question tells the truth: this rack's clear is one undo step.
    EXPECT_EQ (side.deleteAllQuestion(), "Remove every modulator from the rack? Undo brings them back.");
    p.undoManager.undo();
    // The undo above went to the undo manager directly, not through the editor, so the rack is
    // told to rebuild here.
    rack.rebuildFromOrder();
    EXPECT_EQ (order(), "MOD:10 90");
    EXPECT_EQ (types().size(), 2u);
}

TEST_F (ModRackFixture, TheSourceMenuListsTheRacksOutputsByType)
{
    loadOrder ("MOD:91 10 130");
    // Items are sorted by type although the rack order is 8, 0, 12. Clear has id 1 and a source
    // has its row plus 1: RND1 is row 9 and gets id 10.
    EXPECT_EQ (itemsOf (rack.getModSourceMenu()),
               (std::vector<std::pair<int, juce::String>> { { 1, "Clear" }, { 2, "LFO1" }, { 10, "RND1" }, { 14, "ENVF1" } }));

    content.getInsertButton (0)->insertModule (17);
    // An XY pad has two outputs and so adds two items to the four already there. The first pad's
    // outputs come before these even when that pad is not in the rack, which puts X2 at id 20.
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return rack.getModSourceMenu().getNumItems() == 6; }, 2000));
    EXPECT_EQ (itemsOf (rack.getModSourceMenu())[4], (std::pair<int, juce::String> { 20, "XY PAD X2" }));

    loadOrder ("");
    // Without sources the menu has no Clear item either.
    EXPECT_EQ (rack.getModSourceMenu().getNumItems(), 0);
}

TEST_F (ModRackFixture, AStateLoadRebuildsTheRack)
{
    loadOrder ("MOD:10 91");
    // Taken while the rack still holds units 0 and 8. The next load replaces them, so finding them
    // again proves that the saved state was applied.
    const auto state = p.createPresetXml();
    loadOrder ("MOD:130");

    p.loadStateFromXml (&state, {});
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return types() == std::vector<int> { 0, 8 }; }, 3000));
    EXPECT_EQ (minimised(), (std::vector<bool> { false, true }));
}

//==============================================================================
// A modulator inserted through the rack is built by the modulation engine,
// and its header drag item assigns it to a knob's modulation slot.
TEST_F (ModRackFixture, AnInsertedModulatorRunsInTheEngineAndItsDragItemAssignsIt)
{
    loadOrder ("");
    content.getInsertButton (0)->insertModule (8);
    ASSERT_TRUE (orderBecomes ("MOD:90"));

    ASSERT_TRUE (nqtest::prepareRackProcessor (p, "FX:10 80", 48000.0, 256));
    juce::AudioBuffer<float> buffer (3, 256);
    juce::MidiBuffer midi;
    auto& engines = p.getMainEngine().getModEngineHandler();
    // The engine is not ready at once: the test keeps processing blocks between turns of the
    // message loop until the modulator appears. The buffer is cleared each time so that one
    // block's output is not the next one's input.
    ASSERT_TRUE (nqtest::runMessageLoopUntil (
        [&] {
            buffer.clear();
            p.processBlock (buffer, midi);
            return engines.getNumEngines() == 1;
        },
        3000));
    ASSERT_NE (engines.getEngine (0), nullptr);
    EXPECT_EQ (engines.getEngine (0)->getTypeId(), 8);

    juce::ValueTree unit ("F_C0_");
    p.fxMainTree.appendChild (unit, nullptr);
    NqModulatableKnob knob;
    rig.host (knob, { 10, 10, 60, 80 });
    // The knob stores its value under this property name, and its first modulation slot adds a 1
    // to it, which is the property read after the drop.
    knob.bindToTree (unit, p.propertyBinder, "F_C0_e", 0.5f, { 0.0, 1.0 }, {});
    knob.slots[0].connectToEditorValues();

    auto& dragItem = content.findUnit (8)->getModDragItem();
    const juce::DragAndDropTarget::SourceDetails details (dragItem.getDragDescription(), &dragItem, {});
    ASSERT_TRUE (knob.slots[0].isInterestedInDragSource (details));
    knob.slots[0].itemDropped (details);
    // Row 0 is not a modulator, so the row is the type plus one here: 8 + 1 = 9.
    EXPECT_EQ ((int) unit["F_C0_e1"], 9) << "RND1 is source row 9";

    auto* rnd = content.findUnit (8);
    // The header's text is 8_panel while the drag item's is RND1. Only the second names a source,
    // so dragging a unit to reorder the rack cannot assign it by accident.
    EXPECT_FALSE (knob.slots[0].isInterestedInDragSource ({ rnd->getDragDescription(), rnd, {} }))
        << "a unit's header drag is no source";
}
