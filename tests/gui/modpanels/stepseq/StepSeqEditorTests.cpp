/*
 * Tests the step sequencer window as a whole, bound to a value tree with an undo manager. Clicks
 * and slider moves must reach the tree, and the rows of the window must follow one another: joined
 * steps change the bars and hide shape selectors, and a chosen shape is passed to its bar. Undo
 * changes the tree first and the controls follow through the message loop, so tests run that loop
 * before looking at them. Range changes are stored too, but must leave nothing to undo.
 */
#include "gui/modpanels/stepseq/Mod_StepSeqPanel.h"
#include "gui/modpanels/stepseq/StepSeq_AdvancedPanel.h"
#include "model/PropertyBinder.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

namespace
{
    // The window of step sequencer 1 bound to a unit tree of its own, 800 x 400.
    struct WindowRig
    {
        // A ValueTree is a handle to shared data, so properties a test sets beforehand are present
        // when the window is bound.
        explicit WindowRig (juce::ValueTree tree = juce::ValueTree ("M_E0_"))
            : unitTree (tree)
        {
            // The binder has its undo manager before the binding, so the tests that expect nothing
            // to undo really cover what binding writes.
            binder.undoManager = &undo;
            window.bindToModel (unitTree, binder);
            window.setSize (800, 400);
        }

        // Takes the name without its prefix, q0 for M_E0_q0. A missing property reads as 0.
        double stored (const juce::String& suffix) const { return unitTree[juce::Identifier ("M_E0_" + suffix)]; }

        juce::ValueTree unitTree;
        juce::UndoManager undo;
        PropertyBinder binder;
        StepSeq_AdvancedPanel window{ 24, nullptr };
    };
} // namespace

TEST (StepSeq_AdvancedPanel, BindingWritesTheMissingRangeWithoutUndo)
{
    WindowRig rig;
    EXPECT_EQ (rig.stored ("d0"), 0.0);
    // This value proves the write, since a missing e0 would read as 0.
    EXPECT_EQ (rig.stored ("e0"), 15.0);
    EXPECT_EQ (rig.window.getRangeSlider().getMinValue(), 0.0);
    EXPECT_EQ (rig.window.getRangeSlider().getMaxValue(), 15.0);
    EXPECT_FALSE (rig.undo.canUndo());
}

TEST (StepSeq_AdvancedPanel, LaysOutAt800By400)
{
    WindowRig rig;
    auto& w = rig.window;
    EXPECT_EQ (w.getCloseButton().getBounds(), juce::Rectangle<int> (786, 386, 10, 10));
    EXPECT_EQ (w.getPresetBarArea(), juce::Rectangle<int> (686, 34, 96, 321));
    // 16 cells of 40 pixels and a margin of 1 on each side make 642. The connect and shape rows
    // reach 7 pixels further out on both sides, which gives x = 19 and a width of 656.
    EXPECT_EQ (w.getStepBars().getBounds(), juce::Rectangle<int> (26, 47, 642, 199));
    EXPECT_EQ (w.getRangeSlider().getBounds(), juce::Rectangle<int> (26, 18, 642, 23));
    EXPECT_EQ (w.getConnectRow().getBounds(), juce::Rectangle<int> (19, 258, 656, 23));
    EXPECT_EQ (w.getShapeRow().getBounds(), juce::Rectangle<int> (19, 289, 656, 102));

    // 40-pixel cells; the first toggle sits under bar 2, each selector under its bar.
    EXPECT_EQ (w.getStepBars().getBar (1).getBounds().getX() + w.getStepBars().getX(), 67);
    // Bar 1 starts at 26 + 1 + 40 = 67 in the window; the toggle must match although its row
    // starts at 19.
    EXPECT_EQ (w.getConnectRow().getToggle (0).getX() + w.getConnectRow().getX(), 67);
    EXPECT_EQ (w.getConnectRow().getToggle (0).getWidth(), 40);
    // In the window this is x = 19 + 129 = 148, one pixel inside the cell that starts at 147;
    // hence 38 wide instead of 40.
    EXPECT_EQ (w.getShapeRow().getSelector (3).getBounds(), juce::Rectangle<int> (8 + 1 + 3 * 40, 1, 38, 100));
}

