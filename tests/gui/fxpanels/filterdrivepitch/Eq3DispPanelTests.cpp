#include "gui/fxpanels/filterdrivepitch/FX_3BandEqPnl.h"

#include "../../OnScreen.h"
#include "../modulation/ModFxPanelRig.h"

#include <cmath>

using namespace nqtest;

namespace
{
    // A three-band EQ unit whose display is 200 x 100 inside its frame.
    struct EqRig
    {
        EqRig() { display.setBounds (1, 1, 202, 102); }

        // Hands the display one stage that multiplies every frequency by gain,
        // as the engine hands over its stages.
        void publishFlatGain (float gain)
        {
            auto& exchange = rig.p.fxData.threeBandEqParams.display;
            auto& set = exchange.writeSlot();
            set.numStages = 1;
            set.sampleRate = 44100.0;
            set.stages[0] = { gain, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
            set.valid = true;
            exchange.publish();
        }

        void poll() { display.timerCallback (Eq3DispPanel::pollTimer); }

        ModFxPanelRig rig{ 17, 700, 260 };
        FX_3BandEqPnl& unit = rig.as<FX_3BandEqPnl>();
        Eq3DispPanel& display = unit.display;
    };

    constexpr float W = 200.0f, H = 100.0f;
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
        ASSERT_EQ (eq.display.getResponse().size(), 80u);
        EXPECT_NEAR (eq.display.curvePoint (0).y, c.y, 1.0e-3f) << c.gain;
        EXPECT_NEAR (eq.display.curvePoint (79).y, c.y, 1.0e-3f) << c.gain;
    }

    EXPECT_EQ (eq.display.curvePoint (0).x, 0.0f);
    EXPECT_NEAR (eq.display.curvePoint (79).x, 1.027f * W, 1.0e-3f);

    // The curve layer holds the stroked line, its tail 0.1 W past the last value.
    eq.publishFlatGain (1.0f);
    eq.poll();
    const auto bounds = eq.display.getCurveLayer().getPath().getBounds();
    EXPECT_NEAR (bounds.getRight(), 1.127f * W, 0.01f);
    EXPECT_NEAR (bounds.getCentreY(), 0.5f * H, 0.01f);
    EXPECT_NEAR (bounds.getHeight(), eq.display.getStrokeThickness(), 0.01f);
}

// Before the engine has handed anything over there is no line to draw:
// the poll skips and leaves the curve empty.
TEST (Eq3DispPanel, DrawsNothingUntilThereAreValues)
{
    EqRig eq;
    eq.poll();
    eq.poll();
    EXPECT_TRUE (eq.display.getResponse().empty());
    EXPECT_TRUE (eq.display.getCurveLayer().getPath().isEmpty());

    eq.publishFlatGain (1.0f);
    eq.poll();
    EXPECT_FALSE (eq.display.getCurveLayer().getPath().isEmpty());
}

TEST (Eq3DispPanel, StrokeFollowsTheHeightBetweenOneAndTwo)
{
    EqRig eq;
    for (const auto& [height, stroke] :
         { std::pair{ 30, 1.2f }, { 20, 1.0f }, { 10, 1.0f }, { 50, 2.0f }, { 80, 2.0f } })
    {
        eq.display.setSize (100, height);
        EXPECT_NEAR (eq.display.getStrokeThickness(), stroke, 1.0e-6f) << height;
    }
}

TEST (Eq3DispPanel, GridLinesSitOnTheirFractions)
{
    EqRig eq;
    EXPECT_EQ (eq.display.getGridLayer (0).getPath().getBounds(), juce::Rectangle<float> (1.0f, 1.0f, W, H));
    EXPECT_NEAR (eq.display.getGridLayer (4).getPath().getBounds().getCentreY(), 0.5f * H + 1.0f, 1.0e-3f);

    // The 100 Hz line is the leftmost of the thick ones, the 10 kHz the rightmost.
    const auto major = eq.display.getGridLayer (3).getPath().getBounds();
    EXPECT_NEAR (major.getX(), 1.0f, 1.0e-3f) << "the bottom line starts at the left edge";
    const auto thick = eq.display.getGridLayer (3).getPath();
    EXPECT_TRUE (thick.contains (0.20755371f * W, 0.5f * H));
    EXPECT_TRUE (thick.contains (0.8969809f * W, 0.5f * H));
    EXPECT_FALSE (thick.contains (0.3f * W, 0.5f * H));

    const auto thin = eq.display.getGridLayer (2).getPath();
    EXPECT_TRUE (thin.contains (18.013f / 256.0f * W, 0.5f * H)) << "40 Hz";
    EXPECT_FALSE (thin.contains (0.20755371f * W, 0.5f * H)) << "100 Hz is a thick line";
}

TEST (Eq3DispPanel, DisablingHidesTheCurveButKeepsTheGrid)
{
    EqRig eq;
    eq.display.setEnabled (false);
    EXPECT_FALSE (eq.display.getCurveLayer().isVisible());
    EXPECT_TRUE (eq.display.getGridLayer (0).isVisible());
    eq.display.setEnabled (true);
    EXPECT_TRUE (eq.display.getCurveLayer().isVisible());
}

// The poll runs only while the unit shows, is on and not minimised; a
// display shown again draws what was handed over last.
TEST (Eq3DispPanel, PollsOnlyWhileTheUnitCanBeSeen)
{
    ignoreXErrors();
    EqRig eq;
    auto& d = eq.display;
    d.timerCallback (Eq3DispPanel::watchTimer);
    EXPECT_FALSE (d.isTimerRunning (Eq3DispPanel::pollTimer)) << "not on screen";

    eq.unit.addToDesktop (0);
    eq.unit.setVisible (true);
    eq.rig.settle();
    d.timerCallback (Eq3DispPanel::watchTimer);
    EXPECT_TRUE (d.isTimerRunning (Eq3DispPanel::pollTimer));

    eq.rig.setProperty ("z0", 1);
    runMessageLoopFor (30);
    d.timerCallback (Eq3DispPanel::watchTimer);
    EXPECT_FALSE (d.isTimerRunning (Eq3DispPanel::pollTimer)) << "minimised";
    eq.rig.setProperty ("z0", 0);
    runMessageLoopFor (30);

    eq.rig.setProperty ("a0", 0);
    runMessageLoopFor (30);
    d.timerCallback (Eq3DispPanel::watchTimer);
    EXPECT_FALSE (d.isTimerRunning (Eq3DispPanel::pollTimer)) << "off: the display hides";

    eq.publishFlatGain (2.0f);
    eq.rig.setProperty ("a0", 1);
    runMessageLoopFor (30);
    d.timerCallback (Eq3DispPanel::watchTimer);
    ASSERT_TRUE (d.isTimerRunning (Eq3DispPanel::pollTimer));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return d.getResponse().size() == 80; }, 1000));

    eq.unit.removeFromDesktop();
}
