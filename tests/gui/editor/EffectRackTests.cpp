/*
 * Edits the effect rack the way a user would, by drops, clicks, menu results and insert buttons,
 * and compares the units shown with the order string the processor keeps. A number in that string
 * is (type + 1) * 10, plus 1 when the unit is minimised, so 130 is type 12 open and 131 the same
 * unit minimised. The fixture loads a string, the test acts on the rack, and the string, the units
 * and the value tree must agree afterwards. Button clicks and insertions take effect through the
 * message loop, so those tests wait for them. The last test renders audio to show that the order
 * on screen is the order being played.
 */
#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/editor/Plugin_MainPanel.h"
#include "gui/editor/racks/FX_FrameOnlyPanel.h"
#include "gui/editor/racks/FX_MainPanel.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"
#include "support/ProcessorRackRig.h"

#include "RackFixture.h"
#include "../widgets/EditorRig.h"

#include <gtest/gtest.h>

namespace
{
    // The effect rack, with drags between its units as the editor makes them.
    struct EffectRackFixture : public nqtest::RackFixture<nqtest::EffectRackSide>
    {
        // Drops the header drag of one unit on another, as the editor does.
        void dropUnitOn (int draggedType, int targetType)
        {
            // Units are looked up by type and not by their place in the rack, so a call stays
            // valid after earlier moves.
            auto* dragged = content.findUnit (draggedType);
            auto* target = content.findUnit (targetType);
            ASSERT_NE (dragged, nullptr);
            ASSERT_NE (target, nullptr);
            // A target judges a drag by two things, the description text and the component it
            // comes from, so both are taken from the dragged unit.
            const juce::DragAndDropTarget::SourceDetails details (dragged->getDragDescription(), dragged, {});
            ASSERT_TRUE (target->isInterestedInDragSource (details));
            // The calls follow the order JUCE uses: ask for interest, enter, drop. Entering turns
            // the hover mark on, and the drop has to turn it off because no exit call follows.
            target->itemDragEnter (details);
            EXPECT_TRUE (target->isDragHovering());
            target->itemDropped (details);
            EXPECT_FALSE (target->isDragHovering());
        }
    };
}

TEST_F (EffectRackFixture, OrderStringsAreParsedAndRewrittenInNormalForm)
{
    struct Case
    {
        const char* stored;
        std::vector<int> types;
        std::vector<bool> minimised;
        const char* rewritten;
    };

    // In "FX:41 11 41" the 41 is type 3 minimised, and the second 41 is dropped as a duplicate. In
    // the third case 17 is read as type 0 minimised and written back as 11. Unreadable or
    // out-of-range numbers such as abc and 999 are skipped, and type 0 is added when the string
    // does not name it.
    for (const auto& c : { Case { "", { 0 }, { false }, "FX:10" },
                           Case { "FX:41 11 41", { 3, 0 }, { true, true }, "FX:41 11" },
                           Case { "FX:130 17 221", { 12, 0, 21 }, { false, true, true }, "FX:130 11 221" },
                           Case { "FX:-17 130", { 0, 12 }, { false, false }, "FX:10 130" },
                           Case { "FX:abc 999 430\t10", { 42, 0 }, { false, false }, "FX:430 10" },
                           Case { "garbage", { 0 }, { false }, "FX:10" } })
    {
        SCOPED_TRACE (c.stored);
        loadOrder (c.stored);
        EXPECT_EQ (types(), c.types);
        EXPECT_EQ (minimised(), c.minimised);
        EXPECT_EQ (order(), c.rewritten);
        // There is one button before each unit and one after the last.
        EXPECT_EQ (content.getNumInsertButtons(), content.getNumUnits() + 1);
        EXPECT_EQ (p.fxData.getWantedTypes().size(), (int) c.types.size()) << "the engines follow the string";
    }
}

