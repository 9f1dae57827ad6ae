/*
 * Shows a filter's magnitude response as a curve, with a handle that can be dragged to change the
 * filter. A slow watch timer runs a poll and a recompute timer only while the panel is showing and
 * enabled. The poll takes published coefficients and the handle position from the model and sets a
 * pending flag, and the recompute then redraws. A drag goes the other way, to the knobs of a
 * parent component. It never moves the handle itself, which follows once the changed values come
 * back through the poll.
 */
#include "gui/widgets/FxFilterDispPanel.h"

#include "engine/effects/filtereq/NqBiquadEngine.h"
#include "engine/effects/delays/NqFilterDlEngine.h"
#include "engine/effects/filtereq/NqLadderEngine.h"
#include "model/FxDataHandler.h"

#include <cmath>

namespace
{
    // The curve is worked out at this fixed rate, whatever rate the host runs at. Half of it,
    // 22050 Hz, has to stay above the highest frequency plotted, 22000 Hz.
    constexpr double displayRate = 44100.0;

    juce::PathStrokeType strokeOf (float width)
    {
        return { width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt };
    }
} // namespace

FxFilterDispPanel::FxFilterDispPanel (int kind, FxDataHandler& data)
    : FrameMultiTimer (this)
    , displayKind (juce::jlimit (0, 2, kind))
    , fxData (data)
{
    // Table of the logarithmic frequency axis: 0 gives 20 Hz, 1 gives 22000 Hz, and the middle,
    // 0.5, gives their geometric mean, about 663 Hz.
    frequencyMap.initialise ([] (float x)
                             { return std::exp (std::log (20.0f) + (std::log (22000.0f) - std::log (20.0f)) * x); },
                             0.0f, 1.0f, 256);
    frequencies.resize ((size_t) pointCount);
    magnitudes.resize ((size_t) pointCount);
    coefficients = new juce::dsp::IIR::Coefficients<float>();

    zeroLine.setFill (juce::Colour (0xff555555));
    curve.setFill (theme->lightForeground.brighter (1.9f));
    handle.setFill (juce::Colour (0xfffaca55));
    for (auto* d : { &zeroLine, &curve, &handle })
    {
        addAndMakeVisible (d);
        // Lets the mouse through to the panel, which does the hit test on the handle itself.
        d->setInterceptsMouseClicks (false, false);
    }

    // Served always, not whileShowing, because this timer must also run while the panel is hidden
    // in order to stop the other two.
    startTimer (watchTimer, 600);
}

FxFilterDispPanel::~FxFilterDispPanel()
{
    const juce::ScopedLock sl (lock);
    cancelPendingUpdate();
    for (int id : { pollTimer, recomputeTimer, watchTimer })
        stopTimer (id);
}

//==============================================================================
void FxFilterDispPanel::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    if (displayKind != filterDelayDisplay)
    {
        juce::Path line;
        line.addRectangle (0.0f, 0.5f * h - 0.5f, w, 1.0f);
        zeroLine.setPath (line);
    }

    // One fortieth of the height, held between 1 and 2 pixels: a height of 60 gives 1.5, and from
    // 80 up it stays at 2.
    strokeWidth = 0.025f * h < 1.0f ? 1.0f : std::min (2.0f, 0.025f * h);
    handleSize = 0.15f * h;
    handleRect = { 0.0f, 0.0f, handleSize, handleSize };

    // The curve and handle follow the new size at the next recompute.
    coefficientsPending = true;
}

void FxFilterDispPanel::enablementChanged()
{
    const auto enabled = isEnabled();
    curve.setVisible (enabled);
    handle.setVisible (enabled);
}

