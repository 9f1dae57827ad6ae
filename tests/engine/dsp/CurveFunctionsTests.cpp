/*
 * Checks the pure curve functions behind bends, table lookups, easing and two-dimensional LFO
 * figures. Most tests use known points or symmetries, so a mistake shows without a second
 * implementation to compare with. Others feed NaN, infinity, very short spans or unknown figure
 * numbers and expect finite or untouched results. The figure renderer reuses its buffers for input
 * and output, which its tests depend on.
 */
#include "engine/CurveTables.h"
#include "engine/dsp/CurveFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST (BipolarCurve, StraightCurvedAndSymmetric)
{
    // Nearly flat bends are the straight line.
    for (float x : { 0.0f, 250.0f, 500.0f, 1000.0f })
        EXPECT_FLOAT_EQ (bipolarCurve (x, 0.0f, 0.2f, 1000.0f, 0.8f, 0.0005f), 0.2f + 0.6f * x / 1000.0f);

    // Opposite bends are point-symmetric about the segment's centre.
    for (float x : { 0.0f, 100.0f, 300.0f, 500.0f, 900.0f, 1000.0f })
    {
        const auto up = bipolarCurve (x, 0.0f, 0.2f, 1000.0f, 0.8f, 1.0f);
        // Mirroring x and flipping the bend must mirror y, so the two add up to the end values'
        // sum, 0.2 + 0.8 = 1.
        const auto down = bipolarCurve (1000.0f - x, 0.0f, 0.2f, 1000.0f, 0.8f, -1.0f);
        EXPECT_NEAR (up + down, 1.0f, 1.0e-5f) << x;
    }

    EXPECT_NEAR (bipolarCurve (0.0f, 0.0f, 0.2f, 1000.0f, 0.8f, 1.0f), 0.2f, 1.0e-6f);
    EXPECT_NEAR (bipolarCurve (1000.0f, 0.0f, 0.2f, 1000.0f, 0.8f, 1.0f), 0.8f, 1.0e-6f);
    // A positive bend sags below the straight line, whose midpoint here is 0.5; this fixes the
    // sign, which the symmetry check alone would not.
    EXPECT_LT (bipolarCurve (500.0f, 0.0f, 0.0f, 1000.0f, 1.0f, 0.5f), 0.5f);

    // A span below 1 counts as 1.
    EXPECT_FLOAT_EQ (bipolarCurve (0.5f, 0.0f, 0.0f, 0.25f, 1.0f, 0.0f), 0.5f);
}

TEST (BipolarCurve, BendsOutsideTheRangeStayFinite)
{
    for (float c : { 1.05f, 1.2586f, 5.0f, -50.0f, INFINITY, std::nanf ("") })
        for (float x : { 0.0f, 500.0f, 1000.0f })
        {
            const auto y = bipolarCurve (x, 0.0f, 0.0f, 1000.0f, 1.0f, c);
            // Being finite is not enough: the curve must also stay between its end values 0 and 1,
            // give or take rounding.
            EXPECT_TRUE (std::isfinite (y) && y >= -1.0e-6f && y <= 1.0f + 1.0e-6f) << c << " " << x << " " << y;
        }
}

TEST (LookupBipolar, SymmetricOverTheTable)
{
    juce::SharedResourcePointer<SharedFxCurveTables> tables;

    // The values fit a cube that keeps its sign: 0.5 * 0.5 * 0.5 = 0.125, and -0.5 gives -0.125.
    // The tolerance covers table resolution.
    const std::pair<float, float> cases[] = { { -0.5f, -0.125f }, { 0.5f, 0.125f }, { 0.0f, 0.0f }, { -1.0f, -1.0f } };
    for (auto [x, y] : cases)
        EXPECT_NEAR (lookupBipolarSecond (*tables, x), y, 2.0e-3f) << x;

    for (float x : { 0.1f, 0.37f, 0.9f })
        EXPECT_EQ (lookupBipolar (*tables, -x), -lookupBipolar (*tables, x));

    // A NaN must not become a table index, so it reads as the centre, 0.
    EXPECT_EQ (lookupBipolar (*tables, std::nanf ("")), 0.0f);
}

