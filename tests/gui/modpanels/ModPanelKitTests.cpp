/*
 * Checks the building blocks that modulator panels share. Rows of Control data drive the binding,
 * the value texts, the list of slot properties and the reset, so one row has to give matching
 * results in each. ModDisplayBase is checked for polling while it is on screen and enabled, and
 * SweepTrace for the points it adds and its restart at the left edge.
 */
#include "gui/OnScreen.h"
#include "gui/modpanels/ModDisplayBase.h"
#include "gui/modpanels/ModPanelKit.h"
#include "gui/widgets/NqModulatableKnob.h"
#include "model/PropertyBinder.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

namespace
{
    // The last number counts modulation slots, each with two properties numbered after the value's
    // own 0: one slot gives o1 and o2, two give m1 to m4. The row for bi leaves it out and gets
    // none.
    const ModPanelKit::Control level{ "o",   "Level", "Controls the output level", 1.0f, 1.0, ModPanelKit::wholeHundred,
                                      false, 1 };
    const ModPanelKit::Control offset{ "m",  "Offset", "Adjusts the offset", 0.5f, 0.5, ModPanelKit::bipolarHundred,
                                       true, 2 };
    const ModPanelKit::Control bi{ "c", "Bi", "Bipolar switch", 0.0f, 0.0 };

    struct CountingDisplay : public ModDisplayBase
    {
        CountingDisplay()
            : ModDisplayBase (20)
        {
        }
        void poll() override { ++polls; }
        void activeStateChanged (bool resumed) override { resumes += resumed ? 1 : 0; }
        int polls = 0, resumes = 0;
    };
} // namespace

