#include "../../widgets/EditorRig.h"
#include "EqDisplayRig.h"

#include <cmath>

using namespace nqtest;

namespace
{
    // The tilt EQ's display.
    struct TiltRig : EqDisplayRig
    {
        TiltRig()
            : EqDisplayRig (tiltType)
        {
        }

        TiltEqDispPanel& display = dynamic_cast<TiltEqDispPanel&> (*eqDisplay);
    };

    constexpr float W = EqDisplayRig::W, H = EqDisplayRig::H;
    constexpr float D0 = W + 2.0f, H0 = H + 2.0f; // the display's own size
} // namespace

// +12.9 dB at 5 % of the height, 0 dB in the middle, -12.9 dB at 95 %, and
// a magnitude of 0 on the -100 dB floor far below.
TEST (TiltEqDispPanel, LevelsLandWhereTheScaleSaysSo)
{
    struct Case
    {
        float gain;
        float y;
    };
    const Case cases[] = {
        { 1.0f, 0.5f * H },
        { std::pow (10.0f, 12.9f / 20.0f), 0.05f * H },
        { std::pow (10.0f, -12.9f / 20.0f), 0.95f * H },
        { 0.0f, (1.0f - ((-100.0f + 12.9f) * 0.9f / 25.8f + 0.05f)) * H },
    };

    TiltRig tilt;
    for (const auto& c : cases)
    {
        tilt.publishFlatGain (c.gain);
        tilt.poll();
        ASSERT_EQ (tilt.display.getResponse().size(), 80u);
        EXPECT_NEAR (tilt.display.curvePoint (0).y, c.y, 1.0e-3f) << c.gain;
        EXPECT_NEAR (tilt.display.curvePoint (79).y, c.y, 1.0e-3f) << c.gain;
    }
    EXPECT_NEAR (tilt.display.curvePoint (79).x, 1.027f * W, 1.0e-3f);

    // Unit gain: the stroked line runs level through the middle, one unit
    // above the 0 dB grid line, and on 0.1 W past the last value.
    tilt.publishFlatGain (1.0f);
    tilt.poll();
    const auto curve = tilt.display.getCurveLayer().getPath().getBounds();
    EXPECT_NEAR (curve.getCentreY(), 0.5f * H, 0.01f);
    EXPECT_NEAR (curve.getRight(), 1.127f * W, 0.01f);
    EXPECT_NEAR (tilt.display.getGridLayer (2).getPath().getBounds().getCentreY(), 0.5f * H + 1.0f, 0.01f);
}

// Before the engine has handed anything over there is no curve at all.
TEST (TiltEqDispPanel, DrawsNoCurveUntilThereAreValues)
{
    TiltRig tilt;
    tilt.poll();
    EXPECT_TRUE (tilt.display.getResponse().empty());
    EXPECT_TRUE (tilt.display.getCurveLayer().getPath().isEmpty());
    EXPECT_FALSE (tilt.display.getHandleLayer().getPath().isEmpty()) << "the handle shows the knob values";

    tilt.publishFlatGain (1.0f);
    tilt.poll();
    EXPECT_FALSE (tilt.display.getCurveLayer().getPath().isEmpty());
}

// The handle is centred on (Center x W, (1 - Tilt) x H), drawn inside the
// display, a ring until hovered; it follows values changed elsewhere
// (undo, presets) at the next poll.
TEST (TiltEqDispPanel, HandleFollowsCentreAndTilt)
{
    TiltRig tilt;
    auto& d = tilt.display;
    const auto size = 0.15f * H0;

    tilt.poll();
    EXPECT_EQ (d.getHandleArea().getCentre(), juce::Point<float> (0.5f * D0, 0.5f * H0)) << "the defaults";
    EXPECT_FALSE (d.isHandleFilled());

    tilt.rig.setProperty ("c0", 0.25, true);
    tilt.rig.setProperty ("d0", 1.0, true);
    tilt.poll();
    EXPECT_EQ (d.getHandleArea().getCentre(), juce::Point<float> (0.25f * D0, 0.0f));
    // The ring is drawn in the square moved inside the display.
    const auto ring = d.getHandleLayer().getPath().getBounds();
    EXPECT_NEAR (ring.getCentreY(), 0.5f * size, 1.0e-3f) << "kept inside";
    EXPECT_NEAR (ring.getWidth(), size + d.getStrokeThickness(), 0.05f);

    tilt.rig.p.undoManager.undo();
    tilt.poll();
    EXPECT_EQ (d.getHandleArea().getCentre(), juce::Point<float> (0.5f * D0, 0.5f * H0)) << "undone";

    const auto centre = d.getHandleArea().getCentre();
    d.mouseMove (mouseEventOn (d, {}, centre));
    EXPECT_TRUE (d.isHandleFilled());
    EXPECT_TRUE (d.getHandleLayer().getPath().contains (centre)) << "a filled disc";
    d.mouseExit (mouseEventOn (d, {}, {}));
    EXPECT_FALSE (d.isHandleFilled());
    EXPECT_FALSE (d.getHandleLayer().getPath().contains (centre)) << "a ring again";
}

// A click sets Center from across and Tilt from up; positions beyond the
// display are clamped. The knobs write through their bindings, with undo.
TEST (TiltEqDispPanel, ClickAndDragSetCentreAndTilt)
{
    struct Case
    {
        juce::Point<float> at;
        double centre, tilt;
    };
    const Case cases[] = {
        { { 0.0f, 0.0f }, 0.0, 1.0 },
        { { 2.0f * D0, 3.0f * H0 }, 1.0, 0.0 },
        { { 0.25f * D0, 0.75f * H0 }, 0.25, 0.25 },
    };

    TiltRig tilt;
    auto& d = tilt.display;
    for (const auto& c : cases)
    {
        tilt.rig.p.undoManager.clearUndoHistory();
        d.mouseDrag (mouseEventOn (d, juce::ModifierKeys::leftButtonModifier, c.at, c.at, true));
        d.handleUpdateNowIfNeeded();
        EXPECT_NEAR ((double) tilt.rig.property ("c0"), c.centre, 1.0e-6) << c.at.toString();
        EXPECT_NEAR ((double) tilt.rig.property ("d0"), c.tilt, 1.0e-6) << c.at.toString();
        EXPECT_NEAR (tilt.rig.p.fxData.tiltEqParams.centre.value.get(), c.centre, 1.0e-6);
        EXPECT_TRUE (tilt.rig.p.undoManager.canUndo());
    }
}
