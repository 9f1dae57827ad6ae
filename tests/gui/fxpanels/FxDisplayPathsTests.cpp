/*
 * Checks the curves drawn by the lofi and fold displays as plain geometry, with no component
 * involved. The shape functions are tested at single inputs, the curves point by point, and the
 * stroked outlines only by their bounds and for finite coordinates. Each rig fills a lookup table
 * in its constructor and hands out input structs that point to it, so a rig has to outlive the
 * inputs it makes.
 */
#include "gui/fxpanels/FxDisplayPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace FxDisplayPaths;

namespace
{
    // Reads the first coordinate pair of each path element. For a move or a line that is its end
    // point, so the result lists the vertices of a polyline; for a curve element it would be a
    // control point.
    std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
    {
        std::vector<juce::Point<float>> points;
        for (juce::Path::Iterator it (path); it.next();)
            points.emplace_back (it.x1, it.y1);
        return points;
    }

    bool allFinite (const juce::Path& path)
    {
        for (auto p : pointsOf (path))
            if (! std::isfinite (p.x) || ! std::isfinite (p.y))
                return false;
        return true;
    }

    // The table is filled before a test can ask for an input, because the input carries only a
    // pointer to it.
    struct LofiRig
    {
        juce::dsp::LookupTableTransform<float> table;
        LofiRig() { initialiseLofiSineTable (table); }

        LofiDisplayInput input (int w, int h, int rate, int levels)
        {
            LofiDisplayInput in;
            in.width = w;
            in.height = h;
            in.sineTable = &table;
            in.sampleRate = rate;
            in.levels = levels;
            return in;
        }
    };

    struct FoldRig
    {
        juce::dsp::LookupTableTransform<float> table;
        FoldRig() { initialiseFoldTable (table); }

        // The default unit box suits the tests of the bare curve, whose points come back in the
        // curve's own coordinates: x runs from -3 to 3 whatever the display is.
        FoldDisplayInput input (float drive, juce::Rectangle<float> display = { 0.0f, 0.0f, 1.0f, 1.0f })
        {
            return { display, drive, &table };
        }
    };
} // namespace

TEST (FxDisplayPaths, ShapesAtTheirSamplePoints)
{
    EXPECT_FLOAT_EQ (lofiSineShape (0.0f), 0.5f);
    EXPECT_NEAR (lofiSineShape (0.25f), 0.0f, 1e-6f);
    EXPECT_NEAR (lofiSineShape (0.75f), 1.0f, 1e-6f);

    struct Case
    {
        float x, folded;
    };
    // The fold is a triangle of period 4 that leaves -1..1 unchanged: 2 comes back to 0, 3 goes on
    // to -1, and -3 lands where 1 does.
    for (auto c : { Case{ 0.0f, 0.0f }, Case{ 0.5f, 0.5f }, Case{ 1.0f, 1.0f }, Case{ 2.0f, 0.0f }, Case{ 3.0f, -1.0f },
                    Case{ 4.0f, 0.0f }, Case{ -3.0f, 1.0f }, Case{ -0.25f, -0.25f } })
        EXPECT_FLOAT_EQ (foldShape (c.x), c.folded) << c.x;

    // A larger step means shorter holds: 128 gives a new value at every point, 1 holds each value
    // for 128 points, as the curve test below shows.
    EXPECT_EQ (lofiHoldStep (44100), 128);
    EXPECT_EQ (lofiHoldStep (100), 1);
    // Half the level count, but at least 1: 65535 / 2 = 32767.5, 2 / 2 = 1, and 0 levels still
    // give 1.
    EXPECT_FLOAT_EQ (lofiLevelSteps (65535), 32767.5f);
    EXPECT_FLOAT_EQ (lofiLevelSteps (2), 1.0f);
    EXPECT_FLOAT_EQ (lofiLevelSteps (0), 1.0f);
}

