/*
 * Covers the three trigger effects that share TrigFxPanel: tape stop, reverse and repeat. TrigRig
 * builds one of them through the factory, binds it to a processor's effect tree and gives tests
 * short access to its properties and knob texts. The common tests follow the trigger block, which
 * gives way to a notice when a CTRL SEQ track is set, as well as undo, reset and preset
 * exclusions. The remaining tests deal with the time row, whose free and synced knobs take turns
 * in one place, and with the controls that only reverse and repeat have.
 */
#include "gui/fxpanels/FxPanelFactory.h"
#include "gui/fxpanels/buffertrigger/TrigReplayPanel.h"
#include "gui/fxpanels/buffertrigger/TrigTapeStopPanel.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
    // One trigger panel bound to a processor's effect tree, as the rack builds it.
    struct TrigRig
    {
        explicit TrigRig (int type, int width = 270, int height = 200)
        {
            // A panel of another class, or none, leaves the unit null and unbound. The property
            // helpers below dereference it, so tests check it first.
            unit.reset (dynamic_cast<TrigFxPanel*> (createFxUnitPanel (type, p.fxData)));
            if (unit == nullptr)
                return;
            unit->setSize (width, height);
            unit->bindToModel (p.fxMainTree, p.propertyBinder);
            nqtest::runMessageLoopFor (150);
        }

        ~TrigRig()
        {
            // The panel is bound to the processor's tree and binder and must be gone before the
            // processor is destroyed.
            unit.reset();
            owner.reset();
        }

        // Looks the unit's branch up by its prefix on each call, so no copy of the handle is kept.
        juce::ValueTree tree() const { return p.fxMainTree.getChildWithName (unit->getPrefix()); }
        juce::var property (const juce::String& suffix) const
        {
            return tree()[juce::Identifier (unit->getPrefix() + suffix)];
        }
        void setProperty (const juce::String& suffix, const juce::var& value, bool withUndo = false)
        {
            // By default the write bypasses the undo manager, so preparing a test leaves no action
            // behind.
            tree().setProperty (unit->getPrefix() + suffix, value, withUndo ? &p.undoManager : nullptr);
        }
        juce::String text (const juce::String& suffix, double value) const
        {
            return unit->findControl (suffix)->valueSlider()->getTextFromValue (value);
        }

        // Declared ahead of the reference and the panel because both depend on it.
        std::unique_ptr<NQVantorAudioProcessor> owner = std::make_unique<NQVantorAudioProcessor>();
        NQVantorAudioProcessor& p = *owner;
        std::unique_ptr<TrigFxPanel> unit;
    };

    constexpr int tapeStopType = 38, reverseType = 39, repeatType = 40;
} // namespace

TEST (TrigFxPanel, NoticeShowsOnlyWithPowerOnAndATrack)
{
    TrigRig rig (tapeStopType);
    ASSERT_NE (rig.unit, nullptr);
    auto& u = *rig.unit;

    struct Case
    {
        juce::var track;
        bool power, rackEnabled;
        bool triggerShown, noticeShown;
    };
    // The trigger block is shown exactly when the track is 0, whatever the power: the last case
    // has it visible with power off. The notice needs a track, power and an enabled rack together.
    // With track 3 and power off, neither is shown.
    const Case cases[] = {
        { 0, true, true, true, false },  { 3, true, true, false, true },    { 3, false, true, false, false },
        { 16, true, true, false, true }, { 16, true, false, false, false }, { 0, false, true, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.track.toString() + (c.power ? " on" : " off") + (c.rackEnabled ? "" : " rack off"));
        rig.setProperty ("a0", c.power);
        u.setEnabled (c.rackEnabled);
        rig.setProperty ("0", c.track);
        u.refreshDependentControls();
        nqtest::runMessageLoopFor (20);
        EXPECT_EQ (u.getTriggerButton().isVisible(), c.triggerShown);
        EXPECT_EQ (u.getTriggerSlots().isVisible(), c.triggerShown);
        EXPECT_EQ (u.getNotice().isVisible(), c.noticeShown);
    }

    // Turning the rack on again brings the notice back with a track and power.
    rig.setProperty ("a0", true);
    rig.setProperty ("0", 3);
    // No refresh is called from here on, so the notice has to follow the enabled state by itself.
    u.setEnabled (false);
    EXPECT_FALSE (u.getNotice().isVisible());
    u.setEnabled (true);
    EXPECT_TRUE (u.getNotice().isVisible());
    EXPECT_FALSE (u.getNotice().getPath().isEmpty());
}

