/*
 * Checks what the delay panels display, how they follow their stored properties and where they
 * place their controls. The shared rig hosts a panel, tests change properties by suffix through
 * set, clicks, presets or state loads, and the widgets are then examined. The simple delay stands
 * for the behaviour common to FX_DelayPanelBase, the multi-tap delay covers its spare knob and its
 * different layout, and one test walks through types 1 to 6. Several tests also undo a change,
 * because a panel has to follow its properties and not just its own clicks.
 */
#include "gui/fxpanels/delays/FX_SimpleDelayPanels.h"

#include "../DelayReverbRig.h"

namespace
{
    using Rig = nqtest::DelayReverbRig;
    using B = FX_DelayPanelBase;

    struct SimpleDelayPanel : public Rig
    {
        // The base class is constructed before this member, so show can already use the rig, and
        // the panel is ready when a test body starts.
        FX_SmpDLPnl& panel = show<FX_SmpDLPnl> (1);
    };

    struct MultiTapDelayPanel : public Rig
    {
        FX_MTapDLPnl& panel = show<FX_MTapDLPnl> (5);
    };
} // namespace

TEST_F (SimpleDelayPanel, AFreshUnitShowsTheDefaultTextsWithSyncOn)
{
    EXPECT_EQ (textOf (panel.syncTimeKnob), "1/8D");
    // The free time knob keeps a valid text even while sync hides it, so switching sync off has a
    // value to show at once.
    EXPECT_EQ (textOf (panel.knobs[B::timeKnob]), "183 ms");
    EXPECT_EQ (textOf (panel.knobs[B::lrOffsetKnob]), "0 %");
    EXPECT_EQ (textOf (panel.knobs[B::feedbackKnob]), "50");
    EXPECT_EQ (textOf (panel.knobs[B::highPassKnob]), "20 Hz");
    EXPECT_EQ (textOf (panel.knobs[B::lowPassKnob]), "12 kHz");
    EXPECT_EQ (textOf (panel.knobs[B::inputKnob]), "0 dB");
    EXPECT_EQ (textOf (panel.knobs[B::mixKnob]), "30 %");
    EXPECT_EQ (textOf (panel.duckBoxes[0]), "0");
    EXPECT_EQ (textOf (panel.duckBoxes[1]), "142ms");

    EXPECT_TRUE (panel.syncButton.getToggleState());
    EXPECT_TRUE (panel.syncTimeKnob.isVisible());
    EXPECT_TRUE (panel.clockTypeRow.isVisible());
    EXPECT_FALSE (panel.knobs[B::timeKnob].isVisible());
    EXPECT_FALSE (panel.swapButton.isVisible());
    EXPECT_EQ (panel.getTitleLabel().getText(), "SIMPLE DLY");
    EXPECT_EQ (panel.knobs[B::lrOffsetKnob].knob.getProperties()["biflag"], juce::var (1.0));
}

TEST_F (SimpleDelayPanel, SyncedTimeNamesTheDivisionAndTheClockType)
{
    struct Case
    {
        double division;
        int clock;
        const char* expected;
    };

    // Divisions run from 0 to 7 and each step doubles the length: 0 is 1/128, 3 is 1/16, 5 is 1/4
    // and 7 is 1/1. Values outside, here -3 and 9, read as the nearest end. Clock type 1 appends T
    // and 2 appends D.
    for (const auto& c : { Case{ 0, 0, "1/128" }, Case{ 3, 0, "1/16" }, Case{ 7, 0, "1/1" }, Case{ 5, 1, "1/4T" },
                           Case{ 5, 2, "1/4D" }, Case{ -3, 0, "1/128" }, Case{ 9, 0, "1/1" } })
    {
        SCOPED_TRACE (c.expected);
        set ("i0", c.clock);
        // Without a notification the slider's listeners are not told, so the check concerns the
        // text alone. The text depends on the division and on the clock type set just before.
        panel.syncTimeKnob.knob.setValue (c.division, juce::dontSendNotification);
        EXPECT_EQ (textAt (panel.syncTimeKnob, c.division), juce::String (c.expected));
    }
}

