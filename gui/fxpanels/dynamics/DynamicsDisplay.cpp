/*
 * Turns threshold, ratio and polled levels into the plot of a compressor or a gate. Static
 * functions compute geometry, slope, curve and meter shapes from plain numbers, and the component
 * hands the results to its LivePath children. Control takes two routes: setCurve rebuilds curve
 * and crosshair at once, while poll folds new levels into the stored state and raises
 * redrawWanted, which the redraw timer later turns into dot and bar. Everything drawn depends on
 * geometry, and resized rebuilds only the grid, so a new size has to be followed by another
 * setCurve.
 */
#include "gui/fxpanels/dynamics/DynamicsDisplay.h"

#include "gui/editor/racks/NqRackUnitPanelBase.h"
#include "gui/fxpanels/FxDisplayPaths.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float thin = 0.5f;

    // The dB span of the plot's axes, from -60 dB up.
    float spanOf (DynamicsDisplay::Kind kind)
    {
        // The compressor's axis ends at +6 dB, so 0 dB sits at 60/66 = 0.909 of the plot; the
        // gate's ends at 0 dB, position 1.
        return kind == DynamicsDisplay::Kind::compressor ? 66.0f : 60.0f;
    }

    float plotPosition (DynamicsDisplay::Kind kind, float level)
    {
        // The floor of 0.001 is -60 dB: silence lands on position 0 and the logarithm never sees
        // zero. A level of 0.5, about -6 dB, gives 54/66 = 0.82 for the compressor and 0.90 for
        // the gate.
        const auto db = std::max (20.0f * std::log10 (std::max (level, 0.001f)), -100.0f);
        return (db + 60.0f) / spanOf (kind);
    }
} // namespace

DynamicsDisplay::Geometry DynamicsDisplay::computeGeometry (float W, float H)
{
    Geometry g;
    g.lineThickness = juce::jlimit (1.0f, 4.0f, 0.015f * H);
    const auto inset = 0.07f * H;
    auto R = juce::Rectangle<float> (inset, inset, std::max (W - 0.14f * H, 0.0f), std::max (H - 0.14f * H, 0.0f));
    // Taken from the full width, before the next step cuts a tenth off for the meter strip. For
    // 300 x 200 the inset is 14, the width 272, the dot 16.3 and the plot 244.8 wide.
    g.dotSize = std::max (0.06f * R.getWidth(), 0.0f);
    R.setWidth (R.getWidth() - 0.1f * R.getWidth());
    g.plot = R;

    const auto e = R.getRight();
    // The strip runs from the plot's right edge to one pixel before the component's; the limits
    // keep its width from going negative in tiny sizes.
    const juce::Rectangle<float> strip (std::min (W - 1.0f, e), R.getY(), std::max (W - 1.0f - e, 0.0f), R.getHeight());
    const auto side = std::max (0.25f * strip.getWidth(), 2.0f);
    g.frame = { strip.getX() + side, strip.getY(), std::max (strip.getWidth() - 2.0f * side, 0.0f), strip.getHeight() };
    const auto top = 0.12f * g.frame.getHeight();
    g.bar = { g.frame.getX(), g.frame.getY() + top, g.frame.getWidth(), std::max (g.frame.getHeight() - top, 0.0f) };
    return g;
}

DynamicsDisplay::MeterState DynamicsDisplay::nextMeterState (Kind kind, MeterState s, const float* values, int n,
                                                             float reduction)
{
    auto b = s.peak;
    if (n > 0)
    {
        // Without new levels this block is skipped and the peak stays. The gate takes the newest
        // maximum directly, raised by 1 %, with no decay.
        b = *std::max_element (values, values + n);
        if (kind == Kind::gate)
            b *= 1.01f;
        else if (s.peak > b)
            b = 0.1f * b + 0.9f * s.peak; // a falling peak decays, a rising one is taken at once
        // Ends the decay, which would otherwise creep towards zero for a long time. From a peak of
        // 1 with silent input, 0.9 per poll gets here after about 94 polls.
        if (b < 0.00005f)
            b = 0.0f;
    }
    // Averages old and new on each poll, even without levels: from 0 towards a steady 0.8 it goes
    // 0.4, 0.6, 0.7.
    return { b, (reduction + s.reduction) * 0.5f };
}

float DynamicsDisplay::slopeFor (Kind kind, float ratio)
{
    if (kind == Kind::compressor)
    {
        // Exponential knob law from 0 to 1, finer at the low end. Knob 0.5 gives c = 0.183, a
        // ratio of 2.65 and a slope of 0.38; knob 1 gives 0.1.
        const auto c = (std::exp (ratio * std::log (20.0f)) - 1.0f) / 19.0f;
        return 1.0f / std::max (9.0f * c + 1.0f, 1.0f);
    }
    // Linear for the gate: knob 0.5 gives 5.5 and a slope of 0.18. Close to the top the slope
    // becomes practically zero, which draws a vertical drop.
    const auto k = std::max (9.0f * ratio + 1.0f, 1.0f);
    return k > 9.9f ? 0.00000001f : 1.0f / k;
}