// A track dropped on the CTRL SEQ box hides the trigger block; undoing the
// drop brings it back, as clearing the track from the box's menu does.
TEST (TrigFxPanel, TheBlockFollowsTheTrackThroughADropAndItsUndo)
{
    for (auto type : { tapeStopType, reverseType, repeatType })
    {
        SCOPED_TRACE (type);
        TrigRig rig (type);
        ASSERT_NE (rig.unit, nullptr);
        auto& u = *rig.unit;
        juce::Label handle;

        rig.p.undoManager.beginNewTransaction();
        // The drag description "tsq3" stands for track 3. The label only serves as the drag's
        // source component and is not otherwise used.
        u.getCtrlSeqTarget().itemDropped ({ "tsq3", &handle, {} });
        EXPECT_EQ ((int) rig.property ("0"), 3);
        // Checked without running the message loop: the drop must swap the block for the notice
        // before it returns.
        EXPECT_FALSE (u.getTriggerButton().isVisible());
        EXPECT_FALSE (u.getTriggerSlots().isVisible());
        EXPECT_TRUE (u.getNotice().isVisible());

        rig.p.undoManager.undo();
        nqtest::runMessageLoopFor (20);
        EXPECT_EQ ((int) rig.property ("0"), 0);
        EXPECT_TRUE (u.getTriggerButton().isVisible());
        EXPECT_TRUE (u.getTriggerSlots().isVisible());
        EXPECT_FALSE (u.getNotice().isVisible());
    }
}

TEST (TrigFxPanel, TriggerPressIsUndoableAndSlotsSurviveAPreset)
{
    TrigRig rig (tapeStopType);
    ASSERT_NE (rig.unit, nullptr);
    auto& button = rig.unit->getTriggerButton();

    // Each press gets a transaction of its own, so the undo takes back the second press alone: e0
    // goes true, false and then true again.
    rig.p.undoManager.beginNewTransaction();
    button.triggerClick();
    // triggerClick is asynchronous, so the click reaches the property only once the message loop
    // has run.
    nqtest::runMessageLoopFor (20);
    EXPECT_TRUE ((bool) rig.property ("e0"));
    rig.p.undoManager.beginNewTransaction();
    button.triggerClick();
    nqtest::runMessageLoopFor (20);
    EXPECT_FALSE ((bool) rig.property ("e0"));
    rig.p.undoManager.undo();
    EXPECT_TRUE ((bool) rig.property ("e0"));
    EXPECT_TRUE (button.getToggleState());

    const auto& excluded = rig.unit->getExcludedPresetSuffixes();
    for (auto suffix : { "e1", "e2", "e3", "e4", "c1", "c4", "d1", "d4" })
        EXPECT_NE (std::find (excluded.begin(), excluded.end(), juce::String (suffix)), excluded.end()) << suffix;
    // A unit preset must still carry the knob's value, so c0 may not be on the excluded list while
    // its slots are.
    EXPECT_EQ (std::find (excluded.begin(), excluded.end(), juce::String ("c0")), excluded.end());
}

TEST (TrigFxPanel, ResetWritesTheTriggerBlockAndTimeRow)
{
    TrigRig rig (tapeStopType);
    ASSERT_NE (rig.unit, nullptr);
    // Puts the track and a sample of the slots at 5, a value none of them has after a reset.
    for (auto suffix : { "0", "e1", "e4", "d2", "c1" })
        rig.setProperty (suffix, 5);
    rig.setProperty ("e0", true);
    rig.setProperty ("f0", true);
    rig.setProperty ("c0", 0.9);
    rig.setProperty ("d0", 1);

    rig.unit->resetToDefaults();

    EXPECT_EQ ((int) rig.property ("0"), 0);
    EXPECT_FALSE ((bool) rig.property ("e0"));
    for (auto suffix : { "e1", "e4", "d2", "c1" })
        EXPECT_EQ ((double) rig.property (suffix), 0.0) << suffix;
    EXPECT_FALSE ((bool) rig.property ("f0"));
    EXPECT_EQ ((int) rig.property ("g0"), 0);
    EXPECT_DOUBLE_EQ ((double) rig.property ("c0"), 0.5);
    EXPECT_DOUBLE_EQ ((double) rig.property ("d0"), 4.0);
    // None of the writes above used the undo manager, so a count above 0 would come from the
    // reset.
    EXPECT_EQ (rig.p.undoManager.getNumActionsInCurrentTransaction(), 0);
}

