/*
 * Checks the geometry of the waveform icons in ShapeIconLibrary and of the LFO shapes that
 * makeTwodLfoShapePath appends to a path. The tests flatten a path with walk() into points, a
 * sub-path count and a closed flag, then compare these with coordinates worked out by hand. The
 * icons come from a library shared through juce::SharedResourcePointer, so references into it hold
 * only while the test keeps its pointer. Y grows downwards, so a peak is the smallest y.
 */
#include "gui/widgets/ShapeIconLibrary.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    struct Walk
    {
        std::vector<juce::Point<float>> points;
        int subPaths = 0;
        bool closed = false;
    };

    // Takes the first coordinate pair of an element: the end point of a start or a line, but a
    // control point of a curve. The counts and indices below therefore suit paths of straight
    // segments. A closePath element sets the flag and adds no point.
    Walk walk (const juce::Path& path)
    {
        Walk w;
        juce::Path::Iterator it (path);
        while (it.next())
        {
            if (it.elementType == juce::Path::Iterator::startNewSubPath)
                ++w.subPaths;
            if (it.elementType == juce::Path::Iterator::closePath)
                w.closed = true;
            else
                w.points.push_back ({ it.x1, it.y1 });
        }
        return w;
    }
}

TEST (ShapeIconLibrary, WaveformIconsAreSingleOpenLinesWithTheirOutlines)
{
    struct Case
    {
        int index;
        size_t points;
        float left, top, right, bottom;
    };
    // The counts include the start of the sub-path. Icon 0 ends at x = -11 + 1.22 * 99 = 109.78,
    // and icon 3 has its points at x = 0 to 99, hence the right edge of 99.
    const Case cases[] = {
        { 0, 101, -11.0f, 0.0f, 109.78f, 93.0f },  { 1, 3, 0.0f, 20.0f, 100.0f, 93.0f },
        { 2, 2, 0.0f, 20.0f, 100.0f, 93.0f },      { 3, 100, 0.0f, 20.0f, 99.0f, 93.0f },
        { 4, 4, 0.0f, 20.0f, 100.0f, 93.0f },      { 5, 4, 10.0f, 25.0f, 90.0f, 85.0f },
        { 6, 6, 0.0f, 20.0f, 100.0f, 93.0f },      { 7, 8, 0.0f, 20.0f, 100.0f, 93.0f },
    };

    juce::SharedResourcePointer<ShapeIconLibrary> library;
    for (const auto& c : cases)
    {
        const auto& icon = library->waveformIcons[(size_t) c.index];
        const auto w = walk (icon);
        EXPECT_EQ (w.points.size(), c.points) << c.index;
        EXPECT_EQ (w.subPaths, 1) << c.index;
        EXPECT_FALSE (w.closed) << c.index;

        const auto b = icon.getBounds();
        EXPECT_NEAR (b.getX(), c.left, 1.0e-3f) << c.index;
        // Looser than the other edges because the S-curve stops at x = 99, only close to the top
        // line at 20.
        EXPECT_NEAR (b.getY(), c.top, 0.05f) << c.index;
        EXPECT_NEAR (b.getRight(), c.right, 1.0e-3f) << c.index;
        EXPECT_NEAR (b.getBottom(), c.bottom, 1.0e-3f) << c.index;
    }
}

TEST (ShapeIconLibrary, CurvedIconsFollowTheirFormulas)
{
    juce::SharedResourcePointer<ShapeIconLibrary> library;

    // The hump repeats its start, peaks at the middle point and is symmetric.
    const auto hump = walk (library->waveformIcons[0]).points;
    EXPECT_EQ (hump[0], hump[1]);
    // The repeated start shifts the indices by one: hump[51] is step 50, at x = -11 + 61 = 50.
    // Likewise 26 and 76 are steps 25 and 75, equally far from the middle.
    EXPECT_NEAR (hump[51].y, 0.0f, 1.0e-4f);
    EXPECT_NEAR (hump[51].x, -11.0f + 1.22f * 50.0f, 1.0e-3f);
    EXPECT_NEAR (hump[26].y, hump[76].y, 1.0e-3f);

    // The S-curve is half-way at x = 50 and ends near the top line at x = 99.
    const auto s = walk (library->waveformIcons[3]).points;
    EXPECT_EQ (s[50].x, 50.0f);
    EXPECT_NEAR (s[50].y, 93.0f - 36.5f, 1.0e-3f);
    // At a quarter of the span 2.8284271 * 0.25^2.5 is about 0.0884, so the curve has risen about
    // 6.45 of 73 units, to y = 86.55.
    EXPECT_NEAR (s[25].y, 93.0f - 73.0f * 2.8284271f * std::pow (0.25f, 2.5f), 1.0e-3f);
    EXPECT_NEAR (s.back().y, 20.0f, 0.01f);
    for (size_t i = 1; i < s.size(); ++i)
        EXPECT_LE (s[i].y, s[i - 1].y) << "rises monotonically, point " << i;

    // Stairs divide the span into equal steps.
    const auto three = walk (library->waveformIcons[6]).points;
    // The middle of three levels between 93 and 20 is (93 + 20) / 2.
    EXPECT_EQ (three[2].y, 56.5f);
}

