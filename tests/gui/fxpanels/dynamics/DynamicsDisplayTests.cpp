#include "gui/fxpanels/dynamics/DynamicsPanel.h"
#include "model/FxDataHandler.h"

#include "gui/OnScreen.h"

#include "../DynamicsUtilityRig.h"

#include <cmath>
#include <limits>
#include <utility>

using namespace nqtest;

namespace
{
    using Kind = DynamicsDisplay::Kind;
    using RF = juce::Rectangle<float>;

    void expectNear (RF actual, RF expected, float tolerance, const std::string& what)
    {
        EXPECT_NEAR (actual.getX(), expected.getX(), tolerance) << what;
        EXPECT_NEAR (actual.getY(), expected.getY(), tolerance) << what;
        EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance) << what;
        EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance) << what;
    }

    // A panel of the kind whose display is 500 x 200 and whose curve has
    // threshold 0.5 and ratio 0 (slope 1).
    struct DisplayRig
    {
        explicit DisplayRig (int type)
            : rig (type, 600, 400)
            , display (rig.as<DynamicsPanel>().getDisplay())
            , meter (type == compType ? rig.p.fxData.compParams.meter : rig.p.fxData.gateParams.meter)
        {
            display.setBounds (0, 0, 500, 200);
            display.setCurve (0.5f, 0.0f);
        }

        void poll()
        {
            display.timerCallback (DynamicsDisplay::pollTimer);
            display.timerCallback (DynamicsDisplay::redrawTimer);
        }

        RF dot() const { return display.getDot().getPath().getBounds(); }
        RF bar() const { return display.getBar().getPath().getBounds(); }

        DynamicsUtilityRig rig;
        DynamicsDisplay& display;
        DynamicsMeter& meter;
    };
} // namespace

// The plot, dot size, meter frame and bar area of a 500 x 200 display.
TEST (DynamicsDisplay, GeometryAtADisplaySize)
{
    const auto g = DynamicsDisplay::computeGeometry (500.0f, 200.0f);
    EXPECT_FLOAT_EQ (g.lineThickness, 3.0f);
    expectNear (g.plot, { 14.0f, 14.0f, 424.8f, 172.0f }, 1.0e-3f, "plot");
    EXPECT_NEAR (g.dotSize, 28.32f, 1.0e-3f);
    expectNear (g.frame, { 453.85f, 14.0f, 30.1f, 172.0f }, 1.0e-3f, "frame");
    expectNear (g.bar, { 453.85f, 34.64f, 30.1f, 151.36f }, 1.0e-3f, "bar area");

    // A tiny display keeps every size at least zero.
    const auto tiny = DynamicsDisplay::computeGeometry (3.0f, 2.0f);
    EXPECT_GE (tiny.frame.getWidth(), 0.0f);
    EXPECT_GE (tiny.bar.getHeight(), 0.0f);
    EXPECT_FLOAT_EQ (tiny.lineThickness, 1.0f);
}

