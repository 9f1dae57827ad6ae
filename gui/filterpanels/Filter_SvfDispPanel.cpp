/*
 * Draws a filter's response curve and a draggable handle for cutoff and resonance over a separate
 * grid background. One timer polls for new coefficients, taken from the engine or computed from
 * the stored values, and marks the curve dirty; a second redraws it when dirty; a third runs those
 * two while the display is showing and enabled. Mouse input is sent asynchronously to the
 * enclosing Filter_SvfPanel, and the display catches up by polling. The lock guards the dirty flag
 * and is also held while the curve is rebuilt.
 */
#include "gui/filterpanels/Filter_SvfDispPanel.h"
#include "gui/widgets/TiledCachedImage.h"

#include "engine/filters/SvfDisplayResponse.h"
#include "gui/filterpanels/FilterPageStyle.h"
#include "gui/filterpanels/Filter_SvfPanel.h"
#include "gui/filterpanels/ResponseCurveSource.h"
#include "model/FilterEngineData.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
    // The curve's horizontal step: 80 points from the left edge to (almost) the right.
    constexpr float pointStep = 0.0126582f;

    juce::Path stroked (const juce::Path& path, float thickness)
    {
        juce::Path result;
        juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath (result, path, {}, 1.0f);
        return result;
    }

    // A curve point's height for a magnitude, in fractions of the inner height:
    // 0 dB at one half, levels below -24 dB under the bottom edge, above
    // about +18.4 dB on the top edge.
    float levelToHeight (double magnitude)
    {
        // A non-finite magnitude becomes 0 and so lands below the bottom edge, which keeps NaN out
        // of the path. For a magnitude of 2, level is about 6.02, t about 1.226 and the height
        // about 0.342.
        const auto m = std::isfinite (magnitude) ? juce::jmin ((float) magnitude, 23.9f) : 0.0f;
        const auto level = m < 0.063096f ? -24.0f : juce::jmax (-24.0f, juce::jmax (-100.0f, 20.0f * std::log10 (m)));
        const auto t = (level + 24.0f) * 1.8f / 48.0f + 0.1f;
        return (1.0f - juce::jmin (t, 1.69f) * 0.58332f) * 1.2f;
    }
} // namespace

//==============================================================================
SvfDispBgPanel::SvfDispBgPanel (juce::Colour backgroundColour) : background (backgroundColour)
{
    addAndMakeVisible (composite);
    TiledCachedImage::attachTo (composite);
    setOpaque (true);
    TiledCachedImage::attachTo (*this);
}

SvfDispBgPanel::~SvfDispBgPanel() = default;

void SvfDispBgPanel::paint (juce::Graphics& g) { g.fillAll (background); }

void SvfDispBgPanel::rebuildGrid()
{
    // This detaches the old layers without deleting them; they are added again once they have been
    // rebuilt for the new size.
    composite.removeAllChildren();

    const auto w = (float) juce::jmax (0, getWidth() - 2), h = (float) juce::jmax (0, getHeight() - 2);

    FilterPageStyle::buildResponseGrid (layers, w, h, theme->getColour (3).darker (4.0f));

    for (auto& layer : layers)
        composite.addAndMakeVisible (layer);
}

//==============================================================================
Filter_SvfDispPanel::Filter_SvfDispPanel (FilterEngineData& data)
    : FrameMultiTimer (this)
    , iirCoefficients (new juce::dsp::IIR::Coefficients<float>())
    , filterData (data)
{
    shapes[0].setFill (curveColour.brighter (0.3f));
    shapes[1].setFill (handleColour);
    for (auto& shape : shapes)
        addAndMakeVisible (shape);

    // Drawn from the stored values at once, or, for a modulated filter, from
    // the engine's newest hand-over or the last one an earlier display took.
    // The exchange's start-up value was written by no engine and is not used.
    storedValuesMoved();
    // Reads lastStoredValues, which the storedValuesMoved call above has just filled; its result
    // is not needed here.
    takeStoredValues();
    if (takeEngineValues (true))
    {
        const auto& taken = filterData.svfDisplayInputs.read();
        const FilterEngineData::SvfDisplayInputs startUp;
        if (taken.cutoff == startUp.cutoff && taken.reso == startUp.reso && taken.morph == startUp.morph)
            haveEngineCoefficients = false;
    }
    pollValues();

    startTimer (visibilityTimer, visibilityMs);
}

// Cancels a pending mouse update and stops the timers before the members they use are destroyed.
Filter_SvfDispPanel::~Filter_SvfDispPanel()
{
    const juce::ScopedLock sl (lock);
    cancelPendingUpdate();
    for (auto id : { coefficientTimer, redrawTimer, visibilityTimer })
        stopTimer (id);
}

void Filter_SvfDispPanel::requestCurveUpdate()
{
    const juce::ScopedLock sl (lock);
    curveDirty = true;
}