TEST_F (EffectRackFixture, UnitsAndInsertButtonsAlternateInTheLayout)
{
    loadOrder ("FX:10 81 130");
    // Three units and four buttons make seven cells. The buttons have the even indices and the
    // units the odd ones.
    const auto& cells = content.getCells();
    ASSERT_EQ (cells.size(), 7);

    // The content height is the rack's inner height less the scroll bar.
    const auto H = rack.getViewport().getHeight() - juce::jmax (2, (int) ((float) rack.getViewport().getHeight() * 0.045f));
    // The gap between cells is 3 % of the content height, but at least 2 pixels. The casts cut
    // fractions off, and the expected widths below are rounded down in the same way.
    const auto m = juce::jmax (2, (int) ((float) H * 0.03f));
    EXPECT_EQ (cells[0].getPosition(), juce::Point<int> (m, m));
    EXPECT_EQ (cells[1].getWidth(), (int) ((float) H * 0.6f)) << "the filter unit";
    EXPECT_EQ (cells[3].getWidth(), (int) ((float) H * 0.132f)) << "the minimised chorus";
    EXPECT_EQ (cells[5].getWidth(), (int) ((float) H * 1.04f)) << "the phaser";
    EXPECT_EQ (cells[2].getX(), cells[1].getRight() + m);
    // Unit i sits in cell 2 * i + 1 and button i in cell 2 * i, so unit 2 has cell 5 and button 3
    // has cell 6.
    EXPECT_EQ (content.getUnit (2)->getBounds(), cells[5]);
    EXPECT_EQ (content.getInsertButton (3)->getX(), cells[6].getX());
}

TEST_F (EffectRackFixture, DroppingAHeaderMovesTheUnitAndRewritesTheOrder)
{
    loadOrder ("FX:10 20 30 40 50");

    // Moving to the left, the unit takes the target's index, and the target and those after it
    // shift right: 0 1 2 3 4 becomes 0 4 1 2 3.
    dropUnitOn (4, 1); // the unit at index 4 onto index 1
    EXPECT_EQ (types(), (std::vector<int> { 0, 4, 1, 2, 3 }));
    EXPECT_EQ (order(), "FX:10 50 20 30 40");

    // Moving to the right, the unit again ends at the index the target had, which now puts it
    // behind the target: type 4 goes from index 1 to index 4.
    dropUnitOn (4, 3); // index 1 onto index 4
    EXPECT_EQ (types(), (std::vector<int> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ (order(), "FX:10 20 30 40 50");

    auto* unit = content.findUnit (2);
    EXPECT_FALSE (unit->isInterestedInDragSource ({ unit->getDragDescription(), unit, {} })) << "itself";
}

TEST_F (EffectRackFixture, OnlyUnitsOfTheSameRackAreAcceptedAsDrops)
{
    loadOrder ("FX:10 20 30");
    auto* target = content.findUnit (2);

    // A modulator header carries the same form of description; its number
    // would name effect type 0.
    juce::Component modulatorHeader;
    EXPECT_FALSE (target->isInterestedInDragSource ({ "0_panel", &modulatorHeader, {} }));

    // An effect unit outside this rack.
    FX_FrameOnlyPanel stray (1, p.fxData);
    // This rack has a type 1 as well, so the description alone would fit. It is refused because
    // the component is not one of the rack's own units.
    EXPECT_FALSE (target->isInterestedInDragSource ({ stray.getDragDescription(), &stray, {} }));

    // A unit whose description does not name it.
    EXPECT_FALSE (target->isInterestedInDragSource ({ "0_panel", content.findUnit (1), {} }));
    EXPECT_FALSE (target->isInterestedInDragSource ({ "1_pane", content.findUnit (1), {} }));

    // Called without asking for interest first, so the drop itself has to refuse a foreign source.
    target->itemDropped ({ "0_panel", &modulatorHeader, {} });
    EXPECT_EQ (types(), (std::vector<int> { 0, 1, 2 }));
}

TEST_F (EffectRackFixture, ClosingAUnitResetsAndForgetsIt)
{
    loadOrder ("FX:10 130 80");
    auto* phaser = content.findUnit (12);
    // The track and the power are moved off their defaults, so that a unit merely hidden and shown
    // again could be told from a new one.
    phaser->getCtrlSeqTarget().assignTrack (4);
    phaser->getPowerButton().setToggleState (false, juce::sendNotification);
    ASSERT_TRUE (p.fxMainTree.getChildWithName ("F_C5_").isValid());

    phaser->closeUnit();
    EXPECT_EQ (types(), (std::vector<int> { 0, 7 }));
    EXPECT_EQ (order(), "FX:10 80");
    // The unit's own tree goes with it. If it stayed, the old power and track would come back with
    // the next unit of this type.
    EXPECT_FALSE (p.fxMainTree.getChildWithName ("F_C5_").isValid());
    EXPECT_EQ (content.getNumInsertButtons(), 3);

    // The second argument is the index in the rack, so the unit returns to its place between types
    // 0 and 7.
    content.addUnit (12, 1);
    EXPECT_EQ (types(), (std::vector<int> { 0, 12, 7 }));
    EXPECT_EQ (order(), "FX:10 130 80");
    EXPECT_TRUE (content.findUnit (12)->getPowerButton().getToggleState()) << "a new unit starts from defaults";
    EXPECT_EQ (content.findUnit (12)->getCtrlSeqTarget().getTrack(), 0);

    // Type 0 cannot be removed; the call leaves the rack as it was.
    content.removeUnit (0);
    EXPECT_EQ (types(), (std::vector<int> { 0, 12, 7 })) << "the filter section's unit stays";
}

TEST_F (EffectRackFixture, MinimisingNarrowsTheUnitAndReachesTheOrderLater)
{
    loadOrder ("FX:10 130");
    auto* phaser = content.findUnit (12);
    const auto& viewport = rack.getViewport();
    const auto H = viewport.getHeight() - juce::jmax (2, (int) ((float) viewport.getHeight() * 0.045f));

    // triggerClick only posts the click, so neither the button nor the order has changed when it
    // returns.
    phaser->getMinimiseButton().triggerClick();
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return order() == "FX:10 131"; }, 2000));
    EXPECT_EQ (phaser->getWidth(), (int) ((float) H * 0.132f));
    // The minimised flag is also kept in the unit's own tree, beside the last digit of its number
    // in the order string.
    EXPECT_TRUE ((bool) p.fxMainTree.getChildWithName ("F_C5_").getProperty ("F_C5_z0"));

    rack.setAllMinimised (true);
    // Unlike the single button above, the command for all units rewrites the order before it
    // returns, so no waiting is needed.
    EXPECT_EQ (order(), "FX:11 131");
    rack.getSidePanel().handleRackMenuResult (ParentRackSidePanel::unminimiseAllItem);
    EXPECT_EQ (order(), "FX:10 130");
}

