#include "gui/editor/racks/FX_FrameOnlyPanel.h"
#include "gui/fxpanels/modulation/TrePanWaveDispPanel.h"
#include "model/FxDataHandler.h"
#include "support/HeadlessJuce.h"

#include "gui/OnScreen.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    constexpr int trePanType = 14;

    // A tremolo/pan unit frame with the display as its only body, 104 x 50
    // as in a unit of 286 x 260: its draw area is (2, 6, 100, 38), so the
    // curves' band is 98 wide and 36 high from (3, 7).
    struct DisplayRig
    {
        juce::UndoManager undo;
        FxDataHandler fxData{ &undo };
        FX_FrameOnlyPanel owner{ trePanType, fxData };
        TrePanWaveDispPanel display{ owner, fxData };
        TrePanParams& record = fxData.trePanParams;

        DisplayRig()
        {
            owner.setSize (286, 260);
            owner.addAndMakeVisible (display);
            display.setBounds (172, 10, 104, 50);
        }

        void rebuild()
        {
            display.resized();
            display.rebuildPaths();
        }

        juce::Rectangle<float> bounds (int curve) const { return display.getCurve (curve).getBounds(); }

        // The curve's points in order.
        std::vector<juce::Point<float>> points (int curve) const
        {
            std::vector<juce::Point<float>> result;
            for (juce::Path::Iterator it (display.getCurve (curve)); it.next();)
                result.emplace_back (it.x1, it.y1);
            return result;
        }
    };

    constexpr float bandX = 3.0f, bandY = 7.0f, bandW = 98.0f, bandH = 36.0f;
} // namespace

// The four waveforms at the phases that define them: sine from 0 rising,
// triangle from its bottom, the ramps that jump one table step in from the
// cycle's end.
TEST (TrePanWaveDispPanel, WaveformsHaveTheirShapes)
{
    DisplayRig rig;

    struct Case
    {
        int wave;
        float phase, expected;
    };
    const Case cases[] = {
        { 0, 0.0f, 0.0f },
        { 0, 0.25f, 1.0f },
        { 0, 0.5f, 0.0f },
        { 0, 0.75f, -1.0f },
        { 1, 0.0f, -1.0f },
        { 1, 0.25f, 0.0f },
        { 1, 0.5f, 1.0f },
        { 1, 1.0f, -1.0f },
        { 2, 0.0f, -0.984252f },
        { 2, 1.0f / 127.0f, 1.0f },
        { 2, 1.0f, -0.984252f },
        { 3, 0.0f, -0.984252f },
        { 3, 126.0f / 127.0f, 1.0f },
        { 3, 0.5f, 0.0f },
    };

    // Between the table's 128 points the curves are straight: a point off
    // the table's nodes may miss a corner by up to one step of the steepest
    // slope (4 / 127 / 2).
    for (const auto& c : cases)
        EXPECT_NEAR (rig.display.shapeValue (c.wave, c.phase), c.expected, 0.016f)
            << "wave " << c.wave << " at " << c.phase;
}

// A stored waveform outside 0..3 reads the nearest table, and a phase
// outside 0..1 (a negative offset, a start past a whole cycle) wraps.
TEST (TrePanWaveDispPanel, OutOfRangeWaveformsAndPhasesStayInsideTheTables)
{
    DisplayRig rig;
    auto& d = rig.display;

    for (float phase : { 0.1f, 0.3f, 0.8f })
    {
        EXPECT_EQ (d.shapeValue (9, phase), d.shapeValue (3, phase));
        EXPECT_EQ (d.shapeValue (-4, phase), d.shapeValue (0, phase));
        EXPECT_NEAR (d.shapeValue (1, phase - 1.0f), d.shapeValue (1, phase), 1.0e-5f);
        EXPECT_NEAR (d.shapeValue (1, phase + 2.0f), d.shapeValue (1, phase), 1.0e-5f);
    }
    EXPECT_NEAR (d.shapeValue (0, -0.25f), -1.0f, 1.0e-3f);
    EXPECT_TRUE (std::isfinite (d.shapeValue (2, std::nanf (""))));

    // The same values reaching the display through its record.
    rig.record.waveform = 9;
    rig.record.startPhase.value = -0.3f;
    rig.record.lrOffset.value = -2.6f;
    rig.rebuild();
    for (int c = 0; c < 2; ++c)
    {
        const auto b = rig.bounds (c);
        EXPECT_NEAR (b.getX(), bandX, 1.0e-3f);
        EXPECT_NEAR (b.getWidth(), bandW, 1.0e-3f);
        EXPECT_NEAR (b.getY(), bandY, 1.0e-3f);
        EXPECT_NEAR (b.getHeight(), bandH, 1.0e-3f);
    }
}

// Depth sets the band: all of it at 1, a hundredth of it around the middle
// at 0 (depth counts as at least 0.01).
TEST (TrePanWaveDispPanel, DepthSqueezesTheCurvesAroundTheMiddle)
{
    DisplayRig rig;

    struct Case
    {
        float depth, top, height;
    };
    for (const auto& c : { Case{ 1.0f, bandY, bandH }, Case{ 0.5f, bandY + 9.0f, 18.0f },
                           Case{ 0.0f, bandY + 0.495f * bandH, 0.01f * bandH } })
    {
        rig.record.depth.value = c.depth;
        rig.rebuild();
        for (int curve = 0; curve < 2; ++curve)
        {
            EXPECT_NEAR (rig.bounds (curve).getY(), c.top, 1.0e-3f) << "depth " << c.depth;
            EXPECT_NEAR (rig.bounds (curve).getHeight(), c.height, 1.0e-3f) << "depth " << c.depth;
        }
    }
}

