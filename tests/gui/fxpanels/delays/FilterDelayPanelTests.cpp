/*
 * Checks the filter delay's additions to the common delay panel: two band knobs, a filter display
 * and an output gain knob that stands where the low-pass knob would be. The tests cover texts,
 * power, placement and the path from a knob to the engine.
 */
#include "gui/fxpanels/delays/FX_FilterDLPnl.h"

#include "../DelayReverbRig.h"

namespace
{
    using R = juce::Rectangle<int>;
    using B = FX_DelayPanelBase;

    struct FilterDelayPanel : public nqtest::DelayReverbRig
    {
        FX_FilterDLPnl& panel = show<FX_FilterDLPnl> (6);
    };
} // namespace

TEST_F (FilterDelayPanel, AFreshUnitShowsTheBandAndOutputGain)
{
    EXPECT_EQ (textOf (panel.bandKnobs[0]), "1206 Hz");
    EXPECT_EQ (textOf (panel.bandKnobs[1]), "90");
    EXPECT_EQ (textOf (panel.outGainKnob), "0 dB");
    EXPECT_EQ (panel.knobLabels[B::highPassKnob].getText(), "---");
    EXPECT_EQ (panel.knobLabels[B::lowPassKnob].getText(), "OutGain");
    EXPECT_EQ (panel.outGainKnob.knob.getProperties()["biflag"], juce::var (1.0));
}

TEST_F (FilterDelayPanel, PowerHidesTheDisplayAndGreysOutputGainToo)
{
    panel.setBounds (0, 0, 400, 200);
    // Two checks ignore the argument: the high-pass knob is disabled and the low-pass knob hidden
    // whether the unit is on or off, so switching the unit on again must not revive them.
    const auto expect = [&] (bool on)
    {
        EXPECT_EQ (panel.display.isVisible(), on);
        EXPECT_EQ (panel.bandKnobs[0].isEnabled(), on);
        EXPECT_EQ (panel.bandCaptions[1].isEnabled(), on);
        EXPECT_EQ (panel.outGainKnob.isEnabled(), on);
        EXPECT_FALSE (panel.knobs[B::highPassKnob].isEnabled());
        EXPECT_FALSE (panel.knobs[B::lowPassKnob].isVisible());
    };

    expect (true);
    click (panel.getPowerButton());
    expect (false);
    undo();
    expect (true);
}

TEST_F (FilterDelayPanel, OutputGainTakesTheLowPassPlace)
{
    panel.setBounds (0, 0, 400, 200);
    EXPECT_EQ (panel.outGainKnob.getBounds(), R (154, 145, 52, 49));
    // The filter section sits to the right of the common controls. Its two columns start at 283
    // and 339, which is 51 for the knob plus a gap of 5.
    EXPECT_EQ (panel.display.getBounds(), R (282, 17, 109, 92));
    EXPECT_EQ (panel.bandCaptions[0].getBounds(), R (283, 128, 51, 17));
    EXPECT_EQ (panel.bandKnobs[0].getBounds(), R (283, 146, 51, 48));
    EXPECT_EQ (panel.bandKnobs[1].getBounds(), R (339, 146, 51, 48));
}

TEST_F (FilterDelayPanel, TheBandKnobsReachTheEngine)
{
    panel.bandKnobs[0].knob.setValue (0.25, juce::sendNotificationSync);
    panel.outGainKnob.knob.setValue (0.7, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (p.fxData.filterDlParams.frequency.value.get(), 0.25f);
    EXPECT_FLOAT_EQ (p.fxData.filterDlParams.outGain.value.get(), 0.7f);
    // The display finds its cutoff slider through this lookup, so it must be the very slider of
    // band knob 0 and not a copy of its value.
    EXPECT_EQ (panel.getDisplayKnob (FxFilterDispOwner::cutoffKnob), &panel.bandKnobs[0].knob);
}
