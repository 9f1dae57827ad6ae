/*
 * Checks the three delay panels that add a section of four knobs beside the common controls:
 * grain, resonator and modulated delay. For the first two, a shared routine takes the unit's power
 * and the section's switch through clicks, undo and presets and checks after each step which
 * controls are live. The other tests cover default texts, how values turn into text, resets and
 * the header's layout, which differs between the panels.
 */
#include "gui/fxpanels/delays/FX_SectionDelayPanels.h"

#include "../DelayReverbRig.h"

namespace
{
    using Rig = nqtest::DelayReverbRig;
    using R = juce::Rectangle<int>;
    using B = FX_DelayPanelBase;

    struct GrainDelayPanel : public Rig
    {
        FX_GrnDLPnl& panel = show<FX_GrnDLPnl> (2);
    };

    struct ResonatorDelayPanel : public Rig
    {
        FX_ResoDLPnl& panel = show<FX_ResoDLPnl> (3);
    };

    struct ModulatedDelayPanel : public Rig
    {
        FX_ModDLPnl& panel = show<FX_ModDLPnl> (4);
    };

    // What the section switch governs, and what only the unit's power does.
    std::vector<juce::Component*> sectionControls (FX_SwitchedSectionDelayPanel& panel)
    {
        // The section's label and power button are left out because they follow the unit's power
        // alone. If the switch were greyed with its section, it could not be used to turn the
        // section on again.
        std::vector<juce::Component*> result;
        for (auto& c : panel.sectionCaptions)
            result.push_back (&c);
        for (auto& k : panel.sectionKnobs)
            result.push_back (&k);
        return result;
    }

    // Section controls live only while unit and section are on, whichever way
    // either switch moved: click, undo, unit preset.
    void checkSectionEnablement (Rig& rig, FX_SwitchedSectionDelayPanel& panel, std::vector<juce::Component*> governed)
    {
        // Compares the two stored switches first and the widgets after them, so a failure shows
        // whether the property or the greying went wrong. The how text names the step.
        const auto expect = [&] (bool unitOn, bool sectionOn, const char* how)
        {
            SCOPED_TRACE (how);
            EXPECT_EQ ((bool) rig.prop ("a0"), unitOn);
            EXPECT_EQ ((bool) rig.prop ("t0"), sectionOn);
            for (auto* c : governed)
                EXPECT_EQ (c->isEnabled(), unitOn && sectionOn) << c->getName();
            EXPECT_EQ (panel.sectionLabel.isEnabled(), unitOn);
            EXPECT_EQ (panel.sectionPowerButton.isEnabled(), unitOn);
        };

        expect (true, true, "fresh");
        // The steps build on each other: each click is undone before the next one, so every change
        // starts with both switches on.
        rig.click (panel.sectionPowerButton);
        expect (true, false, "section clicked off");
        rig.undo();
        expect (true, true, "section switch undone");
        rig.click (panel.getPowerButton());
        expect (false, true, "unit clicked off");
        rig.undo();
        expect (true, true, "unit power undone");
        rig.loadPreset ({ { "t0", 0 } });
        expect (true, false, "a preset switches the section off");
        rig.loadPreset ({ { "t0", 1 } });
        expect (true, true, "a preset switches it on");
        // Both switches go off and then just the unit comes back. Handling a0 therefore has to
        // look at t0 too, because simply enabling everything would wake a section that is off.
        rig.set ("a0", false);
        rig.set ("t0", false);
        rig.set ("a0", true);
        expect (true, false, "unit on again with the section off");
    }
} // namespace