TEST_F (EffectRackFixture, RackPowerDisablesUnitsInsertsAndTheFilterSection)
{
    loadOrder ("FX:10 80");
    auto& filterSection = rig.editor->getMainPanel()->getFilterSection();
    auto& power = rack.getSidePanel().getPowerButton();
    ASSERT_TRUE (power.getToggleState());

    // Starts a new undo step, so that the undo further down takes back the power click and not the
    // setup before it.
    p.undoManager.beginNewTransaction();
    power.triggerClick();
    nqtest::runMessageLoopFor (50);
    EXPECT_FALSE ((bool) p.fxMainTree.getProperty ("F_Z0_a0"));
    EXPECT_FALSE (p.fxData.rackOn.get());
    for (int i = 0; i < content.getNumUnits(); ++i)
        EXPECT_FALSE (content.getUnit (i)->isEnabled());
    // The units stay visible but disabled, while the insert buttons disappear, so nothing can be
    // added to a rack that is off.
    for (int i = 0; i < content.getNumInsertButtons(); ++i)
        EXPECT_FALSE (content.getInsertButton (i)->isVisible());
    EXPECT_FALSE (filterSection.isEnabled());

    // The power is undoable, and the rack follows the undo.
    p.undoManager.undo();
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return filterSection.isEnabled(); }, 2000));
    EXPECT_TRUE (content.getUnit (1)->isEnabled());
    EXPECT_TRUE (content.getInsertButton (0)->isVisible());

    // A rebuild keeps the power.
    power.triggerClick();
    // The click must have taken effect before the rebuild; otherwise the new units would be built
    // with the power still on.
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return ! filterSection.isEnabled(); }, 2000));
    loadOrder ("FX:10 80 130");
    // Type 12 was not in the rack when the power went off, so it must take the state over while
    // being built.
    EXPECT_FALSE (content.findUnit (12)->isEnabled());
}

TEST_F (EffectRackFixture, DeleteAllAsksFirst)
{
    loadOrder ("FX:10 80 131");
    auto& side = rack.getSidePanel();
    bool answer = false;
    int questions = 0;
    // Stands in for the dialog: it counts the questions and replies at once. The answer is
    // captured by reference, so changing the variable changes the next reply.
    side.confirmDeleteAll = [&] (std::function<void (bool)> reply) {
        ++questions;
        reply (answer);
    };

    side.handleRackMenuResult (ParentRackSidePanel::deleteAllItem);
    EXPECT_EQ (questions, 1);
    EXPECT_EQ (order(), "FX:10 80 131") << "declined";

    answer = true;
    side.handleRackMenuResult (ParentRackSidePanel::deleteAllItem);
    // The unit of the filter section survives the clearing, which is why the order ends as "FX:10"
    // and not empty.
    EXPECT_EQ (types(), (std::vector<int> { 0 }));
    EXPECT_EQ (order(), "FX:10");
    EXPECT_FALSE (p.fxMainTree.getChildWithName ("F_C0_").isValid());

    // This rack's clear is not recorded, and the question says so.
    EXPECT_EQ (side.deleteAllQuestion(), "Remove every unit from the rack? This cannot be undone.");
    p.undoManager.undo();
    EXPECT_EQ (order(), "FX:10");
}

