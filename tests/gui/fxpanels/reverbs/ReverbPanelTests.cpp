/*
 * Checks three reverb panels for their displayed defaults, greying, presets, reset, engine
 * parameters and pixel layout. Each fixture shows one panel on top of the common rig. The helpers
 * take the shared base class, so the reverb controls are checked by the same code for each panel
 * and a test adds only what its own panel has besides. The behaviour tests change a control or a
 * stored property by its suffix, then read the other end: the text, the property or the parameter
 * in p.fxData.
 */
#include "gui/fxpanels/reverbs/FX_ReverbPanels.h"

#include "../DelayReverbRig.h"

namespace
{
    using Rig = nqtest::DelayReverbRig;
    using R = juce::Rectangle<int>;
    using B = FX_ReverbPanelBase;

    // The rig is the base class, so it is fully built before the member initialiser calls show()
    // with the unit's type number. GoogleTest builds a new fixture for each test, so no state
    // carries over from one to the next.
    struct ReverbPanel : public Rig
    {
        FX_ReverbPnl& panel = show<FX_ReverbPnl> (31);
    };

    struct ModVerbPanel : public Rig
    {
        FX_ModVerbPnl& panel = show<FX_ModVerbPnl> (32);
    };

    struct TremVerbPanel : public Rig
    {
        FX_TremVerbPnl& panel = show<FX_TremVerbPnl> (33);
    };

    // Expects a panel that nothing has changed yet, since it reads the current values. Only the
    // two textAt lines ask for the text at a given knob position instead.
    void expectReverbDefaults (B& panel)
    {
        using T = Rig;
        EXPECT_EQ (T::textOf (panel.knobs[B::preDelayKnob]), "0 ms");
        EXPECT_EQ (T::textOf (panel.knobs[B::hiDampKnob]), "50");
        EXPECT_EQ (T::textOf (panel.knobs[B::gainKnob]), "0 dB");
        EXPECT_EQ (T::textOf (panel.knobs[B::highPassKnob]), "20 Hz");
        EXPECT_EQ (T::textOf (panel.knobs[B::lowPassKnob]), "20 kHz");
        EXPECT_EQ (T::textOf (panel.knobs[B::mixKnob]), "30 %");
        EXPECT_EQ (T::textOf (panel.duckBoxes[0]), "0");
        EXPECT_EQ (T::textOf (panel.duckBoxes[1]), "142ms");
        // The fresh value is a float widened to double, about 0.349999994. That is too far from
        // the double 0.35 for EXPECT_DOUBLE_EQ, hence the cast; after "Initialize" the property is
        // compared with plain 0.35.
        EXPECT_DOUBLE_EQ (panel.decayBar.getValue(), (double) 0.35f);
        EXPECT_EQ (T::textAt (panel.knobs[B::lowPassKnob], 0.0), "300 Hz");
        EXPECT_EQ (T::textAt (panel.knobs[B::highPassKnob], 0.3), "69.99 Hz");
        EXPECT_EQ (panel.knobs[B::gainKnob].knob.getProperties()["biflag"], juce::var (1.0));
    }

    // Every body control and the CTRL SEQ box follow the power, also when
    // undo moves it.
    void checkPowerGreying (Rig& rig, B& panel, std::vector<juce::Component*> extra)
    {
        std::vector<juce::Component*> all{ &panel.decayLabel,   &panel.decaySlots,      &panel.decayBar,
                                           &panel.duckLabel,    &panel.duckCaptions[0], &panel.duckCaptions[1],
                                           &panel.duckBoxes[0], &panel.duckBoxes[1],    &panel.getCtrlSeqTarget() };
        // One index runs over both arrays, so knobCaptions must have at least as many entries as
        // knobs.
        for (size_t i = 0; i < panel.knobs.size(); ++i)
        {
            all.push_back (&panel.knobs[i]);
            all.push_back (&panel.knobCaptions[i]);
        }
        all.insert (all.end(), extra.begin(), extra.end());

        const auto expect = [&] (bool on)
        {
            for (auto* c : all)
                EXPECT_EQ (c->isEnabled(), on) << c->getName();
        };

        // Checking the enabled state first proves that the click caused the greying. A single undo
        // must then bring back the whole list, so the power change has to be one undo step.
        expect (true);
        rig.click (panel.getPowerButton());
        expect (false);
        rig.undo();
        expect (true);
    }
} // namespace

