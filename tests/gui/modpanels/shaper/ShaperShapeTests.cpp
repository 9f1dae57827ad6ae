/*
 * Checks that the shaper shape helpers agree with the engine that plays the shapes. Property trees
 * are read both by the helpers and by a ModDataHandler, and the resulting points must match
 * exactly. Further tests write points back to a tree, export and import presets under short names,
 * and check the random patterns. The last two turn points into a drawn path and compare it with
 * the engine's rendering or its curve function. Seeded random generators make every run see the
 * same shapes.
 */
#include "engine/dsp/CurveFunctions.h"
#include "engine/modulators/NqShaperEngine.h"
#include "gui/modpanels/shaper/ShaperShape.h"
#include "model/ModDataHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
    // The prefix behind the long property names used below, such as M_F0_s_x1, M_F0_s_y1 and
    // M_F0_s_c1 for the first point.
    const auto stems = ShaperShape::Stems::of ("M_F0_");

    // Sets the properties one by one without an undo manager. Names are used exactly as given, so
    // a test can mix long names, short preset names and junk.
    juce::ValueTree treeOf (std::initializer_list<std::pair<const char*, juce::var>> properties)
    {
        juce::ValueTree tree (ShaperShape::treeType);
        for (const auto& [name, value] : properties)
            tree.setProperty (name, value, nullptr);
        return tree;
    }

    // Lays the points out as position, level, curvature, three floats each, so that one comparison
    // covers a whole shape, its length included.
    std::vector<float> flatten (const std::vector<ShaperPoint>& points)
    {
        std::vector<float> out;
        for (const auto& p : points)
            out.insert (out.end(), { p.position, p.level, p.curvature });
        return out;
    }
} // namespace

// What the views draw must be what the engine plays, also for damaged trees.
TEST (ShaperShape, TheViewsReadATreeExactlyAsTheEngineTakesIt)
{
    // The number of properties decides how many points are read, three to a point, whatever their
    // names. The trees hold 0, 7, 9 and 6 properties; the junk entries in the third bring six real
    // values up to nine, which makes three points. The fourth starts at 0.3 instead of 0.
    const juce::ValueTree trees[] = {
        treeOf ({}),
        treeOf ({ { "M_F0_s_x1", 0 },
                  { "M_F0_s_y1", 0 },
                  { "M_F0_s_c1", 0 },
                  { "M_F0_s_x2", 0.5 },
                  { "M_F0_s_y2", 1 },
                  { "M_F0_s_c2", 0 },
                  { "extra", 1 } }),
        // Unordered, out of range, a text value, missing properties.
        treeOf ({ { "M_F0_s_x1", 0 },
                  { "M_F0_s_y1", 2.5 },
                  { "M_F0_s_x2", 0.8 },
                  { "M_F0_s_c2", -3 },
                  { "M_F0_s_x3", "0.25" },
                  { "M_F0_s_y3", 0.4 },
                  { "junk1", 0 },
                  { "junk2", 0 },
                  { "junk3", 0 } }),
        treeOf ({ { "M_F0_s_x1", 0.3 },
                  { "M_F0_s_y1", 0.6 },
                  { "M_F0_s_c1", 0.5 },
                  { "M_F0_s_x2", 0.9 },
                  { "M_F0_s_y2", 0.1 },
                  { "M_F0_s_c2", 0.25 } }),
    };

    for (const auto& tree : trees)
    {
        SCOPED_TRACE (tree.toXmlString().toStdString());
        // A new handler for each tree, so no points from the tree before can remain in the record.
        ModDataHandler handler (nullptr);
        auto& record = handler.shaperUnits[0];
        handler.loadShaperPoints (record, tree);
        // The loaded points have to be taken over before activePoints is asked for them.
        record.takeNewPoints();
        const auto& played = record.activePoints();

        const auto read = ShaperShape::read (tree, stems);

        // Two points need six properties. Below that the view gets an empty list, and there is no
        // comparison with the played points.
        if (tree.getNumProperties() < 6)
        {
            EXPECT_TRUE (read.empty());
            continue;
        }

        // Compared without a tolerance: both sides must clamp, sort and fill gaps in the same way.
        // In the damaged tree the missing y2 becomes 1, the missing c1 and c3 become 0, y1 drops
        // from 2.5 to 1, and the point at 0.25 moves ahead of the one at 0.8.
        EXPECT_EQ (flatten (read), flatten ({ played.begin(), played.end() }));
    }

    // The damaged tree reads as three ordered points, clamped.
    EXPECT_EQ (flatten (ShaperShape::read (trees[2], stems)),
               (std::vector<float>{ 0, 1, 0, 0.25f, 0.4f, 0, 0.8f, 1, -1 }));
    EXPECT_EQ (ShaperShape::read (trees[1], stems).size(), 2u) << "seven properties are two points";
}