TEST (TapeStopPanel, FreshTimeTexts)
{
    TrigRig rig (tapeStopType);
    ASSERT_NE (rig.unit, nullptr);

    // The midpoint shows that the time scale is curved: a straight line from 5 to 4000 ms would
    // give about 2000 ms at 0.5, not 735 ms.
    const std::pair<double, const char*> cases[] = { { 0.0, "5 ms" }, { 0.5, "735 ms" }, { 1.0, "4000 ms" } };
    for (const auto& [v, expected] : cases)
        EXPECT_EQ (rig.text ("c", v), expected) << v;

    EXPECT_EQ ((double) rig.unit->findControl ("c")->valueSlider()->getValue(), 0.5);
    EXPECT_EQ (rig.unit->getTitleLabel().getText(), "TAPE STOP");
}

TEST (TapeStopPanel, SyncedTimeTextsFollowTheClockRow)
{
    TrigRig rig (tapeStopType);
    ASSERT_NE (rig.unit, nullptr);
    auto& panel = dynamic_cast<FX_TapeStopPnl&> (*rig.unit);

    EXPECT_TRUE (panel.time.freeKnob.isVisible());
    EXPECT_FALSE (panel.time.syncedKnob.isVisible());
    rig.setProperty ("f0", true);
    nqtest::runMessageLoopFor (20);
    EXPECT_FALSE (panel.time.freeKnob.isVisible());
    EXPECT_TRUE (panel.time.syncedKnob.isVisible());
    EXPECT_TRUE (panel.time.clockRow.isVisible());

    struct Case
    {
        double division;
        int clock;
        const char* text;
    };
    // Each division step doubles the length: 0 is 1/64, 3 is 1/8, 4 is 1/4 and 6 is 1/1. The clock
    // type adds nothing for 0, T for 1 and D for 2.
    const Case cases[] = { { 4, 0, "1/4" }, { 4, 1, "1/4T" }, { 3, 2, "1/8D" }, { 0, 0, "1/64" }, { 6, 0, "1/1" } };
    for (const auto& c : cases)
    {
        rig.setProperty ("d0", c.division);
        rig.setProperty ("g0", c.clock);
        // The N/T/D row takes the stored type on a timer of its own.
        nqtest::runMessageLoopUntil ([&] { return rig.text ("d", c.division) == c.text; }, 10000);
        // The wait above ends as soon as the text fits, or gives up after 10 seconds; this check
        // then reports the text that was found.
        EXPECT_EQ (rig.text ("d", c.division), c.text) << c.division << " " << c.clock;
    }
    EXPECT_EQ (panel.time.syncedKnob.knob.getMaximum(), 6.0);
}

TEST (TapeStopPanel, LayoutAtRackSize)
{
    TrigRig rig (tapeStopType, 270, 200);
    ASSERT_NE (rig.unit, nullptr);
    auto& panel = dynamic_cast<FX_TapeStopPnl&> (*rig.unit);
    const auto body = panel.getBodyArea();
    ASSERT_FALSE (body.isEmpty());

    // The casts give the list one element type, since the six members belong to different classes.
    for (juce::Component* c :
         { (juce::Component*) &panel.getTriggerButton(), (juce::Component*) &panel.getTriggerSlots(),
           (juce::Component*) &panel.time.syncToggle, (juce::Component*) &panel.time.clockRow,
           (juce::Component*) &panel.time.caption, (juce::Component*) &panel.time.freeKnob })
    {
        EXPECT_TRUE (body.contains (c->getBounds())) << c->getBounds().toString();
        EXPECT_GT (c->getHeight(), 4);
    }
    // Trigger block above the sync row above the time knob; the button left of its slots.
    EXPECT_LT (panel.getTriggerButton().getBottom(), panel.time.syncToggle.getY());
    EXPECT_LT (panel.time.syncToggle.getBottom(), panel.time.freeKnob.getY());
    EXPECT_LT (panel.getTriggerButton().getRight(), panel.getTriggerSlots().getX());
    // The two time knobs are never shown together, so they share one rectangle and switching to
    // sync moves nothing.
    EXPECT_EQ (panel.time.freeKnob.getBounds(), panel.time.syncedKnob.getBounds());

    // Minimised, only the frame follows a new size; the body keeps its bounds.
    const auto buttonBounds = panel.getTriggerButton().getBounds();
    rig.setProperty ("z0", true);
    nqtest::runMessageLoopFor (20);
    // setSize lays out at once, so the bounds can be compared on the next line.
    panel.setSize (300, 240);
    EXPECT_EQ (panel.getTriggerButton().getBounds(), buttonBounds);
}

