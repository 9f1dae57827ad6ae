#include "gui/fxpanels/filtereq/FX_3BandEqPnl.h"
#include "gui/fxpanels/filtereq/FX_BiquadPnl.h"
#include "gui/fxpanels/filtereq/FX_LadderPnl.h"
#include "gui/fxpanels/drives/FX_PulseModPnl.h"
#include "gui/fxpanels/filtereq/FX_TiltEqPnl.h"
#include "gui/fxpanels/filtereq/FX_VowelPnl.h"

#include "ModFxPanelRig.h"

using namespace nqtest;

namespace
{
    using R = juce::Rectangle<int>;

    // Sizes the unit so that its body is width x height; returns the body.
    R sizeBody (FX_UnitPanelBase& unit, int width, int height)
    {
        unit.setSize (width + 400, height);
        const auto bx = unit.getBodyArea().getX();
        unit.setSize (bx + width, height);
        return unit.getBodyArea();
    }

    // Every shown child of the unit lies inside it and is at least a pixel high.
    void expectChildrenInside (juce::Component& unit, const juce::String& name)
    {
        for (auto* c : unit.getChildren())
            if (c->isVisible() && ! c->getBounds().isEmpty())
                EXPECT_TRUE (unit.getLocalBounds().contains (c->getBounds()))
                    << name << " " << c->getName() << " " << c->getBounds().toString();
    }
} // namespace

// A body of 300 x 100: margin 3, inner 294 x 94, display band 39 with a gap
// of 1, the mode band 16 high, knobs 25 high under 8-pixel captions.
TEST (FilterDrivePitchLayout, LadderAndBiquadAtABodyOf300By100)
{
    for (const auto type : { 15, 16 })
    {
        ModFxPanelRig rig (type);
        auto& u = dynamic_cast<FilterResponsePanel&> (*rig.unit);
        const auto b = sizeBody (u, 300, 100);
        const auto at = [&] (int x, int y, int w, int h) { return R (b.getX() + x, b.getY() + y, w, h); };

        EXPECT_EQ (u.getDisplay().getBounds(), at (4, 4, 292, 36)) << type;
        EXPECT_EQ (u.getFrameAreas()[0], at (3, 3, 294, 38)) << type;
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ (u.getCaption (i).getBounds(), at (4 + 100 * i, 62, 91, 8)) << type << " " << i;
            EXPECT_EQ (u.getKnob (i).getBounds(), at (4 + 100 * i, 71, 91, 25)) << type << " " << i;
        }

        if (type == 15)
        {
            EXPECT_EQ (u.getFrameAreas().size(), 2u);
            EXPECT_EQ (u.getFrameAreas()[1], at (3, 42, 294, 16));
            EXPECT_EQ (u.getModeRow().getBounds(), at (5, 44, 290, 12));
        }
        else
        {
            auto& ladder = rig.as<FX_LadderPnl>();
            ASSERT_EQ (u.getFrameAreas().size(), 3u);
            EXPECT_EQ (u.getFrameAreas()[1], at (3, 42, 180, 16));
            EXPECT_EQ (u.getFrameAreas()[2], at (184, 42, 113, 16));
            EXPECT_EQ (u.getModeRow().getBounds(), at (5, 44, 176, 12));
            EXPECT_EQ (ladder.smoothCaption.getBounds(), at (190, 48, 101, 1));
            EXPECT_EQ (ladder.smoothBox.getBounds(), at (190, 49, 101, 3));
        }
    }
}

// The three-band EQ's worked body of 600 x 200.
TEST (FilterDrivePitchLayout, ThreeBandEqAtABodyOf600By200)
{
    ModFxPanelRig rig (17);
    auto& u = rig.as<FX_3BandEqPnl>();
    const auto b = sizeBody (u, 600, 200);
    const auto at = [&] (int x, int y, int w, int h) { return R (b.getX() + x, b.getY() + y, w, h); };

    EXPECT_EQ (u.display.getBounds(), at (7, 7, 586, 63));
    EXPECT_EQ (u.getFrameAreas()[0], at (6, 6, 588, 65));
    EXPECT_EQ (u.getFrameAreas()[1], at (6, 73, 588, 29));
    EXPECT_EQ (u.hpBox.getBounds(), at (94, 78, 138, 19));
    EXPECT_EQ (u.lpBox.getBounds(), at (442, 78, 138, 19));
    EXPECT_EQ (u.boxCaptions[0].getBounds(), at (11, 109, 130, 15));
    EXPECT_EQ (u.boxes[0].getBounds(), at (11, 125, 130, 25));
    EXPECT_EQ (u.pairs[0].getBounds(), at (141, 109, 55, 41));
    EXPECT_EQ (u.boxes[4].getBounds(), at (207, 168, 130, 25)) << "Mid Gain: column 2, row 2";
    EXPECT_EQ (u.pairs[5].getBounds(), at (533, 152, 55, 41)) << "Hi Gain";
}