TEST (StepSeq_AdvancedPanel, ConnectTogglesJoinBarsAndHideTheJoinedStepsShapes)
{
    WindowRig rig;
    auto& w = rig.window;

    w.getConnectRow().getToggle (0).setToggleState (true, juce::sendNotificationSync);
    w.getConnectRow().getToggle (1).setToggleState (true, juce::sendNotificationSync);
    // Gives updates that arrive through the message loop time to run before the rows are checked.
    nqtest::runMessageLoopFor (20);
    EXPECT_EQ (rig.stored ("q0"), 1.0);
    EXPECT_EQ (rig.stored ("q1"), 1.0);
    // Toggles 0 and 1 join bars 1 and 2 to bar 0: three cells of 40 pixels.
    EXPECT_EQ (w.getStepBars().getBar (0).getWidth(), 120);
    EXPECT_FALSE (w.getShapeRow().getSelector (1).isVisible());
    EXPECT_FALSE (w.getShapeRow().getSelector (2).isVisible());
    EXPECT_TRUE (w.getShapeRow().getSelector (3).isVisible());

    // Puts the next toggle in a transaction of its own, so that the undo below takes back this
    // change and not the two joins before it.
    rig.undo.beginNewTransaction();
    w.getConnectRow().getToggle (0).setToggleState (false, juce::sendNotificationSync);
    nqtest::runMessageLoopFor (20);
    EXPECT_TRUE (w.getShapeRow().getSelector (1).isVisible());
    EXPECT_TRUE (w.getStepBars().getBar (1).isVisible());
    EXPECT_EQ (w.getStepBars().getBar (1).getWidth(), 80) << "bar 2 now spans steps 2 and 3";

    // An undo is followed as well.
    rig.undo.undo();
    nqtest::runMessageLoopFor (20);
    EXPECT_FALSE (w.getShapeRow().getSelector (1).isVisible());
}

TEST (StepSeq_AdvancedPanel, AShapeClickWritesWithUndoAndRedrawsItsBarAtOnce)
{
    WindowRig rig;
    auto& selector = rig.window.getShapeRow().getSelector (4);
    EXPECT_EQ (selector.getButton (6).getTooltip(), "Up curve2 shape");

    rig.undo.beginNewTransaction();
    // triggerClick only posts the click; nothing happens until the message loop runs.
    selector.getButton (6).triggerClick();
    nqtest::runMessageLoopFor (20);
    EXPECT_EQ (rig.stored ("s4"), 6.0);
    EXPECT_EQ ((int) rig.window.getStepBars().getBar (4).getProperties()["shape"], 6);
    EXPECT_TRUE (selector.getButton (6).getToggleState());
    EXPECT_FALSE (selector.getButton (0).getToggleState());

    // The selected shape again: nothing is written.
    rig.undo.beginNewTransaction();
    // The count right after opening a transaction; a write by the second click would raise it.
    const auto steps = rig.undo.getNumActionsInCurrentTransaction();
    selector.getButton (6).triggerClick();
    nqtest::runMessageLoopFor (20);
    EXPECT_EQ (rig.undo.getNumActionsInCurrentTransaction(), steps);

    // Undo puts the flat shape back on the selector and the bar soon after.
    rig.undo.undo();
    // The tree is back at once, whereas the selector may need up to the 500 allowed below.
    EXPECT_EQ (rig.stored ("s4"), 0.0);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return selector.getCurrentShape() == 0; }, 500));
    EXPECT_TRUE (selector.getButton (0).getToggleState());
    EXPECT_EQ ((int) rig.window.getStepBars().getBar (4).getProperties()["shape"], 0);
}

TEST (StepSeq_AdvancedPanel, AStoredShapeAboveSixSelectsShapeSix)
{
    juce::ValueTree tree ("M_E0_");
    // Steps from 10 on use t0 to t5, so t2 belongs to step 12. The value 7 lies one above the last
    // shape.
    tree.setProperty ("M_E0_t2", 7.0, nullptr);
    WindowRig rig (tree);
    EXPECT_EQ (rig.window.getShapeRow().getSelector (12).getCurrentShape(), 6);
    EXPECT_TRUE (rig.window.getShapeRow().getSelector (12).getButton (6).getToggleState());
}

TEST (StepSeq_AdvancedPanel, ShowsTheStoredRangeAndWritesItsMovesWithoutUndo)
{
    juce::ValueTree tree ("M_E0_");
    tree.setProperty ("M_E0_d0", 2.0, nullptr);
    tree.setProperty ("M_E0_e0", 12.0, nullptr);
    WindowRig rig (tree);
    nqtest::runMessageLoopFor (20);
    EXPECT_EQ (rig.window.getRangeSlider().getMinValue(), 2.0);
    EXPECT_EQ (rig.window.getRangeSlider().getMaxValue(), 12.0);

    // The synchronous notification stores the value straight away, so no message loop is needed
    // before the check.
    rig.window.getRangeSlider().setMaxValue (9.0, juce::sendNotificationSync);
    EXPECT_EQ (rig.stored ("e0"), 9.0);
    EXPECT_FALSE (rig.undo.canUndo());
}