juce::Path DynamicsDisplay::curvePath (Kind kind, const Geometry& g, float t, float slope)
{
    const auto& R = g.plot;
    const auto lw = g.lineThickness;
    const auto x0 = t * R.getWidth() + R.getX() - lw / 2.0f;
    const auto y0 = (1.0f - t) * R.getHeight() + R.getY();

    juce::Path p;
    if (kind == Kind::compressor)
    {
        p.addLineSegment ({ R.getX(), R.getBottom(), x0, y0 }, lw);
        // The slope is output rise per input rise here. With t = 0.5 and slope 0.25 the right end
        // reaches level 0.625, which is 37.5 % down from the top.
        const auto yEnd = std::max (1.0f - ((1.0f - t) * slope + t), 0.0f) * R.getHeight() + R.getY();
        p.addLineSegment ({ x0, y0, R.getRight() - lw / 2.0f, yEnd }, lw);
    }
    else
    {
        p.addLineSegment ({ R.getRight(), R.getY(), x0, y0 }, lw);
        // For the gate the slope is horizontal travel per height: with t = 0.5 and slope 0.2 the
        // line meets the bottom 0.1 plot widths left of the threshold.
        p.addLineSegment ({ x0, y0, x0 - slope * t * R.getWidth(), R.getBottom() }, lw);
    }
    return p;
}

