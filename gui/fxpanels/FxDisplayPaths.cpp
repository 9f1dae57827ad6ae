/*
 * Computes the outlines that the lo-fi and fold displays draw. Both take the same route: a
 * function is read from a lookup table, sampled into a raw curve, fitted into a box inside the
 * display and stroked last. The caller owns the tables and has to fill them with the initialise
 * functions before it asks for a curve, since the inputs carry plain pointers to them.
 */
#include "gui/fxpanels/FxDisplayPaths.h"
#include "gui/widgets/FrameTimer.h"

#include <cmath>

namespace FxDisplayPaths
{
    namespace
    {
        juce::Path stroked (const juce::Path& curve, float thickness)
        {
            juce::Path outline;
            juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
                .createStrokedPath (outline, curve, juce::AffineTransform(), 1.0f);
            return outline;
        }
    } // namespace

    bool isDisplayLive (const juce::Component& display)
    {
        // isEnabled also takes the parents into account, so a disabled container stops its display
        // too.
        return FrameMultiTimer::isShowingCached (display) && display.isEnabled();
    }

    void fitPathInto (juce::Path& path, juce::Rectangle<float> box)
    {
        const auto bounds = path.getBounds();
        if (bounds.getWidth() <= 0.0f || bounds.getHeight() <= 0.0f)
            return;

        // Moves the bounds to the origin, scales, then moves to the box: with bounds at x 10,
        // width 10, and a box at x 1, width 50, x 20 becomes 10, then 50, then 51.
        path.applyTransform (juce::AffineTransform::translation (-bounds.getX(), -bounds.getY())
                                 .scaled (box.getWidth() / bounds.getWidth(), box.getHeight() / bounds.getHeight())
                                 .translated (box.getX(), box.getY()));
    }

    //==============================================================================
    float lofiSineShape (float x)
    {
        return 1.0f - (0.5f * std::sin (6.2831855f * x) + 0.5f);
    }

    void initialiseLofiSineTable (juce::dsp::LookupTableTransform<float>& table)
    {
        table.initialise ([] (float x) { return lofiSineShape (x); }, 0.0f, 1.0f, 128);
    }

    int lofiHoldStep (int sampleRate)
    {
        // The square makes the step fall quickly with the rate: 22050 Hz gives 127 * 0.25 + 1 =
        // 32.75, cut to 32, so a value lasts four points.
        return (int) (127.0f * std::pow ((float) sampleRate * 2.2675737e-5f, 2.0f) + 1.0f);
    }

    float lofiLevelSteps (int levels)
    {
        return (float) juce::jmax (levels, 2) / 2.0f;
    }

    juce::Path lofiDisplayCurve (const LofiDisplayInput& in)
    {
        jassert (in.sineTable != nullptr);

        const auto h = (float) juce::jmax (in.height - 2, 0);
        const auto w = (float) juce::jmax (in.width - 2, 0);
        const auto pad = juce::jmax (0.1f * h, 1.0f);
        const auto top = 1.0f + pad;
        const auto hh = juce::jmax (h - 2.0f * pad, 0.0f);
        const auto step = 1.0f / (float) juce::jmax (in.pointCount - 1, 1);

        juce::Path curve;
        curve.startNewSubPath (1.0f, 0.5f * h + 1.0f);

        const auto steps = lofiLevelSteps (in.levels);
        const auto holdStep = lofiHoldStep (in.sampleRate);
        auto countdown = 0;
        auto held = 0.0f;

        for (int k = 1; k <= in.pointCount; ++k)
        {
            // The first pass goes below zero and so takes a value at once. The remainder stays in
            // the countdown, which keeps the average spacing right when 128 is no multiple of the
            // step.
            countdown -= holdStep;
            const auto x = (float) k * step;
            if (countdown <= 0)
            {
                // Reads the cycle backwards. The last x lies just above 1, and the table's call
                // operator limits the input to its range. With L = 2 a value of 0.7 becomes floor
                // (1.4) / 2 = 0.5.
                held = std::floor ((*in.sineTable) (1.0f - x) * steps) * (1.0f / steps);
                countdown += 128;
            }
            curve.lineTo (w * x + 1.0f, h * held);
        }

        if (w > 0.0f)
            fitPathInto (curve, { 1.0f, top, w, hh });

        return curve;
    }

    juce::Path lofiDisplayPath (const LofiDisplayInput& in)
    {
        return stroked (lofiDisplayCurve (in), in.strokeThickness);
    }

    //==============================================================================
    float foldShape (float x)
    {
        // Position within the period of 4 around the nearest multiple of 4,
        // then the two falling flanks beyond +-1.
        const auto m = x - 4.0f * std::round (0.25f * x);
        if (std::abs (m) <= 1.0f)
            return m;
        return (m > 0.0f ? 2.0f : -2.0f) - m;
    }

    void initialiseFoldTable (juce::dsp::LookupTableTransform<float>& table)
    {
        // The largest gain in foldDisplayCurve is 7.1 + 0.9 = 8, just inside this range.
        table.initialise ([] (float x) { return foldShape (x); }, -8.1f, 8.1f, 128);
    }

    juce::Rectangle<float> foldTargetBox (juce::Rectangle<float> d)
    {
        const auto inset = -0.11f * d.getHeight();
        return { d.getX() + 1.0f, d.getY() - inset, juce::jmax (d.getWidth() - 2.0f, 0.0f),
                 juce::jmax (2.0f * inset + d.getHeight(), 0.0f) };
    }

    float foldStrokeThickness (float targetHeight)
    {
        return juce::jlimit (1.0f, 3.0f, 0.03f * targetHeight);
    }

    juce::Path foldDisplayCurve (const FoldDisplayInput& in)
    {
        jassert (in.foldTable != nullptr);

        const auto gain = -(7.1f * in.drive + 0.9f);
        juce::Path curve;
        auto b = 0.0f;

        for (int k = 0; k < 128; ++k)
        {
            // Runs from -3 to 3, inside the -pi to pi where the sine approximation holds.
            const auto e = (b - 0.5f) * 6.0f;
            const auto s = juce::dsp::FastMathApproximations::sin (e);
            const auto v = (*in.foldTable) (gain * s);
            const juce::Point<float> point (e * in.display.getWidth() + in.display.getX(), v * in.display.getHeight());

            if (k == 0)
                curve.startNewSubPath (point);
            else
                curve.lineTo (point);

            // 1 / 127, so that the last of the 128 points lands on 1.
            b += 0.007874016f;
        }

        return curve;
    }

    juce::Path foldDisplayPath (const FoldDisplayInput& in)
    {
        auto curve = foldDisplayCurve (in);
        const auto box = foldTargetBox (in.display);
        fitPathInto (curve, box);
        // Stroked after the fit, since scaling an outline would distort its thickness.
        return stroked (curve, foldStrokeThickness (box.getHeight()));
    }
} // namespace FxDisplayPaths
