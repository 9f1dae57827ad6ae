/*
 * Holds LivePath to the behaviour of JUCE's DrawablePath and to tighter repainting. Both shapes
 * are given the same settings and painted into a parent, and the pictures are compared pixel by
 * pixel. For repaints, a RepaintLog is installed as the parent's cached image and collects the
 * areas that a change of path invalidates; each test clears it after setting up, so that only the
 * change under test is counted. The last test covers the mouse, which matters because a LivePath
 * spans its whole parent.
 */
#include "gui/RepaintLog.h"
#include "gui/widgets/LivePath.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

namespace
{
    // A circle 6 across with its centre at the given point, so dotAt (20, 20) covers 17 to 23 each
    // way. The rectangles in the repaint test follow from that.
    juce::Path dotAt (float x, float y)
    {
        juce::Path p;
        p.addEllipse (x - 3.0f, y - 3.0f, 6.0f, 6.0f);
        return p;
    }

    // The parent's picture with the shape in it.
    template <typename Shape> juce::Image pictureOf (Shape& shape)
    {
        juce::Component parent;
        parent.setBounds (0, 0, 60, 40);
        parent.addAndMakeVisible (shape);
        auto image = parent.createComponentSnapshot (parent.getLocalBounds(), true, 1.0f);
        // The shape belongs to the caller and outlives this parent, so it is taken out before the
        // parent goes.
        parent.removeChildComponent (&shape);
        return image;
    }
} // namespace

TEST (LivePath, DrawsTheSamePixelsAsADrawablePath)
{
    juce::Path wave, dot;
    wave.startNewSubPath (2.0f, 30.0f);
    wave.cubicTo (15.0f, -5.0f, 30.0f, 45.0f, 57.0f, 8.0f);
    // A dot off the pixel grid, as a modulator's output marker lies.
    dot.addEllipse (30.3f, 12.6f, 9.4f, 9.4f);

    struct Case
    {
        const char* what;
        // Refers to wave or dot above, which must outlive the cases.
        const juce::Path& shape;
        // At 0 no stroke is drawn, whatever the stroke colour says.
        float strokeThickness;
        juce::Colour fill, stroke;
    };

    for (const auto& c : { Case{ "filled", wave, 0.0f, juce::Colour (0xfffaca55), juce::Colours::black },
                           Case{ "stroked", wave, 1.5f, juce::Colours::transparentBlack, juce::Colour (0xffc0c0c0) },
                           Case{ "both", wave, 2.0f, juce::Colour (0x80ff0000), juce::Colour (0xff2050a0) },
                           Case{ "a dot", dot, 0.0f, juce::Colour (0xff4a3a38), juce::Colours::black },
                           Case{ "a ring", dot, 1.0f, juce::Colours::transparentBlack, juce::Colour (0xffeba29c) } })
    {
        SCOPED_TRACE (c.what);
        juce::DrawablePath drawable;
        LivePath live;
        drawable.setFill (c.fill);
        live.setFill (c.fill);
        drawable.setStrokeFill (c.stroke);
        live.setStrokeFill (c.stroke);
        drawable.setStrokeThickness (c.strokeThickness);
        live.setStrokeThickness (c.strokeThickness);
        drawable.setPath (c.shape);
        live.setPath (c.shape);

        EXPECT_EQ (live.getDrawableBounds(), drawable.getDrawableBounds());

        const auto expected = pictureOf (drawable);
        const auto actual = pictureOf (live);
        // Differences are counted so that a mismatch gives one failure with a number, instead of
        // up to 2400 for the 60 x 40 picture.
        int differing = 0;
        for (int y = 0; y < expected.getHeight(); ++y)
            for (int x = 0; x < expected.getWidth(); ++x)
                differing += expected.getPixelAt (x, y) != actual.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0);
    }
}

TEST (LivePath, RepaintsOnlyWhereTheOldAndTheNewPathLieAndNothingForTheSamePath)
{
    juce::Component parent;
    parent.setBounds (0, 0, 200, 100);
    parent.setVisible (true);
    LivePath live;
    parent.addAndMakeVisible (live);
    EXPECT_EQ (live.getBounds(), parent.getLocalBounds()) << "it keeps its parent's bounds";

    live.setPath (dotAt (20.0f, 20.0f));
    // The parent takes ownership of the log, so it must not be deleted here, nor used once the
    // cached image has been replaced.
    auto* log = new nqtest::RepaintLog();
    parent.setCachedComponentImage (log);
    // Drops whatever the setup and the installing of the log may have invalidated.
    log->areas.clear();

    // This is a newly built path with equal contents, so the comparison has to be by value.
    live.setPath (dotAt (20.0f, 20.0f));
    EXPECT_TRUE (log->areas.isEmpty()) << "the same path repaints nothing";

    live.setPath (dotAt (150.0f, 70.0f));
    const auto covered = log->areas;
    EXPECT_TRUE (covered.containsRectangle ({ 17, 17, 6, 6 })) << "where the old one was";
    EXPECT_TRUE (covered.containsRectangle ({ 147, 67, 6, 6 })) << "where the new one is";
    // The old dot ends at x = 23 and the new one starts at 147. A single rectangle around both
    // would cover this gap and fail here.
    EXPECT_FALSE (covered.intersectsRectangle ({ 30, 0, 110, 100 })) << "nothing between";

    parent.setSize (300, 120);
    EXPECT_EQ (live.getBounds(), parent.getLocalBounds());
    // Deletes the log, which is why the areas were copied out earlier.
    parent.setCachedComponentImage (nullptr);
}

