/*
 * Evaluates shaping curves from formulas or tables, one value per call except for the 2-D figures,
 * which fill whole buffers. Nothing is kept between calls, so their order does not matter. Every
 * table lookup ends in the overload that takes a table; the other two only choose which table it
 * reads.
 */
#include "engine/dsp/CurveFunctions.h"

#include "engine/CurveTables.h"

#include <cmath>

// The bend is an exponential ramp scaled to 0..1. A positive curve starts flat and ends steep; a
// negative one runs the same ramp backwards from (x2, y2). With curve 0.5, k is about 2.82 and the
// middle of the segment reaches 0.196 of the height; with -0.5 it reaches 0.804.
float bipolarCurve (float x, float x1, float y1, float x2, float y2, float curve) noexcept
{
    const auto w = std::max (x2 - x1, 1.0f);
    const auto h = y2 - y1;

    // Beyond |1| the bend constant passes 1 and the exponentials overflow.
    const auto c = std::isnan (curve) ? 0.0f : juce::jlimit (-1.0f, 1.0f, curve);

    // Near 0 the ramp and its span both shrink towards 0 and their quotient loses precision, so a
    // straight line takes over.
    if (std::abs (c) < 0.001f)
        return (x - x1) / w * h + y1;

    auto k = 0.91 * std::pow (1.2 * (static_cast<double> (std::abs (c)) + 1.0e-20), 0.41);
    k = k / (1.0 - k);
    const auto span = std::exp (k) - 1.0;

    if (c > 0.0f)
        return static_cast<float> (y1 + (std::exp (k * (x - x1) / w) - 1.0) / span * h);

    return static_cast<float> (y2 - (std::exp (k * (x2 - x) / w) - 1.0) / span * h);
}

float lookupBipolar (const juce::dsp::LookupTableTransform<float>& table, float x) noexcept
{
    if (x > 0.0f)
        return table.processSample (x);

    if (x < 0.0f)
        return -table.processSample (-x);

    return 0.0f; // 0 and NaN
}

float lookupBipolar (const SharedFxCurveTables& tables, float x) noexcept
{
    return lookupBipolar (tables.get (0), x);
}

float lookupBipolarSecond (const SharedFxCurveTables& tables, float x) noexcept
{
    return lookupBipolar (tables.get (1), x);
}

float cubicBezierEase (float x, float p1x, float p1y, float p2x, float p2y) noexcept
{
    const auto cx = 3.0f * p1x;
    const auto bx = 3.0f * p2x - 6.0f * p1x;
    const auto ax = 1.0f - 3.0f * p2x + 3.0f * p1x;
    const auto cy = 3.0f * p1y;
    const auto by = 3.0f * p2y - 6.0f * p1y;
    const auto ay = 1.0f - 3.0f * p2y + 3.0f * p1y;

    // With p1x = 1/3 and p2x = 2/3, X(t) is t itself, so x is a natural first guess.
    auto t = x;

    for (int i = 0; i < 5; ++i)
    {
        const auto fx = ((ax * t + bx) * t + cx) * t - x;
        const auto slope = (3.0f * ax * t + 2.0f * bx) * t + cx;

        // A flat spot of X(t) would divide by zero; stay where we are.
        if (std::abs (slope) < 1.0e-9f)
            break;

        const auto next = t - fx / slope;

        if (! std::isfinite (next))
            break;

        // A step that overshoots is brought back to 0..1, the stretch of the cubic that forms the
        // easing.
        t = juce::jlimit (0.0f, 1.0f, next);
    }

    return ((ay * t + by) * t + cy) * t;
}

void renderTwodLfoShape (int figure, float* x, float* y, const float* phase, int numSamples) noexcept
{
    if (figure < 0 || figure > 5)
        return;

    constexpr auto twoPi = juce::MathConstants<float>::twoPi;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto theta = twoPi * phase[i];
        // y[i] brings the bend in and takes the figure out, so it is read before the writes below.
        const auto phi = y[i];
        float nx = 0.0f;
        float ny = 0.0f;

        switch (figure)
        {
        case 0:
            nx = std::sin (theta + phi);
            ny = std::sin (2.0f * theta);
            break;
        case 1:
        {
            const auto c = std::cos (theta + phi);
            const auto s = std::sin (theta - phi);
            nx = c * c * c;
            ny = s * s * s;
            break;
        }
        case 2:
            nx = 0.666667f * std::cos (theta + phi) + 0.333333f * std::cos (-2.000003f * theta);
            ny = 0.666667f * std::sin (theta - phi) + 0.333333f * std::sin (-2.000003f * theta);
            break;
        case 3:
        {
            const auto r = 0.7f * std::cos (theta) + 0.3f;
            nx = r * std::cos (theta + phi);
            ny = r * std::sin (theta - phi);
            break;
        }
        case 4:
            nx = std::cos (theta + phi);
            ny = std::sin (theta - phi);
            break;
        // Only figure 5 arrives here, as the guard has turned away the rest.
        default:
            nx = 0.8f * std::cos (theta + phi) - 0.2f * std::cos (4.0f * theta);
            ny = 0.8f * std::sin (theta - phi) - 0.2f * std::sin (4.0f * theta);
            break;
        }

        x[i] = nx;
        y[i] = ny;
    }
}