TEST (ShaperShape, WritingReplacesEveryPropertyAndPresetsUseShortNames)
{
    // Both old entries must go: x9 is overwritten by the ninth new point, and stray has no
    // successor at all.
    auto tree = treeOf ({ { "M_F0_s_x9", 1 }, { "stray", 2 } });
    std::vector<ShaperPoint> points;
    // The third initializer is the one that arrives as x: point 12 is expected to store 11/12
    // there. Positions therefore rise with i, while the first initializer cycles through 0, 0.1
    // and 0.2.
    for (int i = 0; i < 12; ++i)
        points.push_back ({ 0.1f * (float) (i % 3), 0.5f, (float) i / 12.0f });

    ShaperShape::write (tree, stems, points);
    // 12 points with three properties each; a leftover would make it more than 36.
    EXPECT_EQ (tree.getNumProperties(), 36);
    EXPECT_FALSE (tree.hasProperty ("stray"));
    // The expected value is the float 11/12 widened to double, because the points hold floats.
    EXPECT_DOUBLE_EQ ((double) tree["M_F0_s_x12"], (double) (11.0f / 12.0f));

    const auto xml = ShaperShape::presetXml (tree, "wave");
    EXPECT_EQ (xml->getTagName(), "editorvt");
    EXPECT_EQ (xml->getStringAttribute ("presetname"), "wave");
    EXPECT_TRUE (xml->hasAttribute ("x10") && xml->hasAttribute ("c12") && xml->hasAttribute ("y1"));
    // The 36 point values and the preset name.
    EXPECT_EQ (xml->getNumAttributes(), 37);

    // Each expected name is the trailing number with the one character before it. That is why
    // M_F0_0 gives _0, while k0 is short already and stays as it is.
    const std::pair<const char*, const char*> names[] = {
        { "M_F0_s_x1", "x1" }, { "M_F0_s_c12", "c12" }, { "M_F3_s_y100", "y100" }, { "M_F0_0", "_0" }, { "k0", "k0" },
    };
    for (const auto& [full, brief] : names)
        EXPECT_EQ (ShaperShape::shortName (full), brief) << full;
}