TEST (FxDisplayPaths, LofiCurveHoldsAndQuantisesAsTheUnit)
{
    LofiRig rig;

    // Full rate and depth: a new value at every point, filling the box
    // x 1..101, y 2..40 (pad 0.1 x 40 = 4, so 5..37).
    auto smooth = pointsOf (lofiDisplayCurve (rig.input (102, 42, 44100, 65535)));
    ASSERT_EQ (smooth.size(), 513u);
    std::set<float> ys;
    for (auto p : smooth)
        ys.insert (p.y);
    // A sine passes the same height on its way up and down, so there are far fewer distinct y
    // values than points.
    EXPECT_GT (ys.size(), 200u);
    const auto bounds = lofiDisplayCurve (rig.input (102, 42, 44100, 65535)).getBounds();
    EXPECT_NEAR (bounds.getX(), 1.0f, 1e-4f);
    EXPECT_NEAR (bounds.getRight(), 101.0f, 1e-3f);
    EXPECT_NEAR (bounds.getY(), 5.0f, 1e-4f);
    EXPECT_NEAR (bounds.getBottom(), 37.0f, 1e-3f);

    // 100 Hz: a value at the first point, then every 128 points: four flat
    // steps and the new value of the last point.
    auto stepped = pointsOf (lofiDisplayCurve (rig.input (102, 42, 100, 65535)));
    // Lengths of the runs of equal y. Point 0 is left out, so the first run has 127 points instead
    // of 128, and 127 + 3 x 128 + 1 = 512 covers the rest.
    std::vector<int> runs;
    for (size_t i = 1; i < stepped.size(); ++i)
        if (i == 1 || stepped[i].y != stepped[i - 1].y)
            runs.push_back (1);
        else
            ++runs.back();
    EXPECT_EQ (runs, (std::vector<int>{ 127, 128, 128, 128, 1 }));

    // One bit: every held value floors to 0, a flat line after the start.
    auto oneBit = pointsOf (lofiDisplayCurve (rig.input (102, 42, 44100, 2)));
    std::set<float> oneBitYs;
    for (size_t i = 1; i < oneBit.size(); ++i)
        oneBitYs.insert (oneBit[i].y);
    // The value 0 is drawn at the top of the padded box, y = 5, and the value 1 at its bottom, y =
    // 37.
    EXPECT_EQ (oneBitYs, std::set<float>{ 5.0f });

    // Two bits: the values 0 and 0.5 only.
    auto twoBits = pointsOf (lofiDisplayCurve (rig.input (102, 42, 44100, 4)));
    std::set<float> twoBitYs;
    for (size_t i = 1; i < twoBits.size(); ++i)
        twoBitYs.insert (twoBits[i].y);
    EXPECT_EQ (twoBitYs.size(), 2u);
}

TEST (FxDisplayPaths, LofiCurveInTinyDisplays)
{
    LofiRig rig;

    for (auto p : pointsOf (lofiDisplayCurve (rig.input (100, 2, 44100, 65535))))
        EXPECT_FLOAT_EQ (p.y, 2.0f) << "no height: every point on the line y = 2";

    for (auto p : pointsOf (lofiDisplayCurve (rig.input (2, 40, 44100, 65535))))
        EXPECT_FLOAT_EQ (p.x, 1.0f) << "no width: no fit, every point at x = 1";

    // Width and height collapse together here; a fit that divided by either would leave NaN or
    // infinity in the outline.
    const auto outline = lofiDisplayPath (rig.input (2, 2, 100, 2));
    EXPECT_TRUE (allFinite (outline));
}