// The tilt EQ at a body of 300 x 200: margin 6, display strip 80 with a gap
// of 3, the HP/LP strip 31 with its row inset 6 and 7, the knob area 70.
TEST (FilterDrivePitchLayout, TiltEqAtABodyOf300By200)
{
    ModFxPanelRig rig (19);
    auto& u = rig.as<FX_TiltEqPnl>();
    const auto b = sizeBody (u, 300, 200);
    const auto at = [&] (int x, int y, int w, int h) { return R (b.getX() + x, b.getY() + y, w, h); };

    EXPECT_EQ (u.display.getBounds(), at (7, 7, 286, 75));
    ASSERT_EQ (u.getFrameAreas().size(), 2u);
    EXPECT_EQ (u.getFrameAreas()[0], at (6, 6, 288, 77));
    EXPECT_EQ (u.getFrameAreas()[1], at (6, 86, 288, 31));
    EXPECT_EQ (u.hpCaption.getBounds(), at (13, 92, 32, 19));
    EXPECT_EQ (u.hpBox.getBounds(), at (53, 92, 77, 19));
    EXPECT_EQ (u.lpCaption.getBounds(), at (170, 92, 32, 19));
    EXPECT_EQ (u.lpBox.getBounds(), at (210, 92, 77, 19));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (u.getCaption (i).getBounds(), at (7 + 98 * i, 124, 89, 18)) << i;
        EXPECT_EQ (u.getKnob (i).getBounds(), at (7 + 98 * i, 143, 89, 50)) << i;
    }
}

// The formant at a body of 300 x 200 in both modes: the vowel strip 76
// high (inner 274 x 62 from 13, 13) with the caption and toggle on top,
// the character row in its strip of 31, the knobs under it.
TEST (FilterDrivePitchLayout, FormantAtABodyOf300By200)
{
    ModFxPanelRig rig (18);
    auto& u = rig.as<FX_VowelPnl>();
    const auto b = sizeBody (u, 300, 200);
    const auto at = [&] (int x, int y, int w, int h) { return R (b.getX() + x, b.getY() + y, w, h); };

    ASSERT_EQ (u.getFrameAreas().size(), 2u);
    EXPECT_EQ (u.getFrameAreas()[0], at (6, 6, 288, 76));
    EXPECT_EQ (u.getFrameAreas()[1], at (6, 86, 288, 31));
    EXPECT_EQ (u.morphToggle.getBounds(), at (174, 13, 108, 17));
    EXPECT_EQ (u.vowelCaption.getBounds(), at (18, 13, 141, 17));
    EXPECT_EQ (u.vowelKnob.getBounds(), at (40, 44, 220, 29));
    EXPECT_EQ (u.characterRow.getBounds(), at (7, 90, 286, 23));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (u.getCaption (i).getBounds(), at (8 + 97 * i, 125, 89, 18)) << i;
        EXPECT_EQ (u.getKnob (i).getBounds(), at (8 + 97 * i, 144, 89, 49)) << i;
    }

    rig.setProperty ("g0", true);
    runMessageLoopFor (30);
    const int boxX[] = { 13, 104, 196 };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (u.vowelBoxes[(size_t) i].getBounds(), at (boxX[i], 39, 42, 18)) << i;
    EXPECT_EQ (u.morphSlider.getBounds(), at (13, 61, 225, 14));
    EXPECT_EQ (u.morphSlots.getBounds(), at (252, 39, 35, 36));
    EXPECT_EQ (u.getKnob (0).getBounds(), at (8, 144, 89, 49)) << "the knobs stay";
}

// The pulse modulation on the modulation panels' frame (a body of 237 x
// 260): the rectifier column fills the first cell less 0.05 of its height
// at top and bottom, the knobs take the other five cells.
TEST (FilterDrivePitchLayout, PulseModAt270By260)
{
    ModFxPanelRig rig (24);
    auto& u = rig.as<FX_PulseModPnl>();
    EXPECT_EQ (u.rectifierRow.getBounds(), R (44, 74, 66, 82));
    EXPECT_EQ (u.getKnob (0).getBounds(), R (118, 95, 66, 65)) << "PW";
    EXPECT_EQ (u.getCaption (0).getBounds(), R (118, 70, 66, 23)) << "PW: a row-1 caption loses its gap";
    EXPECT_EQ (u.getKnob (1).getBounds(), R (192, 95, 66, 65)) << "Train";
    EXPECT_EQ (u.getKnob (2).getBounds(), R (44, 188, 66, 65)) << "Amp";
    EXPECT_EQ (u.getCaption (2).getBounds(), R (44, 163, 66, 25)) << "Amp: the full band";
    EXPECT_EQ (u.getKnob (4).getBounds(), R (192, 188, 66, 65)) << "Mix";
    EXPECT_EQ (u.hpCaption.getBounds(), R (47, 20, 28, 25));
    EXPECT_EQ (u.hpBox.getBounds(), R (76, 20, 67, 25));
    EXPECT_EQ (u.lpBox.getBounds(), R (189, 20, 67, 25));

    // Three buttons in a column of 82: 80 inside, 25 each from y = 3.
    EXPECT_EQ (u.rectifierRow.getButton (1).getBounds(), R (1, 28, 64, 25));
}

// At the rack's sizes, scale 1 and 2, nothing leaves its unit.
TEST (FilterDrivePitchLayout, ChildrenStayInsideAtBothScales)
{
    for (const auto type : { 15, 16, 17, 18, 19, 24 })
        for (const auto scale : { 1, 2 })
        {
            ModFxPanelRig rig (type, 270 * scale, 260 * scale);
            rig.settle();
            expectChildrenInside (*rig.unit, juce::String (type) + " x" + juce::String (scale));
        }
}