TEST (ShapeIconLibrary, TwodShapesOutsideTheRangeAddNothing)
{
    // The nearest values on both sides of the valid range 0 to 5. The path already holds a line,
    // so clearing it would fail the test as much as adding to it.
    for (int shape : { -1, 6 })
    {
        juce::Path p;
        p.startNewSubPath (3.0f, 4.0f);
        p.lineTo (5.0f, 6.0f);
        const auto before = p;
        makeTwodLfoShapePath (p, shape, { 0, 0, 100, 100 }, 0.0f, 0.0f, 1.0f);
        EXPECT_TRUE (p == before) << shape;
    }
}

TEST (ShapeIconLibrary, TwodCircleRunsUpwardsFromTheRight)
{
    juce::Path p;
    makeTwodLfoShapePath (p, 4, { 7, 9, 100, 100 }, 0.0f, 0.0f, 1.0f);
    const auto w = walk (p);
    // A hundred steps plus the start, so index 25 is a quarter turn. The checks below index into
    // the points, hence the assertion.
    ASSERT_EQ (w.points.size(), 101u);
    EXPECT_EQ (w.subPaths, 1);
    EXPECT_FALSE (w.closed);

    EXPECT_NEAR (w.points[0].x, 100.0f, 1.0e-4f) << "the area's position is ignored";
    EXPECT_NEAR (w.points[0].y, 50.0f, 1.0e-4f);
    EXPECT_LT (w.points[1].y, 50.0f) << "counter-clockwise on screen: upwards first";
    EXPECT_NEAR (w.points[25].x, 50.0f, 0.1f);
    EXPECT_NEAR (w.points[25].y, 0.0f, 0.1f);
    for (auto pt : w.points)
        EXPECT_NEAR (pt.getDistanceFrom ({ 50.0f, 50.0f }), 50.0f, 1.0e-3f);
    EXPECT_NEAR (w.points.back().x, w.points[0].x, 0.01f);
    EXPECT_NEAR (w.points.back().y, w.points[0].y, 0.01f);
}

TEST (ShapeIconLibrary, TwodFigureEightCrossesTheCentre)
{
    juce::Path p;
    makeTwodLfoShapePath (p, 0, { 0, 0, 100, 100 }, 0.0f, 0.0f, 1.0f);
    const auto pts = walk (p).points;
    EXPECT_NEAR (pts[0].x, 50.0f, 1.0e-4f);
    EXPECT_NEAR (pts[0].y, 50.0f, 1.0e-4f);
    EXPECT_NEAR (pts[50].x, 50.0f, 0.05f);
    EXPECT_NEAR (pts[50].y, 50.0f, 0.05f);
    EXPECT_NEAR (pts[25].x, 100.0f, 1.0e-3f);
    EXPECT_NEAR (pts[75].x, 0.0f, 1.0e-3f);
}

TEST (ShapeIconLibrary, TwodScaleZeroCollapsesToTheOffsetCentre)
{
    for (int shape = 0; shape <= 5; ++shape)
    {
        juce::Path p;
        // The centre of 80 x 40 is (40, 20), and the offset of 3 moves it to (43, 23). With scale
        // 0 neither shape nor rotation may leave a trace, so the comparison is exact.
        makeTwodLfoShapePath (p, shape, { 0, 0, 80, 40 }, 3.0f, 0.3f, 0.0f);
        const auto pts = walk (p).points;
        ASSERT_EQ (pts.size(), 101u) << shape;
        for (auto pt : pts)
        {
            EXPECT_EQ (pt.x, 43.0f) << shape;
            EXPECT_EQ (pt.y, 23.0f) << shape;
        }
    }
}

TEST (ShapeIconLibrary, TwodRotationTurnsTheCircleStart)
{
    // Half a turn of rotation moves the circle's start to the left edge.
    juce::Path p;
    makeTwodLfoShapePath (p, 4, { 0, 0, 100, 100 }, 0.0f, 1.0f, 1.0f);
    const auto pts = walk (p).points;
    EXPECT_NEAR (pts[0].x, 0.0f, 1.0e-3f);
    EXPECT_NEAR (pts[0].y, 50.0f, 1.0e-3f);
}