TEST_F (EffectRackFixture, SideStripShowsTheEffectRack)
{
    auto& side = rack.getSidePanel();
    EXPECT_EQ (side.getTitleLabel().getText(), "FX");
    EXPECT_EQ (side.getPowerButton().getTooltip(), "FX rack on/off");
    EXPECT_EQ (side.getBounds().getX(), 1);
    // The strip takes 2.5 % of the rack's width less one pixel at each side, rounded down.
    EXPECT_EQ (side.getWidth(), (int) ((float) (rack.getWidth() - 2) * 0.025f));

    juce::StringArray texts;
    const auto menu = side.buildRackMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            texts.add (juce::String (it.getItem().itemID) + " " + it.getItem().text);
    // Each text carries its item id, so a label attached to the wrong command is noticed too.
    EXPECT_EQ (texts, juce::StringArray ("1000 Minimize All", "1001 Unminimize All", "1002 Delete All"));

    // The power sits at the top, the menu at the bottom, the name between.
    EXPECT_LT (side.getPowerButton().getBottom(), side.getTitleLabel().getY() + 2);
    EXPECT_LE (side.getTitleLabel().getBottom(), side.getMenuButton().getY());
}

TEST_F (EffectRackFixture, AWideRackScrollsAndKeepsItsViewPosition)
{
    // Twelve open units are wider than the view. Without that there would be nothing to scroll and
    // the position would stay 0.
    loadOrder ("FX:10 20 30 40 50 70 80 90 100 110 120 130");
    ASSERT_GT (content.getWidth(), rack.getViewport().getViewWidth());
    EXPECT_TRUE (rack.getViewport().getHorizontalScrollBar().isVisible());

    rack.getViewport().setViewPosition (300, 0);
    rack.saveViewPosition();
    // The position is kept as a fraction of the content width and not in pixels, so it still fits
    // when the rack is drawn at another size.
    const auto stored = (double) p.fxMainTree.getProperty ("viewposfactorx");
    EXPECT_NEAR (stored, 300.0 / content.getWidth(), 1.0e-9);

    // A new editor opens at the same place.
    rig.editor.reset();
    rig.editor.reset (dynamic_cast<NQVantorAudioProcessorEditor*> (p.createEditorIfNeeded()));
    // From here on the test uses the new editor's rack, because the components of the closed one
    // no longer exist.
    auto& reopened = rig.editor->getMainPanel()->getFxRack();
    // The view can be placed only when the content has its full width, so all twelve units must be
    // there before the position is checked.
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return reopened.getContent().getNumUnits() == 12; }, 3000));
    EXPECT_NEAR (reopened.getViewport().getViewPositionX(), 300, 1);

    // Adding a unit out of view scrolls to it.
    reopened.getViewport().setViewPosition (0, 0);
    reopened.getContent().addUnit (31, -1);
    auto* reverb = reopened.getContent().findUnit (31);
    // The right edge of the view has to reach the right edge of the new unit, which it could not
    // do from position 0.
    EXPECT_GE (reopened.getViewport().getViewPositionX() + reopened.getViewport().getViewWidth(), reverb->getRight());
}

TEST_F (EffectRackFixture, InsertButtonsInsertAtTheirPlace)
{
    loadOrder ("FX:10 80");
    // Button i inserts at index i, so button 0 puts the new unit before all others, even before
    // type 0.
    content.getInsertButton (0)->insertModule (12);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return content.getNumUnits() == 3; }, 2000));
    EXPECT_EQ (types(), (std::vector<int> { 12, 0, 7 }));

    // With three units, button 3 is the one after the last. Type 35 is written as (35 + 1) * 10 =
    // 360.
    content.getInsertButton (3)->insertModule (35);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return content.getNumUnits() == 4; }, 2000));
    EXPECT_EQ (order(), "FX:130 10 80 360");

    content.getInsertButton (1)->insertModule (7);
    // Insertions arrive through the message loop. Checking at once would pass even if a second
    // type 7 were on its way.
    nqtest::runMessageLoopFor (50);
    EXPECT_EQ (order(), "FX:130 10 80 360") << "a type already in the rack is not added again";

    // Indexed by type, from 0 to 42. Types already in the rack are marked false.
    bool available[43];
    content.getAvailableTypes (available);
    EXPECT_FALSE (available[0]);
    EXPECT_FALSE (available[35]);
    EXPECT_TRUE (available[1]);
}