// Two sine cycles from the left edge, starting at the middle and rising;
// the L-R offset shifts the first curve only (a quarter cycle starts it at
// its top); StartPos shifts both (half a triangle cycle starts it at its top).
TEST (TrePanWaveDispPanel, StartAndOffsetShiftTheCurves)
{
    DisplayRig rig;
    rig.rebuild();

    auto plain = rig.points (1);
    ASSERT_EQ (plain.size(), (size_t) TrePanWaveDispPanel::numPoints);
    EXPECT_NEAR (plain.front().x, bandX, 1.0e-3f);
    EXPECT_NEAR (plain.back().x, bandX + bandW, 1.0e-3f);
    EXPECT_NEAR (plain.front().y, bandY + 0.5f * bandH, 0.01f);
    EXPECT_LT (plain[1].y, plain[0].y) << "rising first (up is smaller y)";
    EXPECT_EQ (rig.points (0), plain) << "no offset: both curves alike";

    rig.record.lrOffset.value = 0.25f;
    rig.rebuild();
    EXPECT_NEAR (rig.points (0).front().y, bandY, 0.05f);
    EXPECT_EQ (rig.points (1), plain);

    rig.record.lrOffset.value = 0.0f;
    rig.record.waveform = 1;
    rig.record.startPhase.value = 0.5f;
    rig.rebuild();
    for (int c = 0; c < 2; ++c)
        EXPECT_NEAR (rig.points (c).front().y, bandY, 1.0e-3f);
}

// Shape 1 bends every waveform into a near-square that still spans the band.
TEST (TrePanWaveDispPanel, FullShapeGivesNearSquares)
{
    DisplayRig rig;
    rig.record.shape.value = 1.0f;

    for (int wave = 0; wave < TrePanWaveDispPanel::numWaveforms; ++wave)
    {
        rig.record.waveform = wave;
        rig.rebuild();
        EXPECT_NEAR (rig.bounds (1).getHeight(), bandH, 1.0e-3f);

        int nearEdge = 0;
        for (auto p : rig.points (1))
            if (p.y < bandY + 0.1f * bandH || p.y > bandY + 0.9f * bandH)
                ++nearEdge;
        EXPECT_GT (nearEdge, 100) << "wave " << wave;
    }

    EXPECT_FLOAT_EQ (TrePanWaveDispPanel::bend (0.5f, 0.0f), 0.5f);
    EXPECT_NEAR (TrePanWaveDispPanel::bend (0.1f, 1.0f), 0.1f * 1.99f / (1.0f - 0.99f + 0.198f), 1.0e-6f);
}

// Too narrow to draw (the band would be 0 wide) keeps the curves drawn last.
TEST (TrePanWaveDispPanel, ANarrowDisplayKeepsItsCurves)
{
    DisplayRig rig;
    rig.rebuild();
    const auto before = rig.points (0);

    rig.record.depth.value = 0.2f;
    rig.display.setSize (6, 50);
    rig.rebuild();
    EXPECT_EQ (rig.points (0), before);
}

// The engine's mark of a processed block is taken before the settings are
// read, and only a marked block with new settings redraws the curves.
TEST (TrePanWaveDispPanel, RedrawsAfterAMarkedBlockWithNewSettings)
{
    DisplayRig rig;
    rig.display.resized();
    rig.display.createComponentSnapshot (rig.display.getLocalBounds());
    EXPECT_EQ (rig.display.getDrawnSettings().depth, 1.0f);

    rig.record.depth.value = 0.3f;
    rig.display.timerCallback (TrePanWaveDispPanel::pollTimer);
    rig.display.createComponentSnapshot (rig.display.getLocalBounds());
    EXPECT_EQ (rig.display.getDrawnSettings().depth, 1.0f) << "no block processed: the picture waits";

    rig.record.blockProcessed = true;
    rig.display.timerCallback (TrePanWaveDispPanel::pollTimer);
    EXPECT_FALSE (rig.record.blockProcessed.load()) << "the mark is consumed";
    rig.display.createComponentSnapshot (rig.display.getLocalBounds());
    EXPECT_EQ (rig.display.getDrawnSettings().depth, 0.3f);
    EXPECT_NEAR (rig.bounds (1).getHeight(), 0.3f * bandH, 1.0e-3f);
}

// The poll runs only while the unit shows, is enabled and not minimised; the
// watch restarts it once the unit can be seen again.
TEST (TrePanWaveDispPanel, PollsOnlyWhileTheUnitCanBeSeen)
{
    nqtest::ignoreXErrors();
    DisplayRig rig;
    EXPECT_FALSE (rig.display.isPolling()) << "not on screen";

    rig.owner.addToDesktop (0);
    rig.owner.setVisible (true);
    rig.owner.removeChildComponent (&rig.display);
    rig.owner.addAndMakeVisible (rig.display);
    EXPECT_TRUE (rig.display.isPolling());

    rig.owner.getMinimiseButton().setToggleState (true, juce::dontSendNotification);
    rig.display.timerCallback (TrePanWaveDispPanel::watchTimer);
    EXPECT_FALSE (rig.display.isPolling());

    rig.owner.getMinimiseButton().setToggleState (false, juce::dontSendNotification);
    rig.display.timerCallback (TrePanWaveDispPanel::watchTimer);
    EXPECT_TRUE (rig.display.isPolling());

    rig.display.setVisible (false);
    rig.display.timerCallback (TrePanWaveDispPanel::watchTimer);
    EXPECT_FALSE (rig.display.isPolling());

    rig.owner.removeFromDesktop();
}