TEST_F (SimpleDelayPanel, SyncOffShowsTheFreeTimeInTheSamePlace)
{
    set ("h0", false);
    EXPECT_TRUE (panel.knobs[B::timeKnob].isVisible());
    EXPECT_FALSE (panel.syncTimeKnob.isVisible());
    EXPECT_FALSE (panel.clockTypeRow.isVisible());
    EXPECT_EQ (textOf (panel.knobs[B::timeKnob]), "183 ms");
    // Both time knobs occupy the same rectangle, so exactly one of them may be visible at a time.
    EXPECT_EQ (panel.knobs[B::timeKnob].getBounds(), panel.syncTimeKnob.getBounds());

    // Undo restores the sync property without a click on the button, and the two knobs must change
    // places again.
    undo();
    EXPECT_FALSE (panel.knobs[B::timeKnob].isVisible());
    EXPECT_TRUE (panel.syncTimeKnob.isVisible());
}

// The channel swap and the cross feedback stay bound and follow their
// properties, but no delay puts them on screen, with ping-pong on or off;
// the multi-tap delay shows no ping-pong either.
TEST_F (Rig, NoDelayPlacesTheSwapOrTheCrossFeedback)
{
    for (const auto type : { 1, 2, 3, 4, 5, 6 })
    {
        SCOPED_TRACE (type);
        auto& panel = show<FX_DelayPanelBase> (type);
        // The resize makes the panel lay itself out again, so the empty bounds below come from the
        // layout and not from a panel that has yet to be laid out.
        panel.setBounds (0, 0, 2 * panel.getWidth(), 2 * panel.getHeight()); // scale 2
        for (const auto pingPong : { false, true })
        {
            set ("d0", pingPong);
            set ("n0", true);
            // Visibility and placement are separate here: the swap button's visible flag follows
            // ping-pong, while its empty bounds keep it off the screen in both states.
            EXPECT_EQ (panel.swapButton.isVisible(), pingPong);
            EXPECT_TRUE (panel.swapButton.getBounds().isEmpty());
            EXPECT_TRUE (panel.feedbackButtons[0].getBounds().isEmpty());
            EXPECT_TRUE (panel.feedbackButtons[0].getToggleState()) << "still bound";
            // Type 5 is the multi-tap delay, the one type in this loop without a place for
            // ping-pong.
            EXPECT_EQ (panel.pingPongButton.getBounds().isEmpty(), type == 5);
            EXPECT_FALSE (panel.reverseButton.getBounds().isEmpty());
        }
    }
}

TEST_F (SimpleDelayPanel, PowerGreysEveryCommonControlAndFollowsUndo)
{
    // Everything in this list is greyed by the unit's power. The duckLabel is left out because
    // power hides it instead, so expectAll checks it separately. A new common control belongs here
    // as well.
    std::vector<juce::Component*> common{
        &panel.syncTimeKnob,      &panel.clockTypeRow, &panel.syncButton,         &panel.reverseButton,
        &panel.pingPongButton,    &panel.swapButton,   &panel.duckLabels[0],      &panel.duckLabels[1],
        &panel.duckBoxes[0],      &panel.duckBoxes[1], &panel.feedbackButtons[0], &panel.feedbackButtons[1],
        &panel.getCtrlSeqTarget()
    };
    for (size_t i = 0; i < panel.knobs.size(); ++i)
    {
        common.push_back (&panel.knobs[i]);
        common.push_back (&panel.knobLabels[i]);
    }

    const auto expectAll = [&] (bool on)
    {
        for (auto* c : common)
            EXPECT_EQ (c->isEnabled(), on) << c->getName();
        EXPECT_EQ (panel.duckLabel.isVisible(), on);
    };

    expectAll (true);
    // The click goes through the panel's own power button, whereas the undo below changes the
    // property from outside. Both routes have to end in the same enablement.
    click (panel.getPowerButton());
    EXPECT_FALSE (prop ("a0"));
    expectAll (false);

    // Undo moves only the property; the greying follows it all the same.
    undo();
    EXPECT_TRUE (prop ("a0"));
    expectAll (true);
}