juce::Path DynamicsDisplay::thresholdCrosshair (const Geometry& g, float x0, float y0)
{
    const auto& R = g.plot;
    // At least one pixel, so the dash pattern still advances along the line when the plot has no
    // height.
    const auto q = std::max (0.05f * R.getHeight(), 1.0f);
    const float dashes[] = { q, q };
    const juce::PathStrokeType stroke (thin, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    juce::Path result;
    for (const auto& line :
         { juce::Line<float> (x0, R.getY(), x0, R.getBottom()), juce::Line<float> (R.getX(), y0, R.getRight(), y0) })
    {
        juce::Path source, dashed;
        source.startNewSubPath (line.getStart());
        source.lineTo (line.getEnd());
        stroke.createDashedStroke (dashed, source, dashes, 2);
        result.addPath (dashed);
    }
    return result;
}

DynamicsDisplay::MeterShapes DynamicsDisplay::meterShapes (Kind kind, const Geometry& g, float tp, float slope,
                                                           MeterState s)
{
    MeterShapes shapes;
    const auto& R = g.plot;
    const auto p = plotPosition (kind, s.peak);
    const auto d = g.dotSize;

    if (p > 0.0f)
    {
        if (kind == Kind::compressor)
        {
            // Keeps the dot on the drawn curve. With threshold 0.5, slope 0.25 and p = 0.8 the
            // output level is 0.575, so yn is 0.425.
            const auto yn = p > tp ? 1.0f - ((p - tp) * slope + tp) : 1.0f - p;
            shapes.dot = { p * R.getWidth() + R.getX() - d / 2.0f, yn * R.getHeight() + R.getY() - d / 2.0f, d, d };
        }
        else
        {
            // The gate reads its curve the other way round: the level sets the height and x is
            // solved from it. With tp = 0.5, slope 0.2 and p = 0.4, x lies at 0.48 of the width.
            const auto y = (1.0f - p) * R.getHeight() + R.getY();
            const auto x = p >= tp ? p * R.getWidth() + R.getX()
                                   : (tp * R.getWidth() + R.getX()) - slope * (tp - p) * R.getWidth();
            shapes.dot = { x - d / 2.0f, y - d / 2.0f, d, d };
        }
    }

    if (s.reduction > 0.00001f)
    {
        // The gate's bar hangs from the top of the frame, the compressor's
        // from 12 % below it.
        const auto& area = kind == Kind::compressor ? g.bar : g.frame;
        shapes.bar = { area.getX(), area.getY(), area.getWidth(), std::max (s.reduction * area.getHeight(), 0.0f) };
    }
    return shapes;
}

//==============================================================================
DynamicsDisplay::DynamicsDisplay (Kind k, NqRackUnitPanelBase& ownerPanel, DynamicsMeter& m)
    : FrameMultiTimer (this)
    , kind (k)
    , owner (ownerPanel)
    , meter (m)
{
    const std::pair<LivePath*, juce::uint32> children[] = {
        { &grid, 0xff505050 },      { &curve, 0xffd0d0d0 }, { &bar, 0xffa0a0a0 },
        { &crosshair, 0xffcccccc }, { &dot, 0xffffffff },
    };
    // Children are added in array order, which is also their stacking order, so the dot ends up on
    // top.
    for (const auto& [child, colour] : children)
    {
        child->setFill (juce::FillType (juce::Colour (colour)));
        child->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (child);
    }

    startTimer (firstRedrawTimer, firstRedrawMs);
    startTimer (watchTimer, watchMs);
    updatePolling();
}

DynamicsDisplay::~DynamicsDisplay()
{
    for (auto id : { redrawSoonTimer, pollTimer, redrawTimer, firstRedrawTimer, watchTimer })
        stopTimer (id);
}

void DynamicsDisplay::setCurve (float knobThreshold, float knobRatio)
{
    // A value that is not finite keeps the curve as it is: a dashed line
    // through a NaN position has no end. Finite values are the knobs' 0..1.
    if (! std::isfinite (knobThreshold) || ! std::isfinite (knobRatio))
        return;

    const auto threshold = juce::jlimit (0.0f, 1.0f, knobThreshold);
    const auto ratio = juce::jlimit (0.0f, 1.0f, knobRatio);

    // Kept for meterShapes, so that the dot is placed on the same curve that is drawn here.
    thresholdPos = threshold;
    slope = slopeFor (kind, ratio);
    const auto& R = geometry.plot;
    const auto x0 = threshold * R.getWidth() + R.getX() - geometry.lineThickness / 2.0f;
    const auto y0 = (1.0f - threshold) * R.getHeight() + R.getY();

    // Both paths are a few segments: built inline on the message thread.
    curve.setPath (curvePath (kind, geometry, threshold, slope));
    crosshair.setPath (thresholdCrosshair (geometry, x0, y0));
}

void DynamicsDisplay::enablementChanged()
{
    // updateMeterPaths does nothing while disabled, so a one-shot redraw brings dot and bar up to
    // date after enabling.
    startTimer (redrawSoonTimer, 10);
    const auto on = isEnabled();
    for (auto* child : { &crosshair, &dot, &bar, &curve })
        child->setVisible (on);
    updatePolling();
}

void DynamicsDisplay::visibilityChanged()
{
    updatePolling();
}

void DynamicsDisplay::parentHierarchyChanged()
{
    updatePolling();
}

void DynamicsDisplay::updatePolling()
{
    // The watch timer also catches what no callback reports (an ancestor
    // hidden, the unit minimised).
    const auto live = FxDisplayPaths::isDisplayLive (*this) && ! owner.isMinimised();
    for (auto timer : { pollTimer, redrawTimer })
    {
        // A timer that already runs is left alone, since this is called again on every watch tick.
        if (! live)
            stopTimer (timer);
        else if (! isTimerRunning (timer))
            startTimer (timer, pollMs);
    }
}

void DynamicsDisplay::resized()
{
    geometry = computeGeometry ((float) getWidth(), (float) getHeight());
    buildGrid();
    startTimer (redrawSoonTimer, 100);
}

void DynamicsDisplay::buildGrid()
{
    const auto& R = geometry.plot;
    juce::Path p;
    for (int i = 1; i <= 7; ++i)
    {
        const auto x = R.getX() + (float) i * R.getWidth() / 8.0f;
        const auto y = R.getY() + (float) i * R.getHeight() / 8.0f;
        p.addLineSegment ({ x, R.getY(), x, R.getBottom() }, thin);
        p.addLineSegment ({ R.getX(), y, R.getRight(), y }, thin);
    }
    p.addRectangle (R.getX(), R.getY(), R.getWidth(), thin);
    p.addRectangle (R.getX(), R.getBottom(), R.getWidth(), thin);
    p.addRectangle (R.getX(), R.getY(), thin, R.getHeight());
    p.addRectangle (R.getRight(), R.getY(), thin, R.getHeight());

    juce::Path frame, outline;
    frame.addRectangle (geometry.frame);
    // The grid child is filled, not stroked, so the frame's outline is turned into a fillable
    // shape first.
    juce::PathStrokeType (thin, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (outline, frame);
    p.addPath (outline);
    grid.setPath (p);
}

void DynamicsDisplay::updateMeterPaths()
{
    if (! isEnabled())
        return;
    const auto shapes = meterShapes (kind, geometry, thresholdPos, slope, stored);
    juce::Path dotPath, barPath;
    if (! shapes.dot.isEmpty())
        dotPath.addEllipse (shapes.dot);
    if (! shapes.bar.isEmpty())
        barPath.addRectangle (shapes.bar);
    // Set even when empty, which removes a dot or bar drawn earlier.
    dot.setPath (dotPath);
    bar.setPath (barPath);
}

void DynamicsDisplay::poll()
{
    const auto n = meter.readLevels (levels.data(), (int) levels.size());
    const auto next = nextMeterState (kind, stored, levels.data(), n, meter.getReduction());
    // A steady state raises no redraw, so the paths are rebuilt only after a change.
    if (! (next == stored))
    {
        stored = next;
        redrawWanted = true;
    }
}

void DynamicsDisplay::timerCallback (int id)
{
    switch (id)
    {
    case redrawSoonTimer:
    case firstRedrawTimer:
        // Both timers are one-shots and stop themselves here.
        stopTimer (id);
        redrawWanted = true;
        break;
    case pollTimer:
        poll();
        break;
    case redrawTimer:
        // Scrolled out of its rack's view, the redraw waits until it is back.
        if (redrawWanted && FrameMultiTimer::isInView (*this))
        {
            redrawWanted = false;
            updateMeterPaths();
        }
        break;
    case watchTimer:
        updatePolling();
        break;
    default:
        break;
    }
}