void FxFilterDispPanel::timerCallback (int timerId)
{
    switch (timerId)
    {
    case watchTimer:
        if (FrameMultiTimer::isShowingCached (*this) && isEnabled())
        {
            // Starting a running timer would restart its period, so only stopped ones are started.
            for (int id : { pollTimer, recomputeTimer })
                if (! isTimerRunning (id))
                    startTimer (id, 55);
        }
        else
        {
            for (int id : { pollTimer, recomputeTimer })
                stopTimer (id);
        }
        break;

    case pollTimer:
        pollPublishedValues();
        break;

    case recomputeTimer:
        // Scrolled out of its rack's view, the curve waits until it is back.
        if (coefficientsPending && FrameMultiTimer::isInView (*this))
        {
            coefficientsPending = false;
            recompute();
        }
        break;

    default:
        break;
    }
}

// Returns false, leaving the last curve and handle as they are, when the engine has no
// coefficients to hand over. Otherwise it stores them with the handle position, both from 0 to 1,
// and leaves the drawing to the recompute timer.
bool FxFilterDispPanel::pollPublishedValues()
{
    std::array<float, 6> raw{};

    switch (displayKind)
    {
    case biquadDisplay:
    {
        auto& record = fxData.biquadParams;
        if (! NqBiquadEngine::takeDisplayCoefficients (record, raw))
            return false;
        const auto& shown = record.display.read();
        // The vertical axis changes its meaning with the type. handleAsyncUpdate picks the knob by
        // the same limit of 3, so the two must change together.
        handlePosition = { shown.cutoff, shown.type > 3 ? shown.gainPosition : shown.q };
        break;
    }
    case ladderDisplay:
    {
        auto& record = fxData.ladderParams;
        if (! NqLadderEngine::takeDisplayCoefficients (record, raw))
            return false;
        const auto& shown = record.display.read();
        handlePosition = { shown.cutoff, shown.resonance };
        break;
    }
    default:
    {
        auto& record = fxData.filterDlParams;
        if (! NqFilterDlEngine::takeDisplayCoefficients (record, raw))
            return false;
        const auto& shown = record.display.read();
        handlePosition = { shown.frequency, shown.width };
        break;
    }
    }

    coefficientValues = raw;
    coefficientsPending = true;
    return true;
}

void FxFilterDispPanel::recompute()
{
    const juce::ScopedLock sl (lock);

    const auto w = std::max ((float) getWidth() - 2.0f, 0.0f);
    const auto h = std::max ((float) getHeight() - 2.0f, 0.0f);

    for (int i = 0; i < pointCount; ++i)
        frequencies[(size_t) i] = (double) frequencyMap ((float) i * pointStep);

    const auto& c = coefficientValues;
    // JUCE takes these as b0, b1, b2, a0, a1, a2, so the engines must fill the array in that
    // order.
    coefficients = new juce::dsp::IIR::Coefficients<float> (c[0], c[1], c[2], c[3], c[4], c[5]);
    coefficients->getMagnitudeForFrequencyArray (frequencies.data(), magnitudes.data(), (size_t) pointCount,
                                                 displayRate);

    // With 0.58332 a level of 0 dB falls on the zero line: o is 1.0, and (1 - 0.58332) * 1.2 is
    // 0.5 of the height. With 0.75 it sits higher, at 0.3, and no zero line is drawn.
    const auto k = displayKind == filterDelayDisplay ? 0.75f : 0.58332f;
    juce::Path line;
    float x = 0.0f;
    for (int i = 0; i < pointCount; ++i)
    {
        // An infinite magnitude becomes 23.9 and is drawn at the upper limit. NaN, and anything
        // under 0.063096 (-24 dB), stays at the floor, so log10 never sees zero.
        const auto m = std::min (magnitudes[(size_t) i], 23.9);
        auto level = -24.0f;
        if (std::isfinite (m) && m >= 0.063096)
            level = std::max (20.0f * (float) std::log10 (m), -24.0f);

        // The floor of -24 dB gives 0.1, which lands below the panel's bottom edge; the cap of
        // 1.69 is reached at about 18.4 dB.
        const auto o = std::min ((level + 24.0f) * 1.8f / 48.0f + 0.1f, 1.69f);
        const juce::Point<float> p (x * w, (1.0f - o * k) * 1.2f * h);
        if (i == 0)
            line.startNewSubPath (p);
        else
            line.lineTo (p);
        x += pointStep;
    }

    // The drawable fills its path, so it gets the outline of the stroke; the bare line would be
    // filled as an area.
    juce::Path outline;
    strokeOf (strokeWidth).createStrokedPath (outline, line);
    curve.setPath (outline);

    updateHandle();
}