TEST (ModPanelKit, ValueTextsAtTheirSamplePoints)
{
    struct Case
    {
        ModPanelKit::ValueText text;
        double v;
        const char* expected;
    };
    // Fractions are cut off, as 0.9999 * 360 = 359.96 shows 359. The bipolar sign is taken before
    // the cut: 0.502 lies 0.4 above the middle on the scale of 100 and shows +0, while exactly 0.5
    // has no sign.
    const Case cases[] = {
        { ModPanelKit::wholeHundred, 1.0, "100" },    { ModPanelKit::wholeHundred, 0.256, "25" },
        { ModPanelKit::percent, 0.25, "25%" },        { ModPanelKit::percent, 0.0, "0%" },
        { ModPanelKit::bipolarHundred, 0.5, "0" },    { ModPanelKit::bipolarHundred, 0.502, "+0" },
        { ModPanelKit::bipolarHundred, 1.0, "+100" }, { ModPanelKit::bipolarHundred, 0.0, "-100" },
        { ModPanelKit::bipolarHundred, 0.25, "-50" }, { ModPanelKit::degrees, 0.5, "180" },
        { ModPanelKit::degrees, 0.9999, "359" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.text (c.v), c.expected) << c.v;
}

TEST (ModPanelKit, BindingWritesDefaultsAndTheKnobFollowsItsTable)
{
    juce::UndoManager undo;
    PropertyBinder binder;
    // Set before the controls are bound, so that their later writes can be undone.
    binder.undoManager = &undo;
    juce::ValueTree tree ("M_A0_");
    NqModulatableKnob knob;
    juce::TextButton button;

    ModPanelKit::bindKnob (knob, tree, binder, "M_A0_", offset);
    ModPanelKit::bindSwitch (button, tree, binder, "M_A0_", bi);

    EXPECT_DOUBLE_EQ ((double) tree["M_A0_m0"], 0.5);
    EXPECT_TRUE (tree.hasProperty ("M_A0_m4"));
    EXPECT_FALSE (tree.hasProperty ("M_A0_m5"));
    EXPECT_EQ ((int) tree["M_A0_c0"], 0);
    EXPECT_EQ (knob.knob.getTextFromValue (0.75), "+50");
    EXPECT_DOUBLE_EQ ((double) knob.knob.getProperties()["biflag"], 1.0);
    EXPECT_EQ (button.getTooltip(), "Bipolar switch");

    // Both controls write through the undo manager.
    button.setToggleState (true, juce::sendNotificationSync);
    knob.knob.setValue (0.9, juce::sendNotificationSync);
    EXPECT_TRUE ((bool) tree["M_A0_c0"]);
    undo.undo();
    // The default written by the bind survives the undo. Had it been undone as well, the property
    // would be gone and read as 0.
    EXPECT_DOUBLE_EQ ((double) tree["M_A0_m0"], 0.5);
}

TEST (ModPanelKit, ExclusionListAndResetComeFromTheSameRows)
{
    std::vector<juce::String> excluded;
    ModPanelKit::appendSlotSuffixes (excluded, { &level, &offset, &bi });
    EXPECT_EQ (excluded, (std::vector<juce::String>{ "o1", "o2", "m1", "m2", "m3", "m4" }));

    juce::UndoManager undo;
    juce::ValueTree tree ("M_A0_");
    tree.setProperty ("M_A0_o0", 0.2, nullptr);
    tree.setProperty ("M_A0_o2", 0.7, nullptr);
    tree.setProperty ("M_A0_o1", 12, nullptr);

    undo.beginNewTransaction();
    // The row resets its value to the default and both slot properties to 0.0 as doubles, so the
    // int 12 in o1 changes its type too. The property a0 did not exist before, which is why the
    // undo removes it.
    ModPanelKit::ResetWriter (tree, "M_A0_", &undo).set ("a0", 1).control (level);
    EXPECT_DOUBLE_EQ ((double) tree["M_A0_o0"], 1.0);
    EXPECT_TRUE (tree["M_A0_o1"].isDouble());
    EXPECT_EQ ((double) tree["M_A0_o1"], 0.0);
    EXPECT_EQ ((double) tree["M_A0_a0"], 1.0);

    undo.undo();
    EXPECT_DOUBLE_EQ ((double) tree["M_A0_o0"], 0.2);
    EXPECT_EQ ((int) tree["M_A0_o1"], 12);
    EXPECT_FALSE (tree.hasProperty ("M_A0_a0"));
}

TEST (ModDisplayBase, PollsOnlyWhileShowingAndEnabled)
{
    CountingDisplay display;
    display.setBounds (0, 0, 100, 50);
    // Called by hand, because a component without a window gets no event that would update it.
    // Once the window is on the desktop, the display starts by itself.
    display.updateActiveState();
    EXPECT_FALSE (display.isPolling()); // not on screen

    nqtest::ignoreXErrors();
    juce::Component window;
    window.setBounds (0, 0, 100, 50);
    window.addAndMakeVisible (display);
    window.setVisible (true);
    window.addToDesktop (0);
    EXPECT_TRUE (display.isActive());
    EXPECT_TRUE (display.isPolling());
    EXPECT_EQ (display.resumes, 1);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return display.polls >= 2; }, 2000));

    display.setEnabled (false);
    EXPECT_FALSE (display.isPolling());
    const auto before = display.polls;
    nqtest::runMessageLoopFor (100);
    EXPECT_EQ (display.polls, before);

    display.setEnabled (true);
    EXPECT_TRUE (display.isPolling());
    window.setEnabled (false); // a disabled parent stops it as well
    EXPECT_FALSE (display.isPolling());
    window.setEnabled (true);
    // Three resumes: the window opening, the display enabled again, and its parent enabled again.
    EXPECT_EQ (display.resumes, 3);
    window.removeChildComponent (&display);
    EXPECT_FALSE (display.isPolling());
}

TEST (SweepTrace, RestartsAtTheLeftEdgeAfter126Steps)
{
    const juce::Rectangle<float> plot (10.0f, 5.0f, 128.0f, 100.0f);
    SweepTrace trace;
    trace.restart();
    trace.addPoint (plot, 1.0f); // a new sweep at the left edge, level 1 at the top
    EXPECT_EQ (trace.getPath().getBounds(), juce::Rectangle<float> (10.0f, 5.0f, 0.0f, 0.0f));

    // A step moves one pixel, so the 126th point lies at x = 10 + 126. Level 0 is the bottom edge,
    // 5 + 100 = 105.
    for (int k = 1; k <= 126; ++k)
        trace.addPoint (plot, 0.0f);
    EXPECT_FLOAT_EQ (trace.getPath().getBounds().getRight(), 10.0f + 126.0f);
    EXPECT_FLOAT_EQ (trace.getPath().getBounds().getBottom(), 105.0f);

    trace.addPoint (plot, 0.5f); // the 127th step starts again
    EXPECT_FLOAT_EQ (trace.getPosition(), 0.0f);
    // The path is emptied by the restart and holds the new point alone, at 5 + (1 - 0.5) * 100 =
    // 55.
    EXPECT_EQ (trace.getPath().getBounds(), juce::Rectangle<float> (10.0f, 55.0f, 0.0f, 0.0f));
}