// A path known to change only inside an area repaints that area, and the
// rows and columns its drawn bounds gained or lost (the paint is clipped to
// them, so pixels appear or vanish there too), not the whole shape; one with
// a stroke of its own (which may change anywhere) repaints both shapes whole.
TEST (LivePath, APathChangedInsideAnAreaRepaintsThatAreaAndWhereItsBoundsMoved)
{
    // A bar with a spike at its right end: taking the spike away changes the
    // outline only there, but lowers the top of the shape's bounds by 20.
    const auto bar = [] (bool spike)
    {
        juce::Path p;
        p.startNewSubPath (10.0f, 40.0f);
        p.lineTo (10.0f, 30.0f);
        p.lineTo (150.0f, 30.0f);
        if (spike)
            p.lineTo (155.0f, 10.0f);
        p.lineTo (160.0f, 30.0f);
        p.lineTo (160.0f, 40.0f);
        p.closeSubPath();
        return p;
    };
    // The box around the spike: x from 150 to 160 and y from 10 to 30, in the path's own
    // coordinates. It has to enclose every difference between the two outlines, since the caller
    // vouches for the rest being unchanged.
    const juce::Rectangle<float> changed (150.0f, 10.0f, 10.0f, 20.0f);

    // The same change runs without and with a stroke, as only the unstroked shape may limit its
    // repaint to the area.
    for (const auto stroked : { false, true })
    {
        SCOPED_TRACE (stroked);
        juce::Component parent;
        parent.setBounds (0, 0, 200, 100);
        parent.setVisible (true);
        LivePath live;
        parent.addAndMakeVisible (live);
        live.setFill (juce::Colours::white);
        live.setStrokeFill (juce::Colours::red);
        live.setStrokeThickness (stroked ? 2.0f : 0.0f);
        live.setPath (bar (true));
        auto* log = new nqtest::RepaintLog();
        parent.setCachedComponentImage (log);
        log->areas.clear();

        live.setPath (bar (false), changed);
        // Only the repaint is limited; the new path replaces the old one completely.
        EXPECT_EQ (live.getPath(), bar (false));
        const auto covered = log->areas;
        EXPECT_TRUE (covered.containsRectangle ({ 150, 10, 10, 20 })) << "the changed area";
        EXPECT_TRUE (covered.containsRectangle ({ 10, 10, 150, 20 })) << "the rows the bounds lost";
        // The stroke of 2 reaches 1 pixel beyond the outline on each side, so 10 to 160 by 10 to
        // 40 grows to 9 to 161 by 9 to 41.
        if (stroked)
            EXPECT_TRUE (covered.containsRectangle ({ 9, 9, 152, 32 })) << "a stroke repaints whole";
        else
            EXPECT_FALSE (covered.intersectsRectangle ({ 10, 30, 140, 10 })) << "not the unchanged bar";

        // The way back: the top of the bounds rises from 30 to 10, so the rows gained need
        // painting just as the rows lost did.
        log->areas.clear();
        live.setPath (bar (true), changed);
        EXPECT_TRUE (log->areas.containsRectangle ({ 10, 10, 150, 20 })) << "the rows the bounds gained";
        parent.setCachedComponentImage (nullptr);
    }
}

TEST (LivePath, TakesTheMouseOnlyOnItsShapeAndOnlyWhenAskedTo)
{
    juce::Component parent;
    parent.setBounds (0, 0, 100, 100);
    parent.setVisible (true);
    LivePath live;
    parent.addAndMakeVisible (live);
    live.setPath (dotAt (50.0f, 50.0f));

    // The component covers the whole parent, so the hit test must go by the shape; otherwise it
    // would swallow clicks meant for the parent, as at (10, 10).
    EXPECT_TRUE (live.hitTest (50, 50));
    EXPECT_FALSE (live.hitTest (10, 10));
    EXPECT_EQ (parent.getComponentAt (10, 10), &parent);

    live.setInterceptsMouseClicks (false, false);
    // Even a point on the shape is refused once clicks are switched off, and the parent gets it.
    EXPECT_FALSE (live.hitTest (50, 50));
    EXPECT_EQ (parent.getComponentAt (50, 50), &parent);
}
