/*
 * Builds the clipper panel and draws its static transfer curve. The selected mode picks the
 * formula in transfer, curvePath samples and strokes it, and updateCurvePath gives the outline to
 * the plate. The shape depends on no live data, so no timer is needed.
 */
#include "gui/fxpanels/drives/FX_ClipperPnl.h"

#include "gui/fxpanels/FxDisplayPaths.h"
#include "gui/fxpanels/FxUnitValueTexts.h"

#include <juce_dsp/juce_dsp.h>

namespace ClipperCurves
{
    float transfer (int mode, float x)
    {
        switch (mode)
        {
        case 1:
            return x / std::sqrt (x * x + 1.0f);
        case 2:
            // At x = 1 the cubic gives 1 - 0.333333, about 0.6666667, so it meets its flat limits
            // without a step.
            if (x >= 1.0f)
                return 0.6666667f;
            if (x <= -1.0f)
                return -0.6666667f;
            return x - 0.333333f * x * x * x;
        case 3:
            // The factor is a quarter of pi: the output peaks at x = 2 and falls back to about
            // 0.71 at x = 3, so this mode's curve bends down again near its ends.
            return juce::dsp::FastMathApproximations::sin (0.7853982f * x);
        default:
            return juce::jlimit (-1.0f, 1.0f, x);
        }
    }

    juce::Path curvePath (int mode, juce::Rectangle<float> area)
    {
        const auto w = juce::jmax (area.getWidth() - 2.0f, 0.0f);
        if (w <= 0.0f)
            return {};

        const auto margin = 0.11f * area.getHeight();
        const auto h = juce::jmax (area.getHeight() - 2.0f * margin, 0.0f);

        juce::Path curve;
        for (int i = 0; i < 1024; ++i)
        {
            // Sample 0 gives -3, sample 512 gives 0 and sample 1023 about 2.99. The height is
            // negated below because y grows downwards on screen.
            const auto x = ((float) i / 1024.0f - 0.5f) * 2.0f * 3.0f;
            const juce::Point<float> point (area.getX() + area.getWidth() * x, -area.getHeight() * transfer (mode, x));
            if (i == 0)
                curve.startNewSubPath (point);
            else
                curve.lineTo (point);
        }

        // The stretch drops the absolute level: the cubic's limit of 0.667 is drawn as high as the
        // hard mode's 1.
        FxDisplayPaths::fitPathInto (curve, { area.getX() + 1.0f, area.getY() + margin, w, h });

        juce::Path outline;
        juce::PathStrokeType (juce::jlimit (1.0f, 3.0f, 0.03f * h), juce::PathStrokeType::mitered,
                              juce::PathStrokeType::butt)
            .createStrokedPath (outline, curve);
        return outline;
    }
} // namespace ClipperCurves

FX_ClipperPnl::FX_ClipperPnl (int type, FxDataHandler& data)
    : CurvePlatePanel (type, data, {})
{
    using namespace FxValueTexts;

    addKnobCells ({ { "c", "Drive", "Sets the drive level", 0.0f, driveDbText },
                    { "d", "Gain", "Sets the output gain", 0.5f, outputGainText, true },
                    { "e", "Mix", "Adjusts the mix balance", 1.0f, percentText } },
                  0.82f);
    addCutoffRows ("f0", "g0");
    // The row must be in the list before setUpDriveControls, which sets up every row.
    controls.push_back (FxControls::modeRow (modeRow, "h0"));
    setUpDriveControls (0.61f);

    modeRow.onModeApplied = [this] { updateCurvePath(); };
}

FX_ClipperPnl::~FX_ClipperPnl() = default;

void FX_ClipperPnl::layoutBody (const Frame& frame)
{
    modeRow.setBounds (frame.modeRow);
    CurvePlatePanel::layoutBody (frame);
}

void FX_ClipperPnl::updateCurvePath()
{
    // A disabled or too narrow plate keeps the path it already has.
    if (curveArea.getWidth() <= 2.0f || ! isEnabled())
        return;

    setCurvePath (ClipperCurves::curvePath (modeRow.getSelectedIndex(), curveArea));
}