TEST (ReplayPanels, FreshTextsAtTheirSamplePoints)
{
    struct Case
    {
        const char* suffix;
        double value;
        const char* text;
    };
    // The speed scale is two straight halves that meet at x1.0 in the middle. Halfway up the lower
    // one is 0.25 + 0.375 = 0.625, shown as "x0.62"; halfway up the upper one is 1 + 1.5 = 2.5.
    const Case cases[] = {
        { "c", 0.0, "5 ms" },   { "c", 0.4, "126 ms" },  { "c", 1.0, "1000 ms" }, { "h", 0.5, "x1.0" },
        { "h", 0.0, "x0.25" },  { "h", 0.25, "x0.62" },  { "h", 0.75, "x2.5" },   { "h", 1.0, "x4" },
        { "i", 0.5, "100" },    { "i", 0.0, "0" },       { "i", 1.0, "200" },     { "j", 1.0, "100 %" },
        { "k0", 0.0, "50 Hz" }, { "k0", 1.0, "20 kHz" }, { "l0", 0.0, "20 Hz" },  { "l0", 1.0, "5 kHz" },
    };

    for (auto type : { reverseType, repeatType })
    {
        TrigRig rig (type);
        ASSERT_NE (rig.unit, nullptr);
        for (const auto& c : cases)
            EXPECT_EQ (rig.text (c.suffix, c.value), c.text) << type << " " << c.suffix << " " << c.value;

        // Fresh readings come from the bound defaults.
        for (auto [suffix, text] : { std::pair{ "c", "126 ms" },
                                     { "h", "x1.0" },
                                     { "i", "100" },
                                     { "j", "100 %" },
                                     { "k0", "20 kHz" },
                                     { "l0", "20 Hz" } })
        {
            // Reads the slider's own value instead of a given one, so a wrong default fails here
            // even when the formatting is right.
            auto* slider = rig.unit->findControl (suffix)->valueSlider();
            EXPECT_EQ (slider->getTextFromValue (slider->getValue()), text) << suffix;
        }
    }
}