bool Filter_SvfDispPanel::isCurveDirty() const
{
    const juce::ScopedLock sl (lock);
    return curveDirty;
}

// Copies the published coefficients and returns whether it did. The exchange stands first in the
// condition so that the news flag is cleared even on a forced take; otherwise the next poll would
// treat the same values as new.
bool Filter_SvfDispPanel::takeEngineValues (bool evenWithoutNews)
{
    SvfDisplayResponse::refresh (filterData);
    if (! filterData.svfDisplayChanged.exchange (false, std::memory_order_acq_rel) && ! evenWithoutNews)
        return false;

    // Written only on this thread by SvfDisplayResponse::refresh.
    const auto& published = filterData.svfDisplayCurve;
    // copy_n does not check the source length, so a shorter curve is refused here.
    if (published.size() < engineCoefficients.size())
        return false;

    std::copy_n (published.begin(), engineCoefficients.size(), engineCoefficients.begin());
    haveEngineCoefficients = true;
    return true;
}

void Filter_SvfDispPanel::pollValues()
{
    // Both checks run before the choice because both have side effects: one clears the news flag,
    // the other updates the values takeStoredValues reads.
    const auto fresh = takeEngineValues (false);
    const auto storedMoved = storedValuesMoved();

    switch (
        ResponseCurveSource::choose (isModulated(), haveEngineCoefficients, fresh, storedMoved, showingEngineValues))
    {
    case ResponseCurveSource::Choice::engine:
        coefficients = engineCoefficients;
        break;
    case ResponseCurveSource::Choice::stored:
        takeStoredValues();
        break;
    case ResponseCurveSource::Choice::unchanged:
        return;
    }

    haveCoefficients = true;
    requestCurveUpdate();
}

std::array<float, 3> Filter_SvfDispPanel::storedValues() const noexcept
{
    return { juce::jlimit (0.0f, 1.0f, filterData.svf.cutoff.value.get()),
             juce::jlimit (0.0f, 1.0f, filterData.svf.reso.value.get()),
             juce::jlimit (0.0f, 1.0f, filterData.svf.morph.value.get()) };
}

// One modulated parameter of the three is enough.
bool Filter_SvfDispPanel::isModulated() const noexcept
{
    const auto& svf = filterData.svf;
    return svf.cutoff.enabled.get() || svf.reso.enabled.get() || svf.morph.enabled.get();
}

// Compares with the previous call and remembers the new values, so a change is reported once.
bool Filter_SvfDispPanel::storedValuesMoved() noexcept
{
    const auto stored = storedValues();
    return std::exchange (lastStoredValues, stored) != stored;
}

void Filter_SvfDispPanel::takeStoredValues()
{
    const auto& v = lastStoredValues;
    coefficients = SvfDisplayResponse::computeCoefficients (v[0], v[1], v[2]);
    haveCoefficients = true;
}

void Filter_SvfDispPanel::resized()
{
    const juce::ScopedLock sl (lock);
    area = getLocalBounds().toFloat();
    // Gives 1.4 at a height of 200; the limits apply below about 143 and above about 214.
    lineThickness = juce::jlimit (1.0f, 1.5f, (float) getHeight() * 0.007f);
    const auto s = (float) getHeight() * 0.1f;
    handleArea = { 0.0f, 0.0f, s, s };
    curveDirty = true;
}

void Filter_SvfDispPanel::timerCallback (int timerId)
{
    switch (timerId)
    {
        case visibilityTimer:
            // This timer keeps running while the display is hidden, since it is what restarts the
            // other two. A curve marked dirty in the meantime is drawn once they run again.
            for (auto id : { coefficientTimer, redrawTimer })
            {
                if (FrameMultiTimer::isShowingCached (*this) && isEnabled())
                {
                    if (! isTimerRunning (id))
                        startTimer (id, pollMs);
                }
                else if (isTimerRunning (id))
                {
                    stopTimer (id);
                }
            }
            break;

        case coefficientTimer:
            pollValues();
            break;

        case redrawTimer:
        {
            bool dirty = false;
            {
                const juce::ScopedLock sl (lock);
                // Clears the flag before drawing, so a request that arrives during the redraw
                // leads to another one.
                std::swap (dirty, curveDirty);
            }
            if (dirty)
                updateCurve();
            break;
        }

        default:
            break;
    }
}

juce::Path Filter_SvfDispPanel::makeStroke (const juce::Path& path) const { return stroked (path, lineThickness); }