TEST_F (ReverbPanel, AFreshUnitShowsTheReverbDefaults)
{
    expectReverbDefaults (panel);
    EXPECT_EQ (panel.getTitleLabel().getText(), "REVERB");
}

TEST_F (ReverbPanel, PowerGreysEveryControl)
{
    checkPowerGreying (*this, panel, {});
}

TEST_F (ReverbPanel, AUnitPresetKeepsEveryModulationAssignment)
{
    set ("i1", 5.0);
    set ("c3", 7.0);
    // The preset carries other numbers for the slots i1 and c3 than the ones just set. The values
    // i0 and c0 must be taken over, while the slots stay at 5 and 7 instead of becoming 1 and 2.
    loadPreset ({ { "i0", 0.8 }, { "i1", 1.0 }, { "c0", 0.25 }, { "c3", 2.0 } });
    EXPECT_DOUBLE_EQ (panel.decayBar.getValue(), 0.8);
    EXPECT_DOUBLE_EQ ((double) prop ("c0"), 0.25);
    EXPECT_DOUBLE_EQ ((double) prop ("i1"), 5.0);
    EXPECT_DOUBLE_EQ ((double) prop ("c3"), 7.0);
}

TEST_F (ReverbPanel, InitializeWritesTheDefaultsWithoutUndo)
{
    set ("i0", 0.9);
    set ("i2", 0.5);
    set ("z0", true);
    // Emptying the history first means that anything undoable afterwards can only come from
    // resetToDefaults().
    p.undoManager.clearUndoHistory();
    panel.resetToDefaults();
    EXPECT_FALSE (p.undoManager.canUndo());
    EXPECT_DOUBLE_EQ ((double) prop ("i0"), 0.35);
    EXPECT_DOUBLE_EQ ((double) prop ("i2"), 0.0);
    EXPECT_DOUBLE_EQ ((double) prop ("g0"), 1.0);
    EXPECT_FALSE ((bool) prop ("z0"));
}

