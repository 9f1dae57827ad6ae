#include "../../OnScreen.h"
#include "EqDisplayRig.h"

#include <cmath>

using namespace nqtest;

namespace
{
    // The three-band EQ's display.
    struct EqRig : EqDisplayRig
    {
        EqRig()
            : EqDisplayRig (threeBandType)
        {
        }

        EqResponseDisplay& d = *eqDisplay;
    };

    constexpr float W = EqDisplayRig::W, H = EqDisplayRig::H;
} // namespace

// 0 dB sits on the middle line, +10.9 dB on the top edge, nothing on the
// -100 dB floor far below; the 80 values span just past the width.
TEST (Eq3DispPanel, LevelsAndFrequenciesLandWhereTheGridSaysSo)
{
    struct Case
    {
        float gain;
        float y;
    };
    const Case cases[] = {
        { 1.0f, 0.5f * H },
        { std::pow (10.0f, 10.9f / 20.0f), 0.0f },
        { 0.0f, (1.0f - (-100.0f + 10.9f) / 21.8f) * H },
    };

    EqRig eq;
    for (const auto& c : cases)
    {
        eq.publishFlatGain (c.gain);
        eq.poll();
        ASSERT_EQ (eq.d.getResponse().size(), 80u);
        EXPECT_NEAR (eq.d.curvePoint (0).y, c.y, 1.0e-3f) << c.gain;
        EXPECT_NEAR (eq.d.curvePoint (79).y, c.y, 1.0e-3f) << c.gain;
    }

    EXPECT_EQ (eq.d.curvePoint (0).x, 0.0f);
    EXPECT_NEAR (eq.d.curvePoint (79).x, 1.027f * W, 1.0e-3f);

    // The curve layer holds the stroked line, its tail 0.1 W past the last value.
    eq.publishFlatGain (1.0f);
    eq.poll();
    const auto bounds = eq.d.getCurveLayer().getPath().getBounds();
    EXPECT_NEAR (bounds.getRight(), 1.127f * W, 0.01f);
    EXPECT_NEAR (bounds.getCentreY(), 0.5f * H, 0.01f);
    EXPECT_NEAR (bounds.getHeight(), eq.d.getStrokeThickness(), 0.01f);
}

// Before the engine has handed anything over there is no line to draw:
// the poll skips and leaves the curve empty.
TEST (Eq3DispPanel, DrawsNothingUntilThereAreValues)
{
    EqRig eq;
    eq.poll();
    eq.poll();
    EXPECT_TRUE (eq.d.getResponse().empty());
    EXPECT_TRUE (eq.d.getCurveLayer().getPath().isEmpty());

    eq.publishFlatGain (1.0f);
    eq.poll();
    EXPECT_FALSE (eq.d.getCurveLayer().getPath().isEmpty());
}

TEST (Eq3DispPanel, StrokeFollowsTheHeightBetweenOneAndTwo)
{
    EqRig eq;
    for (const auto& [height, stroke] :
         { std::pair{ 30, 1.2f }, { 20, 1.0f }, { 10, 1.0f }, { 50, 2.0f }, { 80, 2.0f } })
    {
        eq.d.setSize (100, height);
        EXPECT_NEAR (eq.d.getStrokeThickness(), stroke, 1.0e-6f) << height;
    }
}

