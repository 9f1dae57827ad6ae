/*
 * Draws one LFO cycle from the owner panel's control settings and moves a dot along it from the
 * phase in the model. computeCurve turns the settings into 128 heights, updateWavePath stores and
 * draws them, and makeMarkerPath looks the dot's height up in the stored values. The curve is
 * redrawn on resize, on activation and when the one-shot redraw timer fires, while poll moves the
 * dot.
 */
#include "gui/modpanels/LfoWaveDispPanel.h"

#include "gui/modpanels/Mod_LfoPanel.h"
#include "gui/widgets/DotPath.h"
#include "model/ModDataHandler.h"

#include <cmath>

// The saturation table holds tanh (1.5x) divided by tanh (1.5), so -1, 0 and 1 map to themselves
// and only the values between them are bent.
LfoWaveDispPanel::LfoWaveDispPanel (Mod_LfoPanel& ownerPanel, ModDataHandler* modelToUse, int index)
    : ModDisplayBase (pollIntervalMs)
    , saturation ([] (float x) { return std::tanh (1.5f * x) / std::tanh (1.5f); }, -1.0f, 1.0f, numPoints)
    , owner (ownerPanel)
    , model (modelToUse)
    , unitIndex (index)
    , curveColour (theme->getColour (25))
    , frameColour (theme->getColour (7))
{
    // Children added later are drawn on top, which puts the dot over the curve and the curve over
    // the centre line.
    for (auto* shape : std::initializer_list<juce::Component*>{ &frame, &centreLine, &curve, &marker })
    {
        shape->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*shape);
    }

    marker.setFill (juce::Colour (0xffc0c0c0));
    curve.setFill (frameColour);
}

LfoWaveDispPanel::~LfoWaveDispPanel()
{
    stopTimer (redrawTimer);
}

LfoWaveDispPanel::Curve LfoWaveDispPanel::computeCurve (const LfoCurveSettings& s, const LfoDisplayCurveSet& curves,
                                                        const juce::dsp::LookupTableTransform<float>& saturation)
{
    const auto& table = curves.tables[(size_t) juce::jlimit (0, LfoDisplayShapes::numShapes - 1, s.waveform)];
    const auto e = (s.offset - 0.5f) * 2.0f;
    // Level scales towards 0, so a bipolar curve is lifted to stay centred: at level 0.5, t is
    // 0.25 and the heights 0..1 become 0.25..0.75.
    const auto t = s.bipolar ? (1.0f - s.level) * 0.5f : 0.0f;

    Curve values{};
    auto o = 0.0f;

    for (auto& value : values)
    {
        // The step is close to 1/127, so the 128 points span a full cycle; the clamp catches
        // rounding in the running sum.
        o = juce::jmin (o, 1.0f);
        auto b = table.processSample (std::fmod (s.phase + o, 1.0f));

        // The order matters: 0.25 inverted and then squared gives 0.5625, squared and then
        // inverted it would give 0.9375.
        if (s.invert)
            b = 1.0f - b;
        if (s.square)
            b = b * b;
        if (s.saturate)
            b = saturation.processSample (b);

        // Offset is added before level scales. With b = 0.4, offset 0.75 and level 0.5 the height
        // is (0.4 + 0.5) * 0.5 = 0.45, or 0.7 when bipolar.
        value = juce::jlimit (0.0f, 1.0f, (b + e) * s.level + t);
        o += 0.007874f;
    }

    return values;
}

void LfoWaveDispPanel::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto c = w - juce::jmin (w, 2.0f);
    const auto frameW = juce::jmax (c - 2.0f, 0.0f), frameH = juce::jmax (h - 2.0f, 0.0f);

    framePath = ModDisplayBase::framePath (c, h);
    plot = plotArea (c, h);
    markerRadius = juce::jlimit (1.0f, 20.0f, plot.getHeight() * 0.1f);
    curve.setStrokeThickness (1.5f);

    centreLinePath.clear();
    centreLinePath.addRectangle (1.0f, 1.0f + frameH / 2.0f - 0.5f, frameW, 1.0f);

    // Both calls read what was set above: rebuildFrame the two stored paths, updateWavePath the
    // plot area.
    rebuildFrame();
    updateWavePath();
}

void LfoWaveDispPanel::rebuildFrame()
{
    if (framePath.isEmpty())
        return;

    frame.setFill (frameColour);
    frame.setPath (framePath);

    lastBipolar = model != nullptr && model->lfoUnits.at ((size_t) unitIndex).bipolar.get();
    centreLine.setFill (juce::Colour (0xff707070));
    centreLine.setPath (lastBipolar ? centreLinePath : juce::Path());
}

void LfoWaveDispPanel::updateWavePath()
{
    juce::Path path;

    if (plot.getWidth() > 0.0f && isEnabled())
    {
        curveValues = computeCurve (owner.getCurveSettings(), *curveSet, saturation);

        for (int i = 0; i < numPoints; ++i)
        {
            // The same step as in computeCurve, so each height lands at the position it was
            // computed for.
            const auto o = juce::jmin ((float) i * 0.007874f, 1.0f);
            const juce::Point<float> point (plot.getX() + plot.getWidth() * o,
                                            plot.getY() + plot.getHeight() * (1.0f - curveValues[(size_t) i]));
            if (i == 0)
                path.startNewSubPath (point);
            else
                path.lineTo (point);
        }

        path = strokedOutline (path, 1.0f);
    }

    curve.setStrokeFill (curveColour.brighter (0.1f));
    curve.setPath (path);
}

juce::Path LfoWaveDispPanel::makeMarkerPath() const
{
    // Phase 0.5 picks point 64; phase 1.0 would give 128 and is held at 127.
    const auto j = juce::jlimit (0, numPoints - 1, (int) (lastPhase * (float) numPoints));
    const auto cx = plot.getX() + plot.getWidth() * lastPhase;
    const auto cy = plot.getY() + plot.getHeight() * (1.0f - curveValues[(size_t) j]);

    // A sub-path of its own: joined to nothing, the circle would be drawn
    // with a line from the display's corner.
    return makeDotPath ({ cx, cy }, markerRadius);
}

void LfoWaveDispPanel::poll()
{
    if (model == nullptr)
        return;

    // Each field is read on its own: the engine writes the phase on the
    // audio thread while the message thread writes the flag.
    const auto& record = model->lfoUnits.at ((size_t) unitIndex);
    const auto phase = record.displayPhase.get();

    if (phase == lastPhase)
        return;

    // Stored before makeMarkerPath runs, since that reads lastPhase. A negative phase shows no
    // dot.
    lastPhase = phase;

    if (record.bipolar.get() != lastBipolar)
        rebuildFrame();

    marker.setPath (phase >= 0.0f ? makeMarkerPath() : juce::Path());
}

void LfoWaveDispPanel::activeStateChanged (bool)
{
    curve.setVisible (isActive());
    marker.setVisible (isActive());

    // updateWavePath leaves an empty path while the display is disabled, so the curve has to be
    // built again here.
    if (isActive())
        updateWavePath();
}

void LfoWaveDispPanel::otherTimerCallback (int timerId)
{
    if (timerId != redrawTimer)
        return;

    // Stopping the timer makes it fire once for each scheduled redraw.
    stopTimer (redrawTimer);
    updateWavePath();
}
