#include "gui/fxpanels/pitchcarrier/FX_PchShifterPnl.h"

#include "../ModFxPanelRig.h"

using namespace nqtest;

namespace
{
    constexpr int pitchShifterType = 25;
    using R = juce::Rectangle<int>;
} // namespace

// A new unit reads its defaults; the texts follow the knobs' values,
// signs only above the centre, and Tune in whole semitones.
TEST (FX_PchShifterPnl, ValueTexts)
{
    ModFxPanelRig rig (pitchShifterType);
    ASSERT_NE (rig.unit, nullptr);

    const std::pair<const char*, const char*> fresh[] = {
        { "c", "0 st" }, { "d", "0 ct" }, { "e", "78 ms" }, { "f", "100 %" }
    };
    for (const auto& [suffix, text] : fresh)
        EXPECT_EQ (rig.text (suffix), juce::String (text)) << suffix;

    struct Case
    {
        const char* suffix;
        double x;
        const char* text;
    };
    const Case cases[] = {
        { "c", 7.0, "+7 st" },   { "c", -5.0, "-5 st" }, { "c", 12.0, "+12 st" }, { "c", -12.0, "-12 st" },
        { "d", 0.73, "+23 ct" }, { "d", 0.2, "-30 ct" }, { "d", 1.0, "+50 ct" },  { "d", 0.0, "-50 ct" },
        { "e", 0.0, "5 ms" },    { "e", 1.0, "150 ms" }, { "f", 0.0, "0 %" },
    };
    for (const auto& c : cases)
    {
        auto& s = rig.slider (c.suffix);
        EXPECT_EQ (s.getTextFromValue (c.x), juce::String (c.text)) << c.suffix << " at " << c.x;
    }
}

// Tune moves in whole semitones from -12 to +12 and stores the count itself.
TEST (FX_PchShifterPnl, TuneStoresWholeSemitones)
{
    ModFxPanelRig rig (pitchShifterType);
    auto& tune = rig.slider ("c");
    EXPECT_EQ (tune.getMinimum(), -12.0);
    EXPECT_EQ (tune.getMaximum(), 12.0);

    tune.setValue (6.7, juce::sendNotificationSync);
    EXPECT_EQ ((double) rig.property ("c0"), 7.0);
    EXPECT_EQ (rig.text ("c"), "+7 st");

    tune.setValue (40.0, juce::sendNotificationSync);
    EXPECT_EQ ((double) rig.property ("c0"), 12.0);

    EXPECT_EQ ((double) rig.slider ("c").getProperties()["biflag"], 1.0);
    EXPECT_EQ ((double) rig.slider ("d").getProperties()["biflag"], 1.0);
    EXPECT_FALSE (rig.slider ("e").getProperties().contains ("biflag"));
}

// A body of 300 x 200: strip 39 high, two rows of 68 with 18- and 19-pixel
// captions, columns of 135 starting one pixel left of the margin.
TEST (FX_PchShifterPnl, LayoutOfA300By200Body)
{
    ModFxPanelRig rig (pitchShifterType, 325, 200);
    auto& u = rig.as<FX_PchShifterPnl>();
    const auto body = u.getBodyArea();
    ASSERT_EQ (body.getWidth(), 300);
    ASSERT_EQ (body.getHeight(), 200);
    const auto at = [&body] (int x, int y, int w, int h) { return R (body.getX() + x, body.getY() + y, w, h); };

    EXPECT_EQ (u.getBackdropArea(), at (6, 6, 288, 39));
    const R knobs[] = { at (5, 73, 135, 49), at (160, 73, 135, 49), at (5, 145, 135, 49), at (160, 145, 135, 49) };
    const R captions[] = { at (5, 54, 135, 18), at (160, 54, 135, 18), at (5, 126, 135, 19), at (160, 126, 135, 19) };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (u.getKnob (i).getBounds(), knobs[i]) << "cell " << i;
        EXPECT_EQ (u.getCaption (i).getBounds(), captions[i]) << "cell " << i;
    }
    EXPECT_EQ ((float) u.getCaption (FX_PchShifterPnl::grainCell).getProperties()["fontsize"], 0.75f);
}

// "Initialize" writes the reset column and clears the sixteen slots without
// undo; power greys the four captions, knobs and the CTRL SEQ box.
TEST (FX_PchShifterPnl, ResetAndPower)
{
    ModFxPanelRig rig (pitchShifterType);
    rig.settle();
    rig.setProperty ("c0", 5.0);
    rig.setProperty ("d3", 2.0);
    rig.setProperty ("f2", 0.4);
    rig.p.undoManager.clearUndoHistory();

    rig.unit->resetToDefaults();
    EXPECT_FALSE (rig.p.undoManager.canUndo());
    const std::pair<const char*, double> resets[] = { { "c0", 0.0 }, { "d0", 0.5 }, { "e0", 0.5 },
                                                      { "f0", 1.0 }, { "d3", 0.0 }, { "f2", 0.0 } };
    for (const auto& [suffix, value] : resets)
        EXPECT_EQ ((double) rig.property (suffix), value) << suffix;

    EXPECT_EQ (rig.unit->slotSuffixes().size(), 16);

    rig.p.undoManager.beginNewTransaction();
    rig.unit->getPowerButton().triggerClick();
    runMessageLoopFor (20);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FALSE (rig.unit->getKnob (i).isEnabled()) << i;
        EXPECT_FALSE (rig.unit->getCaption (i).isEnabled()) << i;
    }
    EXPECT_FALSE (rig.unit->getCtrlSeqTarget().isEnabled());
    ASSERT_TRUE (rig.p.undoManager.undo());
    runMessageLoopFor (20);
    EXPECT_TRUE (rig.unit->getKnob (0).isEnabled());
}