TEST_F (EffectRackFixture, AStateLoadRebuildsTheRack)
{
    loadOrder ("FX:10 80");
    const auto state = p.createPresetXml();
    // The rack is changed after the state was taken, so the load has something to undo: the units
    // must go back to types 0 and 7.
    loadOrder ("FX:10 130 160");

    p.loadStateFromXml (&state, {});
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return types() == std::vector<int> { 0, 7 }; }, 3000));
}

//==============================================================================
namespace
{
    // Renders a few blocks of a loud sine and returns the last block's left channel.
    std::vector<float> render (NQVantorAudioProcessor& p)
    {
        constexpr int blockSize = 256;
        juce::AudioBuffer<float> buffer (3, blockSize);
        juce::MidiBuffer midi;
        std::vector<float> last;

        // 40 blocks of 256 are 10240 samples. Returning only the last block leaves out what
        // happens while the effects start up. The sine's phase runs on from block to block, so no
        // jump appears at the borders.
        for (int b = 0; b < 40; ++b)
        {
            for (int ch = 0; ch < 3; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, 0.9f * (float) std::sin (0.05 * (double) (b * blockSize + i)));

            p.processBlock (buffer, midi);
        }

        last.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        return last;
    }

    // Adds up the absolute differences of the samples. The second vector must be at least as long
    // as the first; here both hold one block.
    double difference (const std::vector<float>& a, const std::vector<float>& b)
    {
        double sum = 0.0;
        for (size_t i = 0; i < a.size(); ++i)
            sum += std::abs ((double) a[i] - (double) b[i]);
        return sum;
    }
}

TEST_F (EffectRackFixture, ReorderingInTheEditorIsHeardThroughTheProcessor)
{
    // A drive and a filter in either order, as fresh processors play them
    // when they load the order directly: the first pair whose two orders
    // sound different at their defaults.
    struct Pair { int drive, filter; };
    Pair pair {};
    juce::String before, after;
    std::vector<float> expectedBefore, expectedAfter;

    for (const auto candidate : { Pair { 22, 16 }, Pair { 23, 16 }, Pair { 20, 15 }, Pair { 22, 14 }, Pair { 20, 7 } })
    {
        // Turns a type into its number in the order string, open and not minimised: 22 becomes
        // "230".
        const auto token = [] (int type) { return juce::String ((type + 1) * 10); };
        before = "FX:10 " + token (candidate.drive) + " " + token (candidate.filter);
        after = "FX:10 " + token (candidate.filter) + " " + token (candidate.drive);
        // Both references are new for each candidate, so no effect tail from an earlier pair can
        // influence the comparison.
        NQVantorAudioProcessor refBefore, refAfter;
        ASSERT_TRUE (nqtest::prepareRackProcessor (refBefore, before, 48000.0, 256));
        ASSERT_TRUE (nqtest::prepareRackProcessor (refAfter, after, 48000.0, 256));
        expectedBefore = render (refBefore);
        expectedAfter = render (refAfter);
        // Set before the check, so if no candidate differs enough the last one remains and the
        // assertion after the loop fails.
        pair = candidate;

        if (difference (expectedBefore, expectedAfter) > 1.0)
            break;
    }

    SCOPED_TRACE (before);
    ASSERT_GT (difference (expectedBefore, expectedAfter), 1.0) << "the two orders must sound different";

    // One percent of the gap between the two orders: a rendering within it can only belong to the
    // order it is compared with.
    const auto tolerance = 0.01 * difference (expectedBefore, expectedAfter);
    loadOrder (before);
    ASSERT_TRUE (nqtest::prepareRackProcessor (p, before, 48000.0, 256));
    EXPECT_LT (difference (render (p), expectedBefore), tolerance);

    // The filter is dropped on the drive to its left and takes index 1, which turns the first
    // order string into the second.
    dropUnitOn (pair.filter, pair.drive);
    EXPECT_EQ (order(), after);
    p.reset();
    // The result is discarded. The comparison below uses a later rendering, so blocks played right
    // after the move do not count.
    render (p);
    // Reads the order from the processor and not from the editor, so it shows that the move got
    // through to it.
    EXPECT_EQ (nqtest::rackTypes (p), (std::vector<int> { 0, pair.filter, pair.drive }));

    NQVantorAudioProcessor refAgain;
    ASSERT_TRUE (nqtest::prepareRackProcessor (refAgain, after, 48000.0, 256));
    EXPECT_LT (difference (render (p), render (refAgain)), tolerance);
}