TEST_F (GrainDelayPanel, AFreshUnitShowsTheShifterDefaults)
{
    EXPECT_TRUE (panel.sectionPowerButton.getToggleState());
    EXPECT_FALSE (panel.abButton.getToggleState());
    EXPECT_EQ (textOf (panel.sectionKnobs[0]), "0 st");
    EXPECT_EQ (textOf (panel.sectionKnobs[1]), "0 ct");
    EXPECT_EQ (textOf (panel.sectionKnobs[2]), "78 ms");
    EXPECT_EQ (textOf (panel.sectionKnobs[3]), "0 %");
    EXPECT_EQ (textAt (panel.sectionKnobs[0], 12.0), "+12 st");
    EXPECT_EQ (textAt (panel.sectionKnobs[0], -12.0), "-12 st");
    EXPECT_EQ (textAt (panel.sectionKnobs[1], 0.0), "-50 ct");
    EXPECT_EQ (textAt (panel.sectionKnobs[1], 1.0), "+50 ct");
    // The cents run from -50 to +50 over the range 0 to 1, so 0.4999 is -0.01. It reads -1 because
    // the number is rounded down, not to the nearest.
    EXPECT_EQ (textAt (panel.sectionKnobs[1], 0.4999), "-1 ct");
    EXPECT_EQ (textAt (panel.sectionKnobs[2], 1.0), "150 ms");
    // An interval of 1 keeps the pitch knob on whole semitones.
    EXPECT_EQ (panel.sectionKnobs[0].knob.getInterval(), 1.0);
    EXPECT_EQ (panel.sectionLabel.getText(), "Grain  \nShifter");
    EXPECT_EQ (panel.getTitleLabel().getText(), "GRAIN DLY");
}

TEST_F (GrainDelayPanel, SectionEnablementFollowsBothSwitches)
{
    auto governed = sectionControls (panel);
    // The grain panel has one more control governed by the section switch, so it is added to the
    // shared list before the check.
    governed.push_back (&panel.abButton);
    checkSectionEnablement (*this, panel, governed);
}

TEST_F (GrainDelayPanel, InitializeSwitchesTheSectionOnWithoutUndo)
{
    set ("t0", false);
    set ("y0", true);
    set ("p0", 7.0);
    // With the history emptied first, an undo step found after the reset could come only from the
    // reset.
    p.undoManager.clearUndoHistory();
    panel.resetToDefaults();
    settle();
    EXPECT_FALSE (p.undoManager.canUndo());
    EXPECT_TRUE ((bool) prop ("t0"));
    EXPECT_FALSE ((bool) prop ("y0"));
    EXPECT_DOUBLE_EQ ((double) prop ("p0"), 0.0);
    EXPECT_TRUE (panel.sectionKnobs[0].isEnabled());
    // The switch has to arrive in the engine's record as well, not just in the property and the
    // greying.
    EXPECT_TRUE (p.fxData.grnDlParams.shifterOn.get());
}

TEST_F (GrainDelayPanel, LaysOutTheSectionBesideTheCommonControls)
{
    panel.setBounds (0, 0, 400, 200);
    EXPECT_EQ (panel.sectionPowerButton.getBounds(), R (284, 14, 23, 23));
    EXPECT_EQ (panel.abButton.getBounds(), R (376, 11, 13, 29));
    EXPECT_EQ (panel.sectionLabel.getBounds(), R (320, 11, 50, 29));
    EXPECT_EQ (panel.sectionCaptions[0].getBounds(), R (283, 51, 51, 18));
    // Both rows use the columns 283 and 339. The common controls end before them: the mix knob
    // reaches 215 + 52 = 267.
    EXPECT_EQ (panel.sectionKnobs[0].getBounds(), R (283, 70, 51, 51));
    EXPECT_EQ (panel.sectionKnobs[1].getBounds(), R (339, 70, 51, 51));
    EXPECT_EQ (panel.sectionCaptions[2].getBounds(), R (283, 124, 51, 19));
    EXPECT_EQ (panel.sectionKnobs[3].getBounds(), R (339, 143, 51, 51));
    EXPECT_EQ (panel.knobs[B::mixKnob].getBounds(), R (215, 145, 52, 49));
}