TEST (Eq3DispPanel, GridLinesSitOnTheirFractions)
{
    EqRig eq;
    EXPECT_EQ (eq.d.getGridLayer (0).getPath().getBounds(), juce::Rectangle<float> (1.0f, 1.0f, W, H));
    EXPECT_NEAR (eq.d.getGridLayer (4).getPath().getBounds().getCentreY(), 0.5f * H + 1.0f, 1.0e-3f);

    // The 100 Hz line is the leftmost of the thick ones, the 10 kHz the rightmost.
    const auto major = eq.d.getGridLayer (3).getPath().getBounds();
    EXPECT_NEAR (major.getX(), 1.0f, 1.0e-3f) << "the bottom line starts at the left edge";
    const auto thick = eq.d.getGridLayer (3).getPath();
    EXPECT_TRUE (thick.contains (0.20755371f * W, 0.5f * H));
    EXPECT_TRUE (thick.contains (0.8969809f * W, 0.5f * H));
    EXPECT_FALSE (thick.contains (0.3f * W, 0.5f * H));

    const auto thin = eq.d.getGridLayer (2).getPath();
    EXPECT_TRUE (thin.contains (18.013f / 256.0f * W, 0.5f * H)) << "40 Hz";
    EXPECT_FALSE (thin.contains (0.20755371f * W, 0.5f * H)) << "100 Hz is a thick line";
}

// Both EQ displays: disabled, they hide their curve (and the tilt EQ its
// handle) but keep the grid.
TEST (EqResponseDisplay, DisablingHidesTheCurveButKeepsTheGrid)
{
    for (const auto type : { EqDisplayRig::threeBandType, EqDisplayRig::tiltType })
    {
        EqDisplayRig eq (type);
        auto& d = *eq.eqDisplay;
        auto* tilt = dynamic_cast<TiltEqDispPanel*> (&d);
        d.setEnabled (false);
        EXPECT_FALSE (d.getCurveLayer().isVisible()) << type;
        EXPECT_TRUE (d.getGridLayer (0).isVisible()) << type;
        if (tilt != nullptr)
            EXPECT_FALSE (tilt->getHandleLayer().isVisible());
        d.setEnabled (true);
        EXPECT_TRUE (d.getCurveLayer().isVisible()) << type;
        if (tilt != nullptr)
            EXPECT_TRUE (tilt->getHandleLayer().isVisible());
    }
}

// Both EQ displays poll only while the unit shows, is on and not minimised;
// a display shown again draws what was handed over last.
TEST (EqResponseDisplay, PollsOnlyWhileTheUnitCanBeSeen)
{
    ignoreXErrors();
    for (const auto type : { EqDisplayRig::threeBandType, EqDisplayRig::tiltType })
    {
        EqDisplayRig eq (type);
        auto& d = *eq.eqDisplay;
        d.timerCallback (EqResponseDisplay::watchTimer);
        EXPECT_FALSE (d.isTimerRunning (EqResponseDisplay::pollTimer)) << type << " not on screen";

        eq.unit.addToDesktop (0);
        eq.unit.setVisible (true);
        eq.rig.settle();
        d.timerCallback (EqResponseDisplay::watchTimer);
        EXPECT_TRUE (d.isTimerRunning (EqResponseDisplay::pollTimer)) << type;

        eq.rig.setProperty ("z0", 1);
        runMessageLoopFor (30);
        d.timerCallback (EqResponseDisplay::watchTimer);
        EXPECT_FALSE (d.isTimerRunning (EqResponseDisplay::pollTimer)) << type << " minimised";
        eq.rig.setProperty ("z0", 0);
        runMessageLoopFor (30);

        eq.rig.setProperty ("a0", 0);
        runMessageLoopFor (30);
        EXPECT_FALSE (d.isVisible()) << type << " off hides the display";
        d.timerCallback (EqResponseDisplay::watchTimer);
        EXPECT_FALSE (d.isTimerRunning (EqResponseDisplay::pollTimer)) << type << " off";

        eq.publishFlatGain (2.0f);
        eq.rig.setProperty ("a0", 1);
        runMessageLoopFor (30);
        d.timerCallback (EqResponseDisplay::watchTimer);
        ASSERT_TRUE (d.isTimerRunning (EqResponseDisplay::pollTimer)) << type;
        EXPECT_TRUE (runMessageLoopUntil ([&] { return d.getResponse().size() == 80; }, 1000)) << type;

        eq.unit.removeFromDesktop();
    }
}