TEST (ReplayPanels, SyncedTimeAndIdentities)
{
    // Each rig owns its processor, so the two units cannot affect each other's properties.
    TrigRig reverse (reverseType), repeat (repeatType);
    ASSERT_NE (reverse.unit, nullptr);
    ASSERT_NE (repeat.unit, nullptr);
    EXPECT_EQ (reverse.unit->getPrefix(), "F_J1_");
    EXPECT_EQ (repeat.unit->getPrefix(), "F_J2_");
    EXPECT_EQ (reverse.unit->getTriggerButton().getProperties()["svgname"].toString(), "reverse");
    EXPECT_EQ (repeat.unit->getTriggerButton().getProperties()["svgname"].toString(), "repeat");

    auto& panel = dynamic_cast<TrigReplayPanel&> (*reverse.unit);
    reverse.setProperty ("f0", true);
    nqtest::runMessageLoopFor (20);
    EXPECT_FALSE (panel.time.freeKnob.isVisible());
    EXPECT_TRUE (panel.time.syncedKnob.isVisible());
    EXPECT_EQ (panel.time.caption.getText(), "Duration");
    EXPECT_EQ (panel.time.syncedKnob.getBounds(), panel.time.freeKnob.getBounds());

    // This scale starts one step shorter than the tape stop's: division 2 is 1/32, and 1/1 is
    // reached at 7 instead of 6. A stored division therefore means a different length in the two
    // kinds of unit.
    const std::tuple<double, int, const char*> cases[] = { { 2, 0, "1/32" }, { 2, 1, "1/32T" }, { 7, 0, "1/1" } };
    for (const auto& [division, clock, text] : cases)
    {
        reverse.setProperty ("d0", division);
        reverse.setProperty ("g0", clock);
        // The division and text are copied into new names because C++17 does not let a lambda
        // capture structured bindings directly.
        nqtest::runMessageLoopUntil ([&, d = division, t = text] { return reverse.text ("d", d) == t; }, 10000);
        EXPECT_EQ (reverse.text ("d", division), text);
    }
    EXPECT_EQ (panel.time.syncedKnob.knob.getMaximum(), 7.0);

    // A pan dragged below 0.01 lands exactly on 0; elsewhere it stays where it is dragged.
    auto& pan = panel.pan.knob;
    EXPECT_EQ ((int) pan.getProperties()["iscenter"], 1);
    // snapValue returns the snapped position without moving the slider, which is why the stored
    // pan is still 0.5 at the end. The limit itself is outside the snap: 0.0099 becomes 0, while
    // 0.01 stays.
    EXPECT_EQ (pan.snapValue (0.005, juce::Slider::absoluteDrag), 0.0);
    EXPECT_EQ (pan.snapValue (0.0099, juce::Slider::absoluteDrag), 0.0);
    EXPECT_EQ (pan.snapValue (0.01, juce::Slider::absoluteDrag), 0.01);
    EXPECT_EQ (pan.snapValue (0.5, juce::Slider::absoluteDrag), 0.5);
    EXPECT_EQ ((double) reverse.property ("m0"), 0.5);
}

// "Initialize" brings every property of the reverse and the repeat back to
// its default without an undo entry; a unit preset leaves every slot alone.
TEST (ReplayPanels, ResetWritesTheDefaultsAndPresetsKeepTheSlots)
{
    // The time default is written as 0.4f widened to double because the comparison below is exact.
    // The slot entries are a sample, one for each letter that has slots.
    const std::pair<const char*, double> defaults[] = {
        { "0", 0.0 },  { "e0", 0.0 },           { "f0", 0.0 }, { "g0", 0.0 }, { "k0", 1.0 },
        { "l0", 0.0 }, { "c0", (double) 0.4f }, { "d0", 2.0 }, { "h0", 0.5 }, { "i0", 0.5 },
        { "j0", 1.0 }, { "m0", 0.5 },           { "c2", 0.0 }, { "d3", 0.0 }, { "e1", 0.0 },
        { "h4", 0.0 }, { "j1", 0.0 },           { "m2", 0.0 },
    };

    for (auto type : { reverseType, repeatType })
    {
        SCOPED_TRACE (type);
        TrigRig rig (type);
        ASSERT_NE (rig.unit, nullptr);
        // Adding 3 moves every listed property off its default, whether that is 0, 0.5 or 1, so
        // one that the reset skips would show up.
        for (const auto& [suffix, value] : defaults)
            rig.setProperty (suffix, value + 3.0);
        rig.p.undoManager.beginNewTransaction();

        rig.unit->resetToDefaults();

        for (const auto& [suffix, value] : defaults)
            EXPECT_EQ ((double) rig.property (suffix), value) << suffix;
        EXPECT_EQ (rig.p.undoManager.getNumActionsInCurrentTransaction(), 0);

        const auto& excluded = rig.unit->getExcludedPresetSuffixes();
        for (auto letter : { "e", "c", "d", "h", "i", "j", "m" })
            for (int i = 1; i <= 4; ++i)
            {
                const auto suffix = juce::String (letter) + juce::String (i);
                EXPECT_NE (std::find (excluded.begin(), excluded.end(), suffix), excluded.end()) << suffix;
            }
        // The values themselves, unlike the slots, must stay in a unit preset, including the
        // trigger state e0.
        for (auto kept : { "c0", "h0", "k0", "l0", "m0", "e0" })
            EXPECT_EQ (std::find (excluded.begin(), excluded.end(), juce::String (kept)), excluded.end()) << kept;
    }
}