//==============================================================================
TEST_F (ResonatorDelayPanel, AFreshUnitShowsTheResonatorDefaults)
{
    EXPECT_TRUE (panel.sectionPowerButton.getToggleState());
    EXPECT_EQ (textOf (panel.sectionKnobs[0]), "C2");
    EXPECT_EQ (textOf (panel.sectionKnobs[1]), "0 ct");
    EXPECT_EQ (textOf (panel.sectionKnobs[2]), "50");
    EXPECT_EQ (textOf (panel.sectionKnobs[3]), "80");
    // Notes count twelve to an octave with 60 as C4, so the knob's maximum of 72 is C5 and the
    // default C2 is 36.
    EXPECT_EQ (textAt (panel.sectionKnobs[0], 60.0), "C4");
    // Here 0.505 is half a cent above the centre. The fraction is dropped but the sign is still
    // shown, whereas the exact centre reads "0 ct" without one.
    EXPECT_EQ (textAt (panel.sectionKnobs[1], 0.505), "+0 ct");
    EXPECT_EQ (panel.sectionKnobs[0].knob.getInterval(), 1.0);
    EXPECT_EQ (panel.sectionKnobs[0].knob.getMaximum(), 72.0);
}

TEST_F (ResonatorDelayPanel, AStoredNoteOutsideTheRangeReadsItsNearestEnd)
{
    // Writing to the tree by its full property name bypasses the slider, which would limit the
    // value. The text must then cope with it: -7 reads as note 0, C-1, and 90 reads as note 72,
    // C5.
    tree().setProperty ("F_B2_p0", -7.0, nullptr);
    settle();
    EXPECT_EQ (textAt (panel.sectionKnobs[0], -7.0), "C-1");
    EXPECT_EQ (textAt (panel.sectionKnobs[0], 90.0), "C5");
}

TEST_F (ResonatorDelayPanel, SectionEnablementFollowsBothSwitches)
{
    checkSectionEnablement (*this, panel, sectionControls (panel));
}

TEST_F (ResonatorDelayPanel, LaysOutTheHeaderWithTheSwitchAtItsLeft)
{
    panel.setBounds (0, 0, 400, 200);
    // The switch ends at 285 + 24 = 309 and the label starts at 316, so the two share the header
    // without overlapping.
    EXPECT_EQ (panel.sectionPowerButton.getBounds(), R (285, 12, 24, 27));
    EXPECT_EQ (panel.sectionLabel.getBounds(), R (316, 12, 72, 27));
}

//==============================================================================
TEST_F (ModulatedDelayPanel, AFreshUnitShowsTheModulationDefaultsAndAnUnusedFourthKnob)
{
    EXPECT_EQ (textOf (panel.sectionKnobs[0]), "0.52 Hz");
    EXPECT_EQ (textOf (panel.sectionKnobs[1]), "50 %");
    EXPECT_EQ (textOf (panel.sectionKnobs[2]), "50");
    // The unused fourth knob shows an empty text instead of a number, though the panel still holds
    // four knobs.
    EXPECT_EQ (textOf (panel.sectionKnobs[3]), "");
    EXPECT_DOUBLE_EQ ((double) prop ("s0"), (double) 0.8f);

    panel.resetToDefaults();
    // A fresh unit starts s0 at 0.8 while a reset writes 0.5, so the starting value and the reset
    // value are kept apart.
    EXPECT_DOUBLE_EQ ((double) prop ("s0"), 0.5);
    EXPECT_DOUBLE_EQ ((double) prop ("p0"), (double) 0.367313f);
}

TEST_F (ModulatedDelayPanel, TheFourthKnobStaysGreyWhenTheUnitIsSwitchedOnAgain)
{
    set ("a0", false);
    EXPECT_FALSE (panel.sectionKnobs[0].isEnabled());
    EXPECT_FALSE (panel.sectionLabel.isEnabled());
    // Switching on restores the three used knobs and all captions checked here, including the
    // fourth. The fourth knob itself must be left out of that step.
    set ("a0", true);
    EXPECT_TRUE (panel.sectionKnobs[0].isEnabled());
    EXPECT_TRUE (panel.sectionCaptions[3].isEnabled());
    EXPECT_FALSE (panel.sectionKnobs[3].isEnabled());
}

TEST_F (ModulatedDelayPanel, TheCaptionFillsTheHeader)
{
    panel.setBounds (0, 0, 400, 200);
    // The label starts at 285, where the resonator has its switch, and ends at the same right
    // edge: 285 + 103 = 388 = 316 + 72.
    EXPECT_EQ (panel.sectionLabel.getBounds(), R (285, 12, 103, 27));
}