TEST_F (SimpleDelayPanel, AWholeStateLoadShowsTheLoadedValuesAndPower)
{
    // The saved state has power off, feedback at its maximum and sync off. The live unit is then
    // set to the opposite, so the checks at the end can pass only with values that came from the
    // load.
    set ("a0", false);
    set ("l0", 1.0);
    set ("h0", false);
    juce::MemoryBlock state;
    p.getStateInformation (state);

    set ("a0", true);
    set ("l0", 0.0);
    set ("h0", true);
    p.setStateInformation (state.getData(), (int) state.getSize());
    // Loading a state can replace the unit's panel, so the test waits until the content offers one
    // and looks it up again instead of using the panel member.
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([this] { return content.findUnit (1) != nullptr; }, 3000));
    nqtest::runMessageLoopFor (300);

    auto& loaded = *dynamic_cast<FX_SmpDLPnl*> (content.findUnit (1));
    // Feedback text is the property times 120: 1.0 reads 120, and the default of about 0.4167
    // reads 50.
    EXPECT_EQ (textOf (loaded.knobs[B::feedbackKnob]), "120");
    EXPECT_TRUE (loaded.knobs[B::timeKnob].isVisible());
    EXPECT_FALSE (loaded.knobs[B::feedbackKnob].isEnabled());
    EXPECT_FALSE (loaded.duckLabel.isVisible());
}

TEST_F (SimpleDelayPanel, InitializeWritesTheResetColumnWithoutUndo)
{
    set ("l0", 0.9);
    set ("j3", 12.0);
    set ("a0", false);
    // The set calls above may have left undo steps. Clearing them first means that canUndo
    // afterwards reports on the reset alone.
    p.undoManager.clearUndoHistory();

    panel.resetToDefaults();
    settle();

    EXPECT_FALSE (p.undoManager.canUndo());
    // The expected number is a float widened to double, matching a value stored with float
    // precision. A plain double literal would differ in the last digits and fail the comparison.
    EXPECT_DOUBLE_EQ ((double) prop ("l0"), (double) 0.4166667f);
    EXPECT_DOUBLE_EQ ((double) prop ("j0"), 4.0);
    EXPECT_DOUBLE_EQ ((double) prop ("j3"), 0.0);
    EXPECT_DOUBLE_EQ ((double) prop ("k4"), 0.0);
    EXPECT_DOUBLE_EQ ((double) prop ("i0"), 2.0);
    // The reset also switches the unit on again, so it changes more than knob values.
    EXPECT_TRUE ((bool) prop ("a0"));
    EXPECT_TRUE (panel.knobs[B::feedbackKnob].isEnabled()) << "the unit is on again";
}

TEST_F (SimpleDelayPanel, AUnitPresetChangesValuesButNoModulationAssignment)
{
    set ("c1", 3.0);
    // The preset carries four values but just c0 and h0 are taken over. The suffixes c1 and j2 are
    // excluded, so c1 keeps the 3.0 set above and j2 stays at 0.
    loadPreset ({ { "c0", 0.75 }, { "c1", 9.0 }, { "j2", 0.5 }, { "h0", 0 } });

    EXPECT_DOUBLE_EQ ((double) prop ("c0"), 0.75);
    EXPECT_DOUBLE_EQ ((double) prop ("c1"), 3.0);
    EXPECT_DOUBLE_EQ ((double) prop ("j2"), 0.0);
    EXPECT_TRUE (panel.knobs[B::timeKnob].isVisible()) << "the loaded sync switch shows";

    // Binding again adds no suffix twice.
    const auto& excluded = panel.getExcludedPresetSuffixes();
    EXPECT_EQ (std::count (excluded.begin(), excluded.end(), juce::String ("u4")), 1);
    EXPECT_EQ (std::count (excluded.begin(), excluded.end(), juce::String ("k1")), 0) << "no knob owns k1";
}

