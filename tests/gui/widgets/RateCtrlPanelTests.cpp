/*
 * Checks a rate control that holds two knobs in one place, one for a free rate in hertz and one
 * for a clock division, with a sync switch deciding which is seen. Its state lives in a unit tree:
 * h0 is the switch, i0 the clock type, j0 the division and k0 the free rate. Controls write to the
 * tree at once, but the panel's display follows on the message loop, so visibility is waited for.
 */
#include "gui/widgets/RateCtrlPanel.h"
#include "model/PropertyBinder.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

namespace
{
    // The panel is declared last and therefore destroyed first, before the tree, binder and undo
    // manager it was bound to.
    struct BoundRate
    {
        juce::UndoManager undo;
        PropertyBinder binder;
        juce::ValueTree unit { "M_A0_" };
        RateCtrlPanel panel { juce::Colour (0xff00a960) };

        explicit BoundRate (bool syncDefault = false, float maxHz = 20.005f)
        {
            // Set before binding, so that edits made through the bound controls can be undone.
            binder.undoManager = &undo;
            panel.setBounds (0, 0, 100, 60);
            panel.bindToTree (unit, binder, "M_A0_", syncDefault, 11, maxHz, 0.3f);
        }
    };
}

TEST (RateControl, HertzTextRunsExponentiallyToTheMaximum)
{
    struct Case
    {
        double x, maxHz;
        const char* text;
    };
    // The knob position runs from 0 to 1 and its midpoint gives 1.1 Hz of 20, which leaves much of
    // the travel to slow rates. The number is padded to four characters before the unit, hence "4
    // Hz" beside "0.01 Hz".
    const Case cases[] = {
        { 0.0, 20.005, "0.01 Hz" }, { 0.3, 20.005, "0.31 Hz" }, { 0.5, 20.005, "1.1  Hz" },
        { 1.0, 20.005, "20   Hz" }, { 1.0, 4.005, "4    Hz" },  { 0.0, 4.005, "0.01 Hz" },
        { 1.0, 20.001, "20   Hz" }, { 1.0, 10.005, "10   Hz" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (RateCtrlPanel::hertzText (c.x, c.maxHz), c.text) << c.x << " of " << c.maxHz;
}

TEST (RateControl, DivisionTextCarriesTheClockType)
{
    // The first argument picks the division and the second the clock type: 0 adds nothing, 1 adds
    // T and 2 adds D.
    EXPECT_EQ (RateCtrlPanel::divisionText (11.0, 0), "1/16");
    EXPECT_EQ (RateCtrlPanel::divisionText (11.0, 1), "1/16T");
    EXPECT_EQ (RateCtrlPanel::divisionText (10.0, 2), "1/8D");
    EXPECT_EQ (RateCtrlPanel::divisionText (0.0, 0), "128/1");
    EXPECT_EQ (RateCtrlPanel::divisionText (13.9, 0), "1/64");
    EXPECT_EQ (RateCtrlPanel::divisionText (40.0, 0), "1/64"); // a damaged value is held to the list
    EXPECT_EQ (RateCtrlPanel::divisionText (-3.0, 0), "128/1");
}

TEST (RateControl, ChildBoundsAtHundredBySixty)
{
    RateCtrlPanel panel (juce::Colour (0xff00a960));
    panel.setBounds (0, 0, 100, 60);

    EXPECT_EQ (panel.syncButton.getBounds(), juce::Rectangle<int> (1, 1, 14, 14));
    EXPECT_EQ (panel.clockType.getBounds(), juce::Rectangle<int> (17, 1, 82, 14));
    // Both knobs get the same rectangle, so a bound panel must hide one of them or they would
    // overlap.
    EXPECT_EQ (panel.syncRateKnob.getBounds(), juce::Rectangle<int> (1, 21, 98, 38));
    EXPECT_EQ (panel.freeRateKnob.getBounds(), juce::Rectangle<int> (1, 21, 98, 38));

    // Before binding everything shows; afterwards exactly one knob does.
    EXPECT_TRUE (panel.syncRateKnob.isVisible() && panel.freeRateKnob.isVisible() && panel.clockType.isVisible());
}

TEST (RateControl, BindingWritesDefaultsAndShowsOneWay)
{
    BoundRate rate;
    EXPECT_EQ ((bool) rate.unit["M_A0_h0"], false);
    EXPECT_DOUBLE_EQ ((double) rate.unit["M_A0_j0"], 11.0);
    // The default was passed as a float, and 0.3f widened to double is not equal to 0.3, so the
    // expected value takes the same route.
    EXPECT_DOUBLE_EQ ((double) rate.unit["M_A0_k0"], (double) 0.3f);
    EXPECT_TRUE (rate.panel.freeRateKnob.isVisible());
    EXPECT_FALSE (rate.panel.syncRateKnob.isVisible());
    EXPECT_FALSE (rate.panel.clockType.isVisible());
    // Position 1 reads as the maximum, which shows that the limit given at binding reached the
    // knob's text.
    EXPECT_EQ (rate.panel.freeRateKnob.knob.getTextFromValue (1.0), "20   Hz");

    rate.panel.syncButton.setToggleState (true, juce::sendNotification);
    EXPECT_EQ ((bool) rate.unit["M_A0_h0"], true);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return rate.panel.syncRateKnob.isVisible(); }, 2000));
    EXPECT_TRUE (rate.panel.clockType.isVisible());
    EXPECT_FALSE (rate.panel.freeRateKnob.isVisible());

    // Undo of the switch shows the free rate again.
    rate.undo.undo();
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return rate.panel.freeRateKnob.isVisible(); }, 2000));
    EXPECT_FALSE (rate.panel.syncButton.getToggleState());
    EXPECT_FALSE (rate.panel.syncRateKnob.isVisible());
}

TEST (RateControl, SyncedTextFollowsTheClockRow)
{
    BoundRate rate (true);
    EXPECT_EQ (rate.panel.syncRateKnob.knob.getTextFromValue (11.0), "1/16");

    rate.panel.clockType.getButton (1).setToggleState (true, juce::sendNotification);
    // Read through double because the property may hold a floating-point number, as the write of
    // 0.0 further down does.
    EXPECT_EQ ((int) (double) rate.unit["M_A0_i0"], 1);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return rate.panel.clockType.getSelectedIndex() == 1; }, 2000));
    EXPECT_EQ (rate.panel.syncRateKnob.knob.getTextFromValue (11.0), "1/16T");

    // Writes past the controls, as a state load would, so the row and then the knob's text have to
    // follow the tree.
    rate.unit.setProperty ("M_A0_i0", 0.0, nullptr);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return rate.panel.clockType.getSelectedIndex() == 0; }, 2000));
    EXPECT_EQ (rate.panel.syncRateKnob.knob.getTextFromValue (11.0), "1/16");
}

// The assignment is stored once, under the free rate's name (k1 for the first source row), and
// both knobs read it. What is set on the visible knob therefore holds when the sync switch brings
// up the other one.
TEST (RateControl, BothKnobsShareOneModulationAssignment)
{
    BoundRate rate;
    rate.panel.freeRateKnob.slots[0].setSourceRow (3);
    rate.panel.freeRateKnob.slots[1].setAmount (-0.5);

    EXPECT_EQ ((int) (double) rate.unit["M_A0_k1"], 3);
    EXPECT_EQ (rate.panel.syncRateKnob.slots[0].getSourceRow(), 3);
    EXPECT_DOUBLE_EQ (rate.panel.syncRateKnob.slots[1].getAmount(), -0.5);
}