// A shape preset is outside input: anything but whole, ordered triples keeps
// the current shape.
TEST (ShaperShape, APresetShapeIsTakenOnlyAsWholeOrderedTriples)
{
    struct Case
    {
        const char* what;
        juce::ValueTree preset;
        // Whether fromPreset should return a shape at all; an empty optional means the preset is
        // refused.
        bool taken;
    };

    // Counting properties is not enough to tell these apart: the preset with its name and the one
    // with x300 both have seven, yet just the first is taken.
    const Case cases[] = {
        { "plain", treeOf ({ { "x1", 0 }, { "y1", 0.2 }, { "c1", 0.1 }, { "x2", 0.5 }, { "y2", 1 }, { "c2", 0 } }),
          true },
        { "with its name",
          treeOf ({ { "x1", 0 },
                    { "y1", 0 },
                    { "c1", 0 },
                    { "x2", 0.5 },
                    { "y2", 1 },
                    { "c2", 0 },
                    { "presetname", "wave" } }),
          true },
        { "a point missing its curvature",
          treeOf ({ { "x1", 0 },
                    { "y1", 0 },
                    { "c1", 0 },
                    { "x2", 0.5 },
                    { "y2", 1 },
                    { "x3", 0.7 },
                    { "y3", 1 },
                    { "c3", 0 } }),
          false },
        { "a phantom point far beyond the count",
          treeOf ({ { "x1", 0 }, { "y1", 0 }, { "c1", 0 }, { "x2", 0.5 }, { "y2", 1 }, { "c2", 0 }, { "x300", 0.1 } }),
          false },
        { "a gap in the numbers",
          treeOf ({ { "x1", 0 }, { "y1", 0 }, { "c1", 0 }, { "x3", 0.5 }, { "y3", 1 }, { "c3", 0 } }), false },
        { "a first point that is not at 0",
          treeOf ({ { "x1", 0.1 }, { "y1", 0 }, { "c1", 0 }, { "x2", 0.5 }, { "y2", 1 }, { "c2", 0 } }), false },
        { "positions going back",
          treeOf ({ { "x1", 0 },
                    { "y1", 0 },
                    { "c1", 0 },
                    { "x2", 0.6 },
                    { "y2", 1 },
                    { "c2", 0 },
                    { "x3", 0.4 },
                    { "y3", 1 },
                    { "c3", 0 } }),
          false },
        { "one point", treeOf ({ { "x1", 0 }, { "y1", 0 }, { "c1", 0 } }), false },
        { "an endless value",
          treeOf ({ { "x1", 0 },
                    { "y1", 0 },
                    { "c1", 0 },
                    { "x2", 0.5 },
                    { "y2", std::numeric_limits<double>::infinity() },
                    { "c2", 0 } }),
          false },
        { "nothing", juce::ValueTree ("editorvt"), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ShaperShape::fromPreset (c.preset).has_value(), c.taken) << c.what;

    // Values beyond their ranges are clamped; a negative first position is 0.
    const auto clamped = ShaperShape::fromPreset (
        treeOf ({ { "x1", -0.5 }, { "y1", 7 }, { "c1", -4 }, { "x2", 3 }, { "y2", -1 }, { "c2", 2 } }));
    // Stops the test here if there is no shape, since the next line dereferences the optional.
    ASSERT_TRUE (clamped.has_value());
    // The first point (-0.5, 7, -4) becomes (0, 1, -1) and the second (3, -1, 2) becomes (1, 0,
    // 1). So a first position below 0 is pulled up to 0, whereas 0.1 in the table above is
    // refused.
    EXPECT_EQ (flatten (*clamped), (std::vector<float>{ 0, 1, -1, 1, 0, 1 }));

    juce::ValueTree tooMany ("editorvt");
    // Whole triples, numbered without a gap, starting at 0 and rising by 1/300. The one point
    // above maxPoints is what must get the preset refused.
    for (int n = 1; n <= ShaperPointList::maxPoints + 1; ++n)
        for (const char* field : { "x", "y", "c" })
            tooMany.setProperty (field + juce::String (n), field[0] == 'x' ? (double) (n - 1) / 300.0 : 0.0, nullptr);
    EXPECT_FALSE (ShaperShape::fromPreset (tooMany).has_value()) << "more points than the engine plays";
}

TEST (ShaperShape, RandomShapesFollowTheirPatterns)
{
    juce::Random random (1234);

    for (int round = 0; round < 40; ++round)
    {
        for (int pattern = 0; pattern < 3; ++pattern)
        {
            SCOPED_TRACE ("pattern " + juce::String (pattern) + " round " + juce::String (round));
            const auto points = ShaperShape::randomShape (random, pattern);
            const auto n = (int) points.size();

            // An assertion, not an expectation, because front() and points[1] are used below.
            ASSERT_GE (n, 2);
            EXPECT_EQ (points.front().position, 0.0f);
            // Equal neighbours are allowed: two points at one position make a vertical jump.
            for (int i = 1; i < n; ++i)
                EXPECT_GE (points[(size_t) i].position, points[(size_t) i - 1].position);
            for (const auto& p : points)
            {
                EXPECT_TRUE (p.level >= 0.0f && p.level <= 1.0f);
                EXPECT_TRUE (p.curvature >= -1.0f && p.curvature <= 1.0f);
                EXPECT_LE (p.position, 1.0f);
            }

            if (pattern == 0)
            {
                // Pattern 0 spaces its points evenly, so with 8 points the second one sits at 1/8.
                EXPECT_TRUE (n % 4 == 0 && n >= 4 && n <= 32) << n;
                EXPECT_FLOAT_EQ (points[1].position, 1.0f / (float) n);
            }
            else if (pattern == 1)
            {
                EXPECT_TRUE (n % 8 == 0 && n >= 8 && n <= 32) << n; // two points per tooth, 4 .. 16 teeth
                EXPECT_EQ (points[0].level, 0.0f);
            }
            else
            {
                // With k = 8 there are 6 points and the last sits at 1 - 2/8 = 0.75. From there to
                // the end the level equals that of the first point.
                const auto k = n + 2; // 2 (K / 2 - 1) points
                EXPECT_TRUE (k % 8 == 0 && k >= 8 && k <= 64) << n;
                EXPECT_EQ (points.front().level, points.back().level) << "the tail joins without a jump";
                EXPECT_FLOAT_EQ (points.back().position, 1.0f - 2.0f / (float) k);
            }
        }
    }
}

// The display's path lies on the curve the engine renders.
TEST (ShaperShape, TheDrawnCurveFollowsTheEnginesCurve)
{
    juce::Random random (99);
    const auto w = 256.0f, h = 100.0f;

    for (int round = 0; round < 5; ++round)
    {
        const auto shape = ShaperShape::randomShape (random, 0);
        // Pixel y grows downwards, so a level of 1 lands at y = 0 and a level of 0 at y = h.
        std::vector<ShaperShape::PixelPoint> pixels;
        for (const auto& p : shape)
            pixels.push_back ({ p.position * w, (1.0f - p.level) * h, p.curvature });

        ShaperShape::Sampling sampling;
        sampling.samplesPerPixel = 4.0f;
        sampling.yHigh = h;
        // The second argument is the end of the path: the right edge at the first point's level,
        // because the shape wraps round to its start.
        const auto path = ShaperShape::curvePath (pixels, { w, (1.0f - shape.front().level) * h }, sampling);

        // The engine renders from a cleaned point list, not from the raw vector.
        const auto list = cleanedShaperPoints (shape);
        juce::Path::Iterator it (path);
        int checked = 0;

        while (it.next())
        {
            // The engine evaluates just inside the segment.
            const auto phase = juce::jlimit (0.0f, 0.9999f, it.x1 / w + 1.0e-5f);
            // renderShape works in place: the phase goes in and the level comes out in the same
            // variable. The limit above keeps the path's last point, x = 256, at phase 0.9999
            // instead of beyond the end.
            float sample = phase;
            NqShaperEngine::renderShape (list, &sample, 1);
            EXPECT_NEAR (it.y1, (1.0f - sample) * h, 1.5f) << "at x " << it.x1;
            ++checked;
        }

        // Guards against a path with so few elements that the loop would prove little.
        EXPECT_GT (checked, 200);
    }
}

TEST (ShaperShape, CurvaturesBendAsTheEngineBendsThem)
{
    // 0.25 is drawn as 0.15625; exactly 0 draws one line per segment.
    const std::vector<ShaperShape::PixelPoint> bent{ { 0, 100, 0.25f }, { 100, 0, 0.25f } };
    ShaperShape::Sampling sampling;
    sampling.yHigh = 100.0f;
    const auto path = ShaperShape::curvePath (bent, { 200, 100 }, sampling);

    juce::Path::Iterator it (path);
    // Looks at the inside of the first segment alone; the end points and the way back to (200,
    // 100) are left out.
    while (it.next())
        if (it.x1 > 0.0f && it.x1 < 100.0f)
            EXPECT_NEAR (it.y1, bipolarCurve (it.x1, 0, 100, 100, 0, 0.15625f), 1.0e-3f);

    const std::vector<ShaperShape::PixelPoint> straight{ { 0, 100, 0 }, { 100, 0, 0 } };
    const auto lines = ShaperShape::curvePath (straight, { 200, 100 }, sampling);
    int elements = 0;
    for (juce::Path::Iterator line (lines); line.next();)
        ++elements;
    // The start at (0, 100), a line to (100, 0) and a line to the end at (200, 100).
    EXPECT_EQ (elements, 3) << "a start and two lines";
}
