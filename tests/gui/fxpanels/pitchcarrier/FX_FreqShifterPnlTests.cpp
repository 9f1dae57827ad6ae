#include "gui/fxpanels/pitchcarrier/FX_FreqShifterPnl.h"

#include "../ModFxPanelRig.h"

using namespace nqtest;

namespace
{
    constexpr int freqShifterType = 26;
    using R = juce::Rectangle<int>;
} // namespace

// A new unit reads its defaults; the coarse shift carries its unit without
// a blank, the fine shift and the offset with one.
TEST (FX_FreqShifterPnl, ValueTexts)
{
    ModFxPanelRig rig (freqShifterType);
    ASSERT_NE (rig.unit, nullptr);

    const std::pair<const char*, const char*> fresh[] = {
        { "c", "0 Hz" }, { "d", "0 Hz" }, { "e", "0 %" }, { "f", "100 %" }
    };
    for (const auto& [suffix, text] : fresh)
        EXPECT_EQ (rig.text (suffix), juce::String (text)) << suffix;
    EXPECT_EQ (rig.as<FX_FreqShifterPnl>().sideband.getValue(), 1.0);

    struct Case
    {
        const char* suffix;
        double x;
        const char* text;
    };
    const Case cases[] = {
        { "c", 1.0, "+1kHz" },   { "c", 0.0, "-1kHz" },  { "c", 0.5000001, "+1Hz" }, { "c", 0.4999999, "-1Hz" },
        { "d", 0.75, "+25 Hz" }, { "d", 0.0, "-50 Hz" }, { "e", 1.0, "+30 %" },      { "e", 0.25, "-15 %" },
        { "e", 0.52, "+1.2 %" }, { "f", 0.25, "25 %" },
    };
    for (const auto& c : cases)
    {
        auto& s = rig.slider (c.suffix);
        EXPECT_EQ (s.getTextFromValue (c.x), juce::String (c.text)) << c.suffix << " at " << c.x;
    }
}

// A body of 300 x 200: the strip, its row (arrows, caption, slider, slots)
// and the two knob rows as the layout rules give them.
TEST (FX_FreqShifterPnl, LayoutOfA300By200Body)
{
    ModFxPanelRig rig (freqShifterType, 325, 200);
    auto& u = rig.as<FX_FreqShifterPnl>();
    const auto body = u.getBodyArea();
    ASSERT_EQ (body.getWidth(), 300);
    ASSERT_EQ (body.getHeight(), 200);
    const auto at = [&body] (int x, int y, int w, int h) { return R (body.getX() + x, body.getY() + y, w, h); };

    EXPECT_EQ (u.getBackdropArea(), at (6, 6, 288, 46));
    EXPECT_EQ (u.sidebandSlots.getBounds(), at (250, 10, 42, 38));
    EXPECT_EQ (u.downArrow.getBounds(), at (8, 10, 18, 18));
    EXPECT_EQ (u.upArrow.getBounds(), at (228, 10, 18, 18));
    EXPECT_EQ (u.sidebandCaption.getBounds(), at (36, 10, 182, 18));
    EXPECT_EQ (u.sideband.getBounds(), at (8, 30, 238, 18));

    const R knobs[] = { at (5, 75, 138, 49), at (157, 75, 138, 49), at (5, 145, 138, 49), at (157, 145, 138, 49) };
    const R captions[] = { at (5, 57, 138, 17), at (157, 57, 138, 17), at (5, 127, 138, 18), at (157, 127, 138, 18) };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (u.getKnob (i).getBounds(), knobs[i]) << "cell " << i;
        EXPECT_EQ (u.getCaption (i).getBounds(), captions[i]) << "cell " << i;
    }
}

// The slider writes the balance with undo; "Initialize" puts it back to the
// right end and clears its slots with the knobs' twenty in all, and loading
// a unit preset keeps them.
TEST (FX_FreqShifterPnl, SidebandBindingResetAndSlots)
{
    ModFxPanelRig rig (freqShifterType);
    auto& u = rig.as<FX_FreqShifterPnl>();
    rig.settle();
    EXPECT_EQ ((double) rig.property ("g0"), 1.0);

    rig.p.undoManager.beginNewTransaction();
    u.sideband.setValue (0.25, juce::sendNotificationSync);
    EXPECT_EQ ((double) rig.property ("g0"), 0.25);
    EXPECT_TRUE (rig.p.undoManager.canUndo());

    rig.setProperty ("g2", 0.7);
    rig.setProperty ("c1", 3.0);
    rig.p.undoManager.clearUndoHistory();
    u.resetToDefaults();
    EXPECT_FALSE (rig.p.undoManager.canUndo());
    const std::pair<const char*, double> resets[] = { { "g0", 1.0 }, { "g2", 0.0 }, { "c1", 0.0 },
                                                      { "c0", 0.5 }, { "e0", 0.5 }, { "f0", 1.0 } };
    for (const auto& [suffix, value] : resets)
        EXPECT_EQ ((double) rig.property (suffix), value) << suffix;

    EXPECT_EQ (u.slotSuffixes().size(), 16);

    rig.setProperty ("g0", 0.3);
    rig.setProperty ("g2", 0.5);
    const auto preset = juce::ValueTree::fromXml (*u.createPresetTree ("p"));
    rig.setProperty ("g0", 0.8);
    rig.setProperty ("g2", -0.25);
    u.applyPresetTree (preset);
    EXPECT_EQ ((double) rig.property ("g0"), 0.3);
    EXPECT_EQ ((double) rig.property ("g2"), -0.25) << "the balance's slots stay as they are";
}

// Off greys the knobs and everything in the strip; undo brings them back.
// The arrows draw icons, their words only name them.
TEST (FX_FreqShifterPnl, PowerGreysTheStripToo)
{
    ModFxPanelRig rig (freqShifterType);
    auto& u = rig.as<FX_FreqShifterPnl>();
    rig.settle();
    const std::vector<juce::Component*> body{
        &u.getKnob (0),     &u.getCaption (2), &u.sideband, &u.sidebandSlots,
        &u.sidebandCaption, &u.downArrow,      &u.upArrow,  &u.getCtrlSeqTarget()
    };

    rig.p.undoManager.beginNewTransaction();
    u.getPowerButton().triggerClick();
    runMessageLoopFor (20);
    for (auto* w : body)
        EXPECT_FALSE (w->isEnabled()) << w->getName();
    ASSERT_TRUE (rig.p.undoManager.undo());
    runMessageLoopFor (20);
    for (auto* w : body)
        EXPECT_TRUE (w->isEnabled()) << w->getName();

    EXPECT_NE (dynamic_cast<NqCLAF_SvgLabel*> (&u.downArrow.getLookAndFeel()), nullptr);
    EXPECT_NE (dynamic_cast<NqCLAF_SvgLabel*> (&u.upArrow.getLookAndFeel()), nullptr);
}
