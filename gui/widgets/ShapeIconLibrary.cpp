/*
 * Builds the waveform icons from straight segments and sampled curves, and traces the 2-D LFO
 * shapes. The constructor runs the icon builders once and keeps their paths, which then stay
 * constant. The LFO function shares none of that state: it computes its points anew on each call
 * and appends them to the caller's path.
 */
#include "gui/widgets/ShapeIconLibrary.h"

#include <cmath>

namespace
{
    constexpr float box = 100.0f;
    constexpr float base = ShapeIconLibrary::baseline, top = ShapeIconLibrary::topLine;

    juce::Path polyline (std::initializer_list<juce::Point<float>> points)
    {
        juce::Path p;
        bool first = true;
        for (auto pt : points)
        {
            if (first)
                p.startNewSubPath (pt);
            else
                p.lineTo (pt);
            first = false;
        }
        return p;
    }

    // A hump of one half sine wave, a little wider than the box on both
    // sides so that its flanks stay steep once fitted.
    juce::Path sineHump()
    {
        const float x = 0.0f, w = box, h = box;
        // The step is 1.22, so the last point, at i = 99, has x = 109.78 and y of about 90; the
        // hump peaks at y = 0 for i = 50.
        const float step = (w + 22.0f) / 100.0f;
        juce::Path p;
        p.startNewSubPath (x - 11.0f, 0.93f * h);
        for (int i = 0; i < 100; ++i)
            p.lineTo (x - 11.0f + step * (float) i,
                      0.93f * h * (1.0f - std::sin (juce::MathConstants<float>::pi * (float) i / 100.0f)));
        return p;
    }

    // Slow start, fast middle, slow end, built from two power curves.
    juce::Path sCurve()
    {
        // This factor, about 2.83, makes both halves meet at the middle: k * 0.5^2.5 = 0.5, which
        // gives y = 93 - 73 * 0.5 = 56.5 at x = 50. Changing the exponent 2.5 means changing -1.5
        // with it, or the curve jumps there.
        const double k = std::pow (0.5, -1.5);
        const float span = base - top;
        juce::Path p;
        p.startNewSubPath (0.0f, base);
        for (int i = 1; i < 100; ++i)
        {
            const double t = i / 100.0;
            const double s = i < 50 ? k * std::pow (t, 2.5) : 1.0 - k * std::pow (1.0 - t, 2.5);
            p.lineTo ((float) i, base - span * (float) s);
        }
        return p;
    }

    std::array<juce::Path, ShapeIconLibrary::numWaveformIcons> buildWaveformIcons()
    {
        // Half of 73 is 36.5, so the middle of the three stairs lies at y = 56.5.
        const float halfSpan = (base - top) / 2.0f;
        // The position in this list is the icon's index, so the order must match the numbering in
        // the header.
        return { sineHump(),
                 polyline ({ { 0, base }, { 50, top }, { 100, base } }),
                 polyline ({ { 0, base }, { 100, top } }),
                 sCurve(),
                 polyline ({ { 0, base }, { 25, 37 }, { 75, 76 }, { 100, top } }),
                 polyline ({ { 10, 85 }, { 50, 85 }, { 50, 25 }, { 90, 25 } }),
                 polyline ({ { 0, base },
                             { 33.333298f, base },
                             { 33.333298f, base - halfSpan },
                             { 66.666595f, base - halfSpan },
                             { 66.666595f, top },
                             { 100, top } }),
                 polyline ({ { 0, base },
                             { 25, base },
                             { 25, 68.66661f },
                             { 50, 68.66661f },
                             { 50, 44.333305f },
                             { 75, 44.333305f },
                             { 75, top },
                             { 100, top } }) };
    }
}

ShapeIconLibrary::ShapeIconLibrary() : waveformIcons (buildWaveformIcons()) {}

void makeTwodLfoShapePath (juce::Path& path, int shape, juce::Rectangle<float> area, float offset, float rotation,
                           float scale)
{
    // Needed because the switch draws shape 5 in its default branch, where any other number would
    // otherwise end up.
    if (shape < 0 || shape > 5)
        return;

    const double pi = juce::MathConstants<double>::pi;
    const double r = rotation;
    const float w = area.getWidth(), h = area.getHeight();

    float t = 0.0f;
    for (int i = 0; i <= 100; ++i)
    {
        const double theta = 2.0 * pi * (double) t;
        double u = 0.0, v = 0.0;
        switch (shape)
        {
            // Rotation enters the two coordinates with opposite signs in the cases below, so it
            // squashes the figure rather than turning it: in case 4 a rotation of 0.25 gives v =
            // -u, a diagonal line.
            case 0:
                u = std::sin (theta + 3.14 * r);
                v = std::sin (2.0 * theta);
                break;
            case 1:
                u = std::pow (std::cos (theta + pi * r), 3.0);
                v = std::pow (std::sin (theta - pi * r), 3.0);
                break;
            case 2:
                u = 0.666667 * std::cos (theta + pi * r) + 0.333333 * std::cos (-2.000003 * theta);
                v = 0.666667 * std::sin (theta - pi * r) + 0.333333 * std::sin (-2.000003 * theta);
                break;
            case 3:
            {
                // The radius runs from 1 down to -0.4, and its negative part draws the inner loop.
                const double m = 0.7 * std::cos (theta) + (double) 0.3f;
                u = m * std::cos (theta + 2.0 * pi * r);
                v = m * std::sin (theta - 2.0 * pi * r);
                break;
            }
            case 4:
                u = std::cos (theta + pi * r);
                v = std::sin (theta - pi * r);
                break;
            default:
                u = 0.8 * std::cos (theta + 0.5 * pi * r) - 0.2 * std::cos (4.0 * theta);
                v = 0.8 * std::sin (theta - 0.5 * pi * r) - 0.2 * std::sin (4.0 * theta);
                break;
        }

        // Maps -1 .. 1 to the area's width: at width 100 and no offset, u = 1 gives x = 100 at
        // scale 1 and 75 at scale 0.5.
        const float x = ((float) u * scale * 0.5f + 0.5f) * w + offset;
        const float y = (1.0f - ((float) v * scale * 0.5f + 0.5f)) * h + offset;
        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);

        // Summed in float, t ends only very close to 1, so the last point may miss the first by a
        // tiny amount.
        t += 0.01f;
    }
}