// Slopes at the ends of the ratio knob, and the curves they give.
TEST (DynamicsDisplay, CurvesFollowThresholdAndRatio)
{
    EXPECT_FLOAT_EQ (DynamicsDisplay::slopeFor (Kind::compressor, 0.0f), 1.0f);
    EXPECT_NEAR (DynamicsDisplay::slopeFor (Kind::compressor, 1.0f), 0.1f, 1.0e-4f);
    EXPECT_FLOAT_EQ (DynamicsDisplay::slopeFor (Kind::gate, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ (DynamicsDisplay::slopeFor (Kind::gate, 0.5f), 1.0f / 5.5f);
    EXPECT_FLOAT_EQ (DynamicsDisplay::slopeFor (Kind::gate, 0.99f), 0.00000001f);

    const auto g = DynamicsDisplay::computeGeometry (500.0f, 200.0f);
    const auto half = g.lineThickness / 2.0f;

    // The compressor with the threshold at the top: the full diagonal from
    // the bottom-left corner up to the top edge, where the knee sits half a
    // line width left of the plot's right edge.
    const auto diagonalPath = DynamicsDisplay::curvePath (Kind::compressor, g, 1.0f, 0.1f);
    const juce::Line<float> diagonalLine (g.plot.getBottomLeft(), { g.plot.getRight() - half, g.plot.getY() });
    for (const auto along : { 0.05f, 0.5f, 0.95f })
        EXPECT_TRUE (diagonalPath.contains (diagonalLine.getPointAlongLineProportionally (along))) << along;
    const auto diagonal = diagonalPath.getBounds();
    EXPECT_NEAR (diagonal.getY(), g.plot.getY() - half, 0.5f);
    EXPECT_NEAR (diagonal.getBottom(), g.plot.getBottom() + half, 0.5f);
    EXPECT_NEAR (diagonal.getX(), g.plot.getX(), half);
    EXPECT_NEAR (diagonal.getRight(), g.plot.getRight() - half, half);

    // Ratio 10: above the knee the curve rises a tenth as fast.
    const auto bent = DynamicsDisplay::curvePath (Kind::compressor, g, 0.5f, 0.1f).getBounds();
    const auto kneeY = 0.5f * g.plot.getHeight() + g.plot.getY();
    EXPECT_NEAR (bent.getY(), kneeY - 0.05f * g.plot.getHeight() - half, 1.0f);

    // The gate at the steepest ratio drops straight down from the knee.
    const auto gate = DynamicsDisplay::curvePath (Kind::gate, g, 0.5f, 0.00000001f).getBounds();
    const auto kneeX = 0.5f * g.plot.getWidth() + g.plot.getX() - half;
    EXPECT_NEAR (gate.getX(), kneeX - half, 0.5f);
    EXPECT_NEAR (gate.getBottom(), g.plot.getBottom(), 1.5f);
}

// A threshold or ratio that is not finite keeps the curve and crosshair as
// they are (a dashed line through a NaN position has no end); finite values
// beyond the knobs' range are drawn at its ends.
TEST (DynamicsDisplay, ValuesThatAreNotFiniteKeepTheCurveAndCrosshair)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();

    for (const auto type : { compType, gateType })
    {
        DisplayRig r (type);
        const auto curve = r.display.getCurve().getPath().getBounds();
        const auto crosshair = r.display.getCrosshair().getPath().getBounds();

        for (const auto& [threshold, ratio] : { std::pair{ nan, 0.0f }, { inf, 0.0f }, { 0.5f, -inf }, { -nan, nan } })
        {
            r.display.setCurve (threshold, ratio);
            EXPECT_EQ (r.display.getCurve().getPath().getBounds(), curve);
            EXPECT_EQ (r.display.getCrosshair().getPath().getBounds(), crosshair);
        }

        r.display.setCurve (1.0e30f, 0.0f);
        const auto top = r.display.getCrosshair().getPath().getBounds();
        r.display.setCurve (1.0f, 0.0f);
        EXPECT_EQ (top, r.display.getCrosshair().getPath().getBounds());
    }
}

// How a poll turns the levels that arrived into the stored peak and reduction.
TEST (DynamicsDisplay, PollsSmoothThePeakAndReduction)
{
    struct Case
    {
        Kind kind;
        float storedPeak;
        std::vector<float> levels;
        float expectedPeak;
    };
    const Case cases[] = {
        { Kind::compressor, 0.2f, { 0.1f, 0.8f, 0.3f }, 0.8f }, // rising: at once
        { Kind::compressor, 1.0f, { 0.5f }, 0.95f },            // falling: 0.1 new + 0.9 old
        { Kind::compressor, 0.7f, {}, 0.7f },                   // nothing new: kept
        { Kind::compressor, 0.00004f, { 0.00001f }, 0.0f },     // below the floor
        { Kind::gate, 1.0f, { 0.5f }, 0.505f },                 // no decay, 1.01 x
        { Kind::gate, 0.3f, {}, 0.3f },
    };
    for (const auto& c : cases)
    {
        const auto next = DynamicsDisplay::nextMeterState (c.kind, { c.storedPeak, 0.2f }, c.levels.data(),
                                                           (int) c.levels.size(), 0.6f);
        EXPECT_NEAR (next.peak, c.expectedPeak, 1.0e-6f) << c.storedPeak;
        EXPECT_FLOAT_EQ (next.reduction, 0.4f);
    }
}

// Levels and a reduction put into the compressor's meter as the engine
// does give the dot on the curve and the bar 12 % below the frame top.
TEST (DynamicsDisplay, CompressorMeterValuesGiveDotAndBar)
{
    DisplayRig rig (compType);
    rig.meter.pushLevel (0.2f);
    rig.meter.pushLevel (1.0f);
    rig.meter.setReduction (0.4f);
    rig.poll();

    // 0 dB at 60/66 of the plot; below the slope-1 curve it is the diagonal.
    const auto p = 60.0f / 66.0f;
    const auto cx = p * 424.8f + 14.0f, cy = (1.0f - p) * 172.0f + 14.0f;
    expectNear (rig.dot(), { cx - 14.16f, cy - 14.16f, 28.32f, 28.32f }, 0.05f, "dot");
    // The reduction is averaged with the stored 0: 0.2 of the bar area.
    expectNear (rig.bar(), { 453.85f, 34.64f, 30.1f, 0.2f * 151.36f }, 0.05f, "bar");

    // Silence and no reduction: after the peak decays the dot and bar go.
    rig.meter.setReduction (0.0f);
    for (int i = 0; i < 200; ++i)
    {
        rig.meter.pushLevel (0.0f);
        rig.poll();
    }
    EXPECT_TRUE (rig.dot().isEmpty());
    EXPECT_TRUE (rig.bar().isEmpty());
}

// The gate's dot below the threshold sits on the expansion segment, and its
// bar hangs from the top of the meter frame.
TEST (DynamicsDisplay, GateMeterValuesGiveDotAndBar)
{
    DisplayRig rig (gateType);
    rig.display.setCurve (0.5f, 0.5f); // slope 1 / 5.5
    rig.meter.pushLevel (0.01f);
    rig.meter.setReduction (1.0f);
    rig.poll();

    const auto p = (20.0f * std::log10 (0.0101f) + 60.0f) / 60.0f;
    const auto slope = 1.0f / 5.5f;
    const auto cx = (0.5f * 424.8f + 14.0f) - slope * (0.5f - p) * 424.8f;
    const auto cy = (1.0f - p) * 172.0f + 14.0f;
    expectNear (rig.dot(), { cx - 14.16f, cy - 14.16f, 28.32f, 28.32f }, 0.05f, "dot");
    expectNear (rig.bar(), { 453.85f, 14.0f, 30.1f, 0.5f * 172.0f }, 0.05f, "bar");
}

// The meter is drained only while the display shows, is enabled and its unit
// is expanded; the watch restarts it. The powered-off unit hides it.
TEST (DynamicsDisplay, PollsOnlyWhileShowing)
{
    nqtest::ignoreXErrors();
    DynamicsUtilityRig rig (compType, 400, 300);
    auto& unit = rig.as<DynamicsPanel>();
    auto& display = unit.getDisplay();
    EXPECT_FALSE (display.isPolling()) << "not on screen";

    unit.addToDesktop (0);
    unit.setVisible (true);
    display.timerCallback (DynamicsDisplay::watchTimer);
    EXPECT_TRUE (display.isPolling());

    rig.setProperty ("z0", true);
    display.timerCallback (DynamicsDisplay::watchTimer);
    EXPECT_FALSE (display.isPolling()) << "minimised";
    rig.setProperty ("z0", false);
    display.timerCallback (DynamicsDisplay::watchTimer);
    EXPECT_TRUE (display.isPolling());

    rig.setProperty ("a0", false);
    runMessageLoopFor (20);
    EXPECT_FALSE (display.isVisible());
    EXPECT_FALSE (display.isPolling()) << "powered off";

    unit.removeFromDesktop();
}