TEST_F (ReverbPanel, TheDecayBarReachesTheEngine)
{
    // The synchronous notification runs the listeners inside setValue, so the engine value can be
    // read on the next line without running the message loop.
    panel.decayBar.setValue (0.6, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (p.fxData.reverbParams.decay.value.get(), 0.6f);
}

TEST_F (ReverbPanel, LaysOutTheStripAndTwoRowsOfKnobs)
{
    panel.setBounds (0, 0, 300, 200);
    EXPECT_EQ (panel.decaySlots.getBounds(), R (120, 10, 24, 38));
    EXPECT_EQ (panel.decayLabel.getBounds(), R (32, 10, 87, 18));
    EXPECT_EQ (panel.decayBar.getBounds(), R (32, 30, 87, 18));
    EXPECT_EQ (panel.duckLabel.getBounds(), R (151, 11, 23, 36));
    EXPECT_EQ (panel.duckCaptions[0].getBounds(), R (177, 11, 53, 14));
    EXPECT_EQ (panel.duckBoxes[0].getBounds(), R (177, 27, 53, 20));
    EXPECT_EQ (panel.duckBoxes[1].getBounds(), R (237, 27, 53, 20));
    // The caption heights differ by a pixel between the rows: 57 + 17 = 74 leaves one pixel above
    // the knob at 75, while 127 + 18 = 145 meets the lower knob exactly.
    EXPECT_EQ (panel.knobCaptions[B::preDelayKnob].getBounds(), R (38, 57, 76, 17));
    EXPECT_EQ (panel.knobs[B::preDelayKnob].getBounds(), R (38, 75, 76, 49));
    EXPECT_EQ (panel.knobCaptions[B::highPassKnob].getBounds(), R (38, 127, 76, 18));
    EXPECT_EQ (panel.knobs[B::mixKnob].getBounds(), R (210, 145, 76, 49));
}

//==============================================================================
TEST_F (ModVerbPanel, AFreshUnitShowsTheModulationOnTheInput)
{
    expectReverbDefaults (panel);
    EXPECT_EQ (textOf (panel.sideKnobs[0]), "0.12 Hz");
    EXPECT_EQ (textOf (panel.sideKnobs[1]), "30 %");
    EXPECT_EQ (textAt (panel.sideKnobs[0], 0.0), "0.05 Hz");
    EXPECT_EQ (panel.modPosRow.getSelectedIndex(), 0);
    EXPECT_TRUE (panel.modPosRow.getButton (0).getToggleState());
}

TEST_F (ModVerbPanel, PowerGreysTheModulationPartToo)
{
    checkPowerGreying (*this, panel,
                       { &panel.modPosRow, &panel.modPosLabel, &panel.sideKnobs[0], &panel.sideKnobs[1],
                         &panel.sideCaptions[0], &panel.sideCaptions[1] });
}

TEST_F (ModVerbPanel, TheModulationPositionReachesTheEngine)
{
    // triggerClick() only posts the click, so the message loop has to run before the property and
    // the engine show the new index.
    panel.modPosRow.getButton (1).triggerClick();
    settle();
    EXPECT_DOUBLE_EQ ((double) prop ("m0"), 1.0);
    EXPECT_EQ (p.fxData.modVerbParams.modPosition.get(), 1);
}

TEST_F (ModVerbPanel, LaysOutTheModulationColumnBesideTheReverb)
{
    panel.setBounds (0, 0, 400, 200);
    EXPECT_EQ (panel.duckLabel.getBounds(), R (130, 11, 22, 36));
    EXPECT_EQ (panel.modPosLabel.getBounds(), R (261, 9, 129, 18));
    EXPECT_EQ (panel.modPosRow.getBounds(), R (260, 29, 131, 20));
    // With the extra column the reverb knobs are 61 wide here, against 76 in the plain panel at
    // 300. The side knobs share their width and their rows at 75 and 145.
    EXPECT_EQ (panel.knobs[B::preDelayKnob].getBounds(), R (34, 75, 61, 49));
    EXPECT_EQ (panel.sideCaptions[0].getBounds(), R (295, 57, 61, 18));
    EXPECT_EQ (panel.sideKnobs[0].getBounds(), R (295, 75, 61, 49));
    EXPECT_EQ (panel.sideCaptions[1].getBounds(), R (295, 127, 61, 18));
    EXPECT_EQ (panel.sideKnobs[1].getBounds(), R (295, 145, 61, 49));
}

//==============================================================================
TEST_F (TremVerbPanel, AFreshUnitShowsTheFreeRateBeforeTheReverb)
{
    expectReverbDefaults (panel);
    EXPECT_EQ (textOf (panel.sideKnobs[0]), "1.89 Hz");
    EXPECT_EQ (textOf (panel.sideKnobs[1]), "50 %");
    EXPECT_EQ (textOf (panel.syncedRateKnob), "1/4") << "binding writes 4";
    EXPECT_EQ (panel.prePostRow.getButton (0).getButtonText(), "Pre");
    EXPECT_TRUE (panel.prePostRow.getButton (0).getToggleState());
    EXPECT_TRUE (panel.sideKnobs[0].isVisible());
    EXPECT_FALSE (panel.syncedRateKnob.isVisible());
    EXPECT_FALSE (panel.clockTypeRow.isVisible());

    // Binding and "Initialize" leave different divisions: index 4 reads "1/4", index 3 reads
    // "1/2".
    panel.resetToDefaults();
    settle();
    EXPECT_EQ (textOf (panel.syncedRateKnob), "1/2") << "Initialize writes 3";
    EXPECT_DOUBLE_EQ ((double) prop ("p1"), 0.0);
}

TEST_F (TremVerbPanel, SyncedRatesNameTheDivisionAndClockType)
{
    // The position in this list is the knob value, so the order matters: 0 is the longest division
    // and 8 the shortest.
    const char* const names[] = { "4/1", "2/1", "1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64" };
    for (int i = 0; i < 9; ++i)
    {
        panel.syncedRateKnob.knob.setValue (i, juce::dontSendNotification);
        EXPECT_EQ (textOf (panel.syncedRateKnob), juce::String (names[i]));
    }

    // The loop left the knob at 8, so it goes back to 4. From here only r0 changes, and the text
    // must follow it without the knob moving: 1 adds "T", 2 adds "D".
    panel.syncedRateKnob.knob.setValue (4, juce::dontSendNotification);
    set ("r0", 1);
    EXPECT_EQ (textOf (panel.syncedRateKnob), "1/4T");
    set ("r0", 2);
    EXPECT_EQ (textOf (panel.syncedRateKnob), "1/4D");
}

TEST_F (TremVerbPanel, SyncSwapsTheRateKnobsInOnePlace)
{
    panel.setBounds (0, 0, 400, 200);
    click (panel.syncButton);
    EXPECT_TRUE ((bool) prop ("q0"));
    EXPECT_FALSE (panel.sideKnobs[0].isVisible());
    EXPECT_TRUE (panel.syncedRateKnob.isVisible());
    EXPECT_TRUE (panel.clockTypeRow.isVisible());
    // Both rate knobs have the same rectangle, so exactly one of them may be visible at a time.
    EXPECT_EQ (panel.syncedRateKnob.getBounds(), panel.sideKnobs[0].getBounds());
    EXPECT_TRUE (p.fxData.tremVerbParams.sync.get());

    undo();
    EXPECT_TRUE (panel.sideKnobs[0].isVisible());
    EXPECT_FALSE (panel.syncedRateKnob.isVisible());
}

TEST_F (TremVerbPanel, PowerGreysTheTremoloPartAndTheHiddenRateKnob)
{
    // Sync is off here, so the synced knob and the clock type row are hidden. They must still
    // follow the power, or switching sync on later could show them in the wrong state.
    checkPowerGreying (*this, panel,
                       { &panel.prePostRow, &panel.tremoloLabel, &panel.sideKnobs[0], &panel.sideKnobs[1],
                         &panel.sideCaptions[0], &panel.sideCaptions[1], &panel.syncedRateKnob, &panel.syncButton,
                         &panel.clockTypeRow });
}

TEST_F (TremVerbPanel, AUnitPresetKeepsTheRateSlots)
{
    set ("n1", 4.0);
    // q0 turns sync on and p0 = 6 picks the seventh division, "1/16". The slot n1 keeps its 4
    // although the preset says 9.
    loadPreset ({ { "n0", 0.1 }, { "n1", 9.0 }, { "q0", 1 }, { "p0", 6 } });
    EXPECT_DOUBLE_EQ ((double) prop ("n1"), 4.0);
    EXPECT_TRUE (panel.syncedRateKnob.isVisible());
    EXPECT_EQ (textOf (panel.syncedRateKnob), "1/16");
}

TEST_F (TremVerbPanel, LaysOutTheTremoloPlate)
{
    panel.setBounds (0, 0, 400, 200);
    EXPECT_EQ (panel.prePostRow.getBounds(), R (323, 9, 67, 18));
    EXPECT_EQ (panel.tremoloLabel.getBounds(), R (261, 9, 61, 18));
    EXPECT_EQ (panel.syncButton.getBounds(), R (261, 30, 16, 18));
    EXPECT_EQ (panel.clockTypeRow.getBounds(), R (280, 31, 111, 16));
    EXPECT_EQ (panel.sideKnobs[0].getBounds(), R (295, 75, 61, 49));
    // The synced knob is hidden at this point but must already have its bounds, equal to those of
    // the free rate knob.
    EXPECT_EQ (panel.syncedRateKnob.getBounds(), R (295, 75, 61, 49));
}