TEST (FxDisplayPaths, FoldCurveFollowsTheDrive)
{
    FoldRig rig;

    // Drive 0: the gain -0.9 leaves the sine unfolded.
    const auto plain = pointsOf (foldDisplayCurve (rig.input (0.0f)));
    ASSERT_EQ (plain.size(), 128u);
    for (auto p : plain)
        EXPECT_NEAR (p.y, -0.9f * std::sin (p.x), 0.01f) << p.x;
    EXPECT_FLOAT_EQ (plain.front().x, -3.0f);
    EXPECT_NEAR (plain.back().x, 3.0f, 1e-5f);

    // Drive 1: the gain -8 folds the peaks back to about 0 at +-pi/2 and
    // crosses zero at every multiple of 2 on the way.
    const auto folded = pointsOf (foldDisplayCurve (rig.input (1.0f)));
    // -8 sin x passes 2, 4 and 6 on the way to each peak and again on the way back, which makes 12
    // crossings, and one more at x = 0. At least 8 are asked for, which leaves room for the coarse
    // sampling.
    int signChanges = 0;
    for (size_t i = 1; i < folded.size(); ++i)
    {
        if ((folded[i - 1].y < 0.0f) != (folded[i].y < 0.0f))
            ++signChanges;
        // Points lie 6 / 127 = 0.047 apart, so this window catches one point on each side, at
        // about x = 1.583 and -1.583.
        if (std::abs (std::abs (folded[i].x) - juce::MathConstants<float>::halfPi) < 0.02f)
            EXPECT_LT (std::abs (folded[i].y), 0.1f) << folded[i].x;
    }
    EXPECT_GE (signChanges, 8);
}

TEST (FxDisplayPaths, FoldPathIsFittedAndStrokedInItsBox)
{
    FoldRig rig;
    const juce::Rectangle<float> display (10.0f, 20.0f, 200.0f, 100.0f);

    // One pixel comes off each side, and a tenth of the height more at top and bottom: y = 20 + 1
    // + 10 = 31, height = 100 - 2 - 20 = 78.
    const auto box = foldTargetBox (display);
    EXPECT_EQ (box, juce::Rectangle<float> (11.0f, 31.0f, 198.0f, 78.0f));
    EXPECT_FLOAT_EQ (foldStrokeThickness (20.0f), 1.0f);
    EXPECT_FLOAT_EQ (foldStrokeThickness (50.0f), 1.5f);
    EXPECT_FLOAT_EQ (foldStrokeThickness (120.0f), 3.0f);

    // The curve fills the box first and the stroke then adds its thickness around it, so the
    // outline is larger than the box but stays within 3 pixels of it.
    const auto outline = foldDisplayPath (rig.input (0.3f, display)).getBounds();
    EXPECT_TRUE (box.expanded (3.0f).contains (outline));
    EXPECT_GT (outline.getWidth(), 198.0f);
    EXPECT_GT (outline.getHeight(), 78.0f);
}

TEST (FxDisplayPaths, AFlatCurveIsNotScaled)
{
    FoldRig rig;

    // A display of no height makes every point share one y.
    const auto outline = foldDisplayPath (rig.input (0.5f, { 10.0f, 20.0f, 200.0f, 0.0f }));
    EXPECT_TRUE (allFinite (outline));

    // With no height there is no vertical scale, and the path is left exactly as it was, not even
    // moved to the target's corner.
    juce::Path flat;
    flat.startNewSubPath (0.0f, 5.0f);
    flat.lineTo (10.0f, 5.0f);
    fitPathInto (flat, { 0.0f, 0.0f, 100.0f, 50.0f });
    EXPECT_EQ (pointsOf (flat), (std::vector<juce::Point<float>>{ { 0.0f, 5.0f }, { 10.0f, 5.0f } }));

    // The scale is 100 / 10 = 50 / 5 = 10, then the corner is added: (10, 5) becomes (100 + 1, 50
    // + 2).
    juce::Path slope;
    slope.startNewSubPath (0.0f, 0.0f);
    slope.lineTo (10.0f, 5.0f);
    fitPathInto (slope, { 1.0f, 2.0f, 100.0f, 50.0f });
    EXPECT_EQ (pointsOf (slope), (std::vector<juce::Point<float>>{ { 1.0f, 2.0f }, { 101.0f, 52.0f } }));
}