TEST (CubicBezierEase, DisplayCurveAndFixedEnds)
{
    // The curve overshoots and turns back, so y is not rising throughout: 0.553 at 0.4 but 0.447
    // at 0.6. Points mirrored about the centre add up to 1, as in 0.487 + 0.513.
    const std::pair<float, float> cases[] = { { 0.0f, 0.0f },  { 0.1f, 0.487f }, { 0.4f, 0.553f }, { 0.5f, 0.5f },
                                              { 0.6f, 0.447f }, { 0.9f, 0.513f }, { 1.0f, 1.0f } };
    for (auto [x, y] : cases)
        EXPECT_NEAR (cubicBezierEase (x, 0.1f, 1.5f, 0.9f, -0.5f), y, 2.0e-3f) << x;

    // Control points that make X(t) flat somewhere must not divide by zero.
    for (float x : { 0.0f, 0.3f, 0.5f, 1.0f })
        EXPECT_TRUE (std::isfinite (cubicBezierEase (x, 0.0f, 0.0f, 1.0f, 1.0f))) << x;
    EXPECT_TRUE (std::isfinite (cubicBezierEase (0.5f, 0.5f, 0.0f, 0.5f, 1.0f)));
}

TEST (TwodLfoShape, FiguresFromTable)
{
    struct Row
    {
        int figure;
        float phase, bend, x, y;
    };
    // Figure 0 pairs a sine with one at twice the rate: at phase 0.125 that is sin(pi/4) = 0.7071
    // and sin(pi/2) = 1. In figure 4 the bend turns the angle back, so phase 0 with a bend of pi/2
    // lands on (0, -1).
    const Row rows[] = {
        { 0, 0.25f, 0.0f, 1.0f, 0.0f },      // sin(pi/2), sin(pi)
        { 0, 0.125f, 0.0f, 0.70710677f, 1.0f },
        { 1, 0.0f, 0.0f, 1.0f, 0.0f },
        { 2, 0.0f, 0.0f, 1.0f, 0.0f },
        { 3, 0.0f, 0.0f, 1.0f, 0.0f },      // r = 1
        { 3, 0.5f, 0.0f, 0.4f, 0.0f },      // r = -0.4, cos(pi) = -1
        { 4, 0.25f, 0.0f, 0.0f, 1.0f },
        { 4, 0.0f, juce::MathConstants<float>::halfPi, 0.0f, -1.0f },
        { 5, 0.0f, 0.0f, 0.6f, 0.0f },
    };

    for (const auto& r : rows)
    {
        // The y buffer enters holding the bend and leaves holding the result, so it has to be
        // refilled before each call.
        float phase = r.phase, x = 0.0f, y = r.bend;
        renderTwodLfoShape (r.figure, &x, &y, &phase, 1);
        EXPECT_NEAR (x, r.x, 1.0e-5f) << r.figure << " " << r.phase;
        EXPECT_NEAR (y, r.y, 1.0e-5f) << r.figure << " " << r.phase;
    }

    // x may be the phase buffer itself.
    std::vector<float> phase { 0.25f, 0.5f }, bend { 0.0f, 0.0f };
    // Phase and x share memory here, so each phase must be read before its x is stored; otherwise
    // y would be worked out from the new x.
    renderTwodLfoShape (4, phase.data(), bend.data(), phase.data(), 2);
    EXPECT_NEAR (phase[0], 0.0f, 1.0e-6f);
    EXPECT_NEAR (bend[0], 1.0f, 1.0e-6f);
    EXPECT_NEAR (phase[1], -1.0f, 1.0e-6f);

    // The numbers just outside 0 .. 5. Both buffers must stay as they were, which means y still
    // holds the bend.
    for (int figure : { -1, 6 })
    {
        float p = 0.3f, x = 7.0f, y = 0.2f;
        renderTwodLfoShape (figure, &x, &y, &p, 1);
        EXPECT_EQ (x, 7.0f);
        EXPECT_EQ (y, 0.2f);
    }
}