TEST_F (SimpleDelayPanel, AKnobItWritesReachesTheEngine)
{
    // The synchronous notification makes the slider act as if a user had moved it. The property
    // and the engine's parameter must both hold the new value when the call returns.
    panel.knobs[B::feedbackKnob].knob.setValue (0.75, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ ((double) prop ("l0"), 0.75);
    EXPECT_FLOAT_EQ (p.fxData.smpDlParams.feedback.value.get(), 0.75f);

    click (panel.feedbackButtons[0]);
    EXPECT_TRUE (p.fxData.smpDlParams.crossFeedback.get());
}

TEST_F (SimpleDelayPanel, LaysOutTheStandardLayout)
{
    panel.setBounds (0, 0, 260, 200);

    using R = juce::Rectangle<int>;
    // The body starts 25 pixels in and fills the rest of the width: 25 + 235 = 260.
    EXPECT_EQ (panel.getBodyArea(), R (25, 0, 235, 200));
    EXPECT_EQ (panel.reverseButton.getBounds(), R (79, 14, 35, 26));
    EXPECT_EQ (panel.duckLabel.getBounds(), R (129, 10, 30, 34));
    EXPECT_EQ (panel.duckLabels[0].getBounds(), R (163, 10, 40, 13));
    EXPECT_EQ (panel.duckBoxes[0].getBounds(), R (163, 25, 40, 19));
    EXPECT_EQ (panel.duckLabels[1].getBounds(), R (210, 10, 40, 13));
    EXPECT_EQ (panel.duckBoxes[1].getBounds(), R (210, 25, 40, 19));
    EXPECT_EQ (panel.syncButton.getBounds(), R (37, 63, 39, 20));
    EXPECT_EQ (panel.clockTypeRow.getBounds(), R (33, 91, 47, 20));
    EXPECT_EQ (panel.knobLabels[B::timeKnob].getBounds(), R (89, 57, 49, 17));
    // The knob columns lie 57 pixels apart, 49 for the knob and 8 for the gap, which gives x = 32,
    // 89, 146 and 203. The row below uses the same columns.
    EXPECT_EQ (panel.knobs[B::timeKnob].getBounds(), R (89, 75, 49, 49));
    EXPECT_EQ (panel.syncTimeKnob.getBounds(), R (89, 75, 49, 49));
    EXPECT_EQ (panel.knobs[B::lrOffsetKnob].getBounds(), R (146, 75, 49, 49));
    EXPECT_EQ (panel.knobs[B::feedbackKnob].getBounds(), R (203, 75, 49, 49));
    EXPECT_EQ (panel.feedbackButtons[1].getBounds(), R (235, 57, 17, 17));
    EXPECT_EQ (panel.knobLabels[B::inputKnob].getBounds(), R (32, 127, 49, 18));
    EXPECT_EQ (panel.knobs[B::inputKnob].getBounds(), R (32, 145, 49, 49));
    EXPECT_EQ (panel.knobs[B::mixKnob].getBounds(), R (203, 145, 49, 49));

    // "FB" right-aligned against "inv", a quarter of the strip's height
    // apart, no wider than the button; ping-pong and reverse share the left box.
    EXPECT_EQ (panel.knobLabels[B::feedbackKnob].getBounds(), R (214, 57, 17, 17));
    EXPECT_FALSE (panel.pingPongButton.getBounds().intersects (panel.reverseButton.getBounds()));
    EXPECT_EQ (panel.pingPongButton.getY(), panel.reverseButton.getY());

    // Minimised: only the frame moves.
    const auto mix = panel.knobs[B::mixKnob].getBounds();
    set ("z0", true);
    panel.setBounds (0, 0, 100, 200);
    EXPECT_EQ (panel.knobs[B::mixKnob].getBounds(), mix);
}

//==============================================================================
TEST_F (MultiTapDelayPanel, AFreshUnitShowsItsSpreadAndOffset)
{
    EXPECT_EQ (textOf (panel.spareKnob), "10 %");
    // A positive offset carries a plus sign, while the simple delay's centred offset reads "0 %"
    // without one.
    EXPECT_EQ (textOf (panel.knobs[B::lrOffsetKnob]), "+5 %");
    EXPECT_EQ (textOf (panel.syncTimeKnob), "1/8D");
    EXPECT_EQ (panel.spareLabel.getText(), "Time Sprd");
    EXPECT_FALSE ((bool) prop ("d0"));
    EXPECT_EQ (panel.getTitleLabel().getText(), "MTAP DLY");
}

TEST_F (MultiTapDelayPanel, InitializeResetsTheOffsetBelowItsBindDefault)
{
    set ("p2", 0.4);
    panel.resetToDefaults();
    settle();
    // Initialize and double-click use separate numbers: the reset writes 0.5 to c0, while the
    // offset knob's double-click value is still 0.59 afterwards. A change to either default needs
    // its own check.
    EXPECT_DOUBLE_EQ ((double) prop ("c0"), 0.5);
    EXPECT_DOUBLE_EQ ((double) prop ("p0"), 0.1);
    EXPECT_DOUBLE_EQ ((double) prop ("p2"), 0.0);
    EXPECT_DOUBLE_EQ (panel.knobs[B::lrOffsetKnob].knob.getDoubleClickReturnValue(), (double) 0.59f);
}

TEST_F (MultiTapDelayPanel, PowerGreysTheSpreadKnobButNotItsCaption)
{
    // Unit power governs the spare knob but not its caption, so code that greys knobs and captions
    // in pairs would break this.
    set ("a0", false);
    EXPECT_FALSE (panel.spareKnob.isEnabled());
    EXPECT_TRUE (panel.spareLabel.isEnabled());
    set ("a0", true);
    EXPECT_TRUE (panel.spareKnob.isEnabled());
}

TEST_F (MultiTapDelayPanel, LaysOutTheSpareKnobLayoutWithReverseBesideTheTempoControls)
{
    panel.setBounds (0, 0, 260, 200);

    using R = juce::Rectangle<int>;
    // Compared with the simple delay, the time knob moves one column left to x = 32 and the spare
    // knob takes its old place at 89. The offset knob stays at 146.
    EXPECT_EQ (panel.knobs[B::timeKnob].getBounds(), R (32, 75, 49, 49));
    EXPECT_EQ (panel.spareLabel.getBounds(), R (89, 57, 49, 17));
    EXPECT_EQ (panel.spareKnob.getBounds(), R (89, 75, 49, 49));
    EXPECT_EQ (panel.knobs[B::lrOffsetKnob].getBounds(), R (146, 75, 49, 49));
    EXPECT_EQ (panel.syncButton.getBounds(), R (41, 11, 35, 13));
    EXPECT_EQ (panel.clockTypeRow.getBounds(), R (37, 26, 43, 17));

    // The right part of the left box, inset by a tenth of its height and by
    // 13 % of the clock-type row's height.
    const auto& reverse = panel.reverseButton.getBounds();
    EXPECT_TRUE (R (35, 10, 82, 34).contains (reverse)) << reverse.toString();
    // Requires more than 13 + 17 / 2 = 21 pixels, so the button spans both tempo rows and is not
    // squeezed beside one of them.
    EXPECT_GT (reverse.getHeight(), panel.syncButton.getHeight() + panel.clockTypeRow.getHeight() / 2);
    EXPECT_FALSE (reverse.intersects (panel.clockTypeRow.getBounds()));
    EXPECT_TRUE (panel.pingPongButton.getBounds().isEmpty());
}