void FxFilterDispPanel::updateHandle()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    if (w <= 0.0f || h <= 0.0f || handleSize <= 0.0f)
        return;

    const auto u = juce::jlimit (0.0f, 1.0f, handlePosition.x);
    const auto v = juce::jlimit (0.0f, 1.0f, handlePosition.y);
    // Kept whole inside the panel: in one of 200 by 100 with a handle of 15, position (1, 1)
    // centres on the corner (200, 0) and is moved to x 185, y 0.
    handleRect = juce::Rectangle<float> (handleSize, handleSize)
                     .withCentre ({ u * w, (1.0f - v) * h })
                     .constrainedWithin (getLocalBounds().toFloat());

    juce::Path disc;
    disc.addEllipse (handleRect);
    // A ring at rest, a full disc while hovered or pressed.
    if (! handleHovered && ! isMouseButtonDown())
    {
        juce::Path ring;
        strokeOf (strokeWidth).createStrokedPath (ring, disc);
        handle.setPath (ring);
    }
    else
    {
        handle.setPath (disc);
    }
}

//==============================================================================
void FxFilterDispPanel::mouseMove (const juce::MouseEvent& event)
{
    const auto p = event.getPosition().toFloat();
    const auto hovered = handleRect.contains (p);
    if (hovered != handleHovered)
    {
        handleHovered = hovered;
        updateHandle();
    }
}

void FxFilterDispPanel::mouseExit (const juce::MouseEvent&)
{
    handleHovered = false;
    updateHandle();
}

void FxFilterDispPanel::mouseDown (const juce::MouseEvent& event)
{
    mousePosition = event.position;
    // Several moves before the message loop gets round to the update collapse into one, which uses
    // the latest position.
    triggerAsyncUpdate();
}

void FxFilterDispPanel::mouseDrag (const juce::MouseEvent& event)
{
    mousePosition = event.position;
    triggerAsyncUpdate();
}

void FxFilterDispPanel::mouseUp (const juce::MouseEvent&)
{
    updateHandle();
}

void FxFilterDispPanel::handleAsyncUpdate()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    if (w <= 0.0f || h <= 0.0f)
        return;

    auto* dispOwner = findParentComponentOfClass<FxFilterDispOwner>();
    if (dispOwner == nullptr)
        return;

    // Positions outside the panel are held at its edges, and y is turned over so that up is more:
    // (50, 25) in a panel of 200 by 100 gives 0.25 and 0.75.
    const auto xn = juce::jlimit (0.0f, 1.0f, mousePosition.x / w);
    const auto yn = 1.0f - juce::jlimit (0.0f, 1.0f, mousePosition.y / h);

    const auto secondRole = displayKind != filterDelayDisplay && dispOwner->getDisplayFilterMode() > 3
                                ? FxFilterDispOwner::thirdKnob
                                : FxFilterDispOwner::secondKnob;

    // Sent synchronously, so the knob's listeners have run before the second knob is set. A knob
    // the owner does not have is passed over.
    if (auto* knob = dispOwner->getDisplayKnob (FxFilterDispOwner::cutoffKnob))
        knob->setValue (xn, juce::sendNotificationSync);
    if (auto* knob = dispOwner->getDisplayKnob (secondRole))
        knob->setValue (yn, juce::sendNotificationSync);
}