void Filter_SvfDispPanel::updateCurve()
{
    const juce::ScopedLock sl (lock);
    const auto w = (float) juce::jmax (0, getWidth() - 2), h = (float) juce::jmax (0, getHeight() - 2);

    // Element 3 is a0, by which the JUCE coefficient object divides the others, so zero must not
    // get through. The old curve then stays.
    if (! haveCoefficients || coefficients[3] == 0.0f)
        return;

    // Spaces the points evenly on a logarithmic scale from 10 Hz to almost 20 kHz; point 40 lies
    // near 469 Hz.
    const auto low = std::log (10.0f), high = std::log (20000.0f);
    for (int j = 0; j < numPoints; ++j)
        frequencies[(size_t) j] = (double) std::exp (low + (float) j * pointStep * (high - low));

    const auto& k = coefficients;
    iirCoefficients = new juce::dsp::IIR::Coefficients<float> (k[0], k[1], k[2], k[3], k[4], k[5]);
    // The sample rate is a constant 44100 Hz, not the host's, and its half lies above the highest
    // point.
    iirCoefficients->getMagnitudeForFrequencyArray (frequencies.data(), magnitudes.data(), (size_t) numPoints,
                                                    44100.0);

    float s = 0.0f;
    for (int j = 0; j < numPoints; ++j)
    {
        curvePoints[(size_t) j] = { w * s, levelToHeight (magnitudes[(size_t) j]) * h };
        s += pointStep;
    }

    juce::Path line;
    line.startNewSubPath (curvePoints[0]);
    for (int j = 1; j < numPoints; ++j)
        line.lineTo (curvePoints[(size_t) j]);

    shapes[0].setPath (makeStroke (line).createPathWithRoundedCorners (16.0f));
    updateHandle();
}

// Shifts the ring inside the panel so that it stays whole at the extremes. With a width of 400 and
// a handle of 20, cutoff 0 puts handleArea at -10 but the ring at 0.
juce::Rectangle<float> Filter_SvfDispPanel::getDrawnHandleArea() const noexcept
{
    const auto w = area.getWidth(), h = area.getHeight();
    const auto s = handleArea.getWidth();
    return { juce::jlimit (0.0f, juce::jmax (0.0f, w - s), handleArea.getX()),
             juce::jlimit (0.0f, juce::jmax (0.0f, h - s), handleArea.getY()), juce::jmin (w, s), juce::jmin (h, s) };
}

void Filter_SvfDispPanel::updateHandle()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    // The handle shows the stored values even when the curve comes from the engine. At 400 by 200,
    // cutoff 0.25 and resonance 0.75 centre it on (100, 50); y is inverted so that more resonance
    // is higher.
    const auto cutoff = juce::jlimit (0.0f, 1.0f, filterData.svf.cutoff.value.get());
    const auto reso = juce::jlimit (0.0f, 1.0f, filterData.svf.reso.value.get());
    const auto s = handleArea.getWidth();
    const auto cx = (float) getWidth() * cutoff, cy = (1.0f - reso) * (float) getHeight();
    handleArea = { cx - s / 2.0f, cy - s / 2.0f, s, s };

    juce::Path ring;
    ring.addEllipse (getDrawnHandleArea());
    // Left unstroked, the ellipse is filled, which marks a hovered or pressed handle.
    if (! isMouseButtonDown() && ! hover)
        ring = makeStroke (ring);
    shapes[1].setPath (ring);
}

void Filter_SvfDispPanel::mouseMove (const juce::MouseEvent& event)
{
    const auto p = event.getPosition().toFloat();
    const auto over = handleArea.getX() <= p.x && p.x < handleArea.getRight() && handleArea.getY() <= p.y
                      && p.y < handleArea.getBottom();
    // Rebuilds the ring when the pointer crosses the handle's border, not on every move.
    if (over != hover)
    {
        hover = over;
        updateHandle();
    }
}

void Filter_SvfDispPanel::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    updateHandle();
}

void Filter_SvfDispPanel::mouseDown (const juce::MouseEvent& event)
{
    lastMouse = event.getPosition().toFloat();
    // Several drag events before the next message-loop turn collapse into one update with the
    // latest position. A press anywhere moves the values there, not just one on the handle.
    triggerAsyncUpdate();
}

void Filter_SvfDispPanel::mouseDrag (const juce::MouseEvent& event)
{
    lastMouse = event.getPosition().toFloat();
    triggerAsyncUpdate();
}

void Filter_SvfDispPanel::mouseUp (const juce::MouseEvent&) { updateHandle(); }

void Filter_SvfDispPanel::handleAsyncUpdate()
{
    // Guards the divisions below against an empty component.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    // The inverse of updateHandle: (100, 50) at 400 by 200 gives 0.25 and 0.75. Positions dragged
    // outside are clamped to the range, and without an enclosing panel nothing happens.
    if (auto* panel = findParentComponentOfClass<Filter_SvfPanel>())
        panel->setCutoffAndResonance (juce::jlimit (0.0f, 1.0f, lastMouse.x / (float) getWidth()),
                                      1.0f - juce::jlimit (0.0f, 1.0f, lastMouse.y / (float) getHeight()));
}

void Filter_SvfDispPanel::enablementChanged()
{
    // Hides the curve and handle at once; the polling stops at the visibility timer's next tick.
    for (auto& shape : shapes)
        shape.setVisible (isEnabled());
}
