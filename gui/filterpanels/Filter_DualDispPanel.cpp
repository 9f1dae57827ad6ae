/*
 * Draws the magnitude curves of two filters and lets two round handles set cutoff and resonance.
 * Coefficient lists come from the stored values or from the engine's hand-over; pollValues picks
 * one into coefficientCopy and raises newData, and the redraw timer turns that list into paths, so
 * a burst of changes costs one redraw. A slower watch timer starts and stops both as the display
 * appears and disappears. Drags go the other way: a handle forwards its mouse events to the
 * display, which writes the new position to the page after a short delay, with activeHandle
 * marking the drag from press to release.
 */
#include "gui/filterpanels/Filter_DualDispPanel.h"
#include "gui/widgets/TiledCachedImage.h"

#include "engine/filters/DualDisplayResponse.h"
#include "gui/filterpanels/FilterPageStyle.h"
#include "gui/filterpanels/Filter_DualPanel.h"
#include "gui/filterpanels/ResponseCurveSource.h"
#include "gui/lookandfeel/FaceText.h"
#include "model/FilterEngineData.h"

#include <cmath>

namespace
{
    // One 79th: the 80 points of a curve run from k = 0 to k = 79, so the last one lands just
    // short of 1, at the right edge. It has to change together with numPoints.
    constexpr float pointStep = 0.0126582f;
    constexpr double displayRate = 44100.0;

    const juce::PathStrokeType thinStroke (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    juce::PathStrokeType strokeOf (float width)
    {
        return { width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt };
    }

    // Height of a level on the display: 0 dB at half height, -24 dB and less
    // below the bottom edge, the top at about +18 dB.
    float curveY (double magnitude, float height)
    {
        // An infinite magnitude becomes 23.9 here and draws at the top, while NaN passes through
        // std::min and fails the isfinite test below, which leaves the level at -24 dB.
        const auto m = std::min (magnitude, 23.9);
        float level = -24.0f;
        if (std::isfinite (m) && m >= 0.063096)
            level = std::max (m > 0.0 ? 20.0f * (float) std::log10 (m) : -100.0f, -24.0f);

        // For 0 dB, a is 24 * 1.8 / 48 + 0.1 = 1.0, which gives (1 - 0.58332) * 1.2 = 0.5 of the
        // height. At -24 dB it is 0.1 and y is 1.13 times the height; the cap of 1.69 stops the
        // line at 0.017 of the height.
        const auto a = (level + 24.0f) * 1.8f / 48.0f + 0.1f;
        return (1.0f - std::min (a, 1.69f) * 0.58332f) * 1.2f * height;
    }
} // namespace

//==============================================================================
DualDispPosComp::DualDispPosComp (int handleIndex) : index (handleIndex)
{
    for (auto* d : { &ring, &digit, &hoverRing })
    {
        addAndMakeVisible (d);
        d->setInterceptsMouseClicks (false, false);
    }

    ring.setFill (colour);
    digit.setFill (juce::Colour (0xff202020));
    hoverRing.setFill (juce::Colour (0xff303030));
}

DualDispPosComp::~DualDispPosComp() = default;

void DualDispPosComp::setFilterColour (juce::Colour newColour)
{
    colour = newColour;
    ring.setFill (colour);
    updateLook();
    repaint();
}

void DualDispPosComp::mouseEnter (const juce::MouseEvent&) { updateLook(); }

void DualDispPosComp::mouseExit (const juce::MouseEvent&) { updateLook(); }

void DualDispPosComp::mouseDown (const juce::MouseEvent& event)
{
    // The right button belongs to menus, never to a drag.
    if (event.mods.isRightButtonDown())
        return;

    if (auto* display = findParentComponentOfClass<Filter_DualDispPanel>())
        display->handlePressed (*this, event.getEventRelativeTo (display));
}

void DualDispPosComp::mouseDrag (const juce::MouseEvent& event)
{
    // The event goes on in this handle's coordinates, which is enough: the display's
    // ComponentDragger converts it from the event's own component.
    if (auto* parent = getParentComponent())
        parent->mouseDrag (event);
}

void DualDispPosComp::mouseUp (const juce::MouseEvent& event)
{
    if (auto* parent = getParentComponent())
        parent->mouseUp (event.getEventRelativeTo (parent));
    updateLook();
}

void DualDispPosComp::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (auto* parent = getParentComponent())
        parent->mouseDoubleClick (event.getEventRelativeTo (parent));
}

// Builds the digit's outline once, at the first size that is not empty, and afterwards only
// rescales that path. updateLook comes last because it copies the glyph into the digit.
void DualDispPosComp::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    if (glyph.isEmpty() && w > 0.0f && h > 0.0f)
    {
        const auto glyphs = layoutFaceText (juce::String (index + 1), "Numb", { 0.0f, 0.0f, w, h }, h * 0.85f,
                                            juce::Justification::centred, FaceText::minimumScaleWide);
        glyphs.createPath (glyph);
    }

    const juce::Rectangle<float> inner (h / 4.0f, h / 4.0f, std::max (0.0f, w - h / 2.0f), std::max (0.0f, h - h / 2.0f));
    if (! glyph.isEmpty() && ! inner.isEmpty())
        glyph.applyTransform (glyph.getTransformToScaleToFit (inner, true, juce::Justification::centred));

    updateLook();
}

void DualDispPosComp::updateLook()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    juce::Path ellipse;
    ellipse.addEllipse (1.0f, 1.0f, std::max (0.0f, w - 2.0f), std::max (0.0f, h - 2.0f));

    // Each branch sets all three paths and the digit's fill, because the shapes still hold what
    // the other state left. The ring's fill serves both as disc and as outline.
    if (isMouseOverOrDragging())
    {
        ring.setPath (ellipse);
        digit.setPath (glyph);
        digit.setFill (juce::Colour (0xff202020));

        juce::Path outline;
        strokeOf (juce::jlimit (1.0f, 2.0f, h * 0.1f)).createStrokedPath (outline, ellipse);
        hoverRing.setPath (outline);
    }
    else
    {
        juce::Path outline;
        thinStroke.createStrokedPath (outline, ellipse);
        ring.setPath (outline);
        digit.setPath (glyph);
        digit.setFill (colour);
        hoverRing.setPath ({});
    }
}

//==============================================================================
DualDispBgPanel::DualDispBgPanel (juce::Colour backgroundColour) : colour (backgroundColour)
{
    setOpaque (true);
    TiledCachedImage::attachTo (*this);
    setInterceptsMouseClicks (false, false);
    addAndMakeVisible (composite);
}

DualDispBgPanel::~DualDispBgPanel() = default;

void DualDispBgPanel::paint (juce::Graphics& g) { g.fillAll (colour); }

// The grid follows the current size, so this has to run after each layout. The drawables are
// members and only lent to the composite, which is why they are taken out, given new paths and
// added again.
void DualDispBgPanel::rebuildGrid()
{
    composite.removeAllChildren();

    const auto w = std::max (0.0f, (float) getWidth() - 2.0f);
    const auto h = std::max (0.0f, (float) getHeight() - 2.0f);

    FilterPageStyle::buildResponseGrid (drawables, w, h, theme->getColour (3).darker (4.0f));

    for (auto& d : drawables)
        composite.addAndMakeVisible (d);

    repaint();
}

//==============================================================================
Filter_DualDispPanel::Filter_DualDispPanel (FilterEngineData& data)
    : FrameMultiTimer (this)
    , engineData (data)
{
    for (auto& curve : curves)
    {
        addAndMakeVisible (curve);
        curve.setInterceptsMouseClicks (false, false);
    }

    for (int i = 0; i < 2; ++i)
    {
        auto& handle = handles[(size_t) i];
        handle = std::make_unique<DualDispPosComp> (i);
        addAndMakeVisible (*handle);
        handle->setFilterColour (juce::Colour (filterColours[i]));
    }

    // Drawn from the stored values at once, or, for a modulated filter, from
    // the engine's newest hand-over or the last one an earlier display took.
    // The exchange's start-up value was written by no engine and is not used.
    storedInputsMoved();
    takeStoredList();
    if (takePublishedList (true))
    {
        const auto& taken = engineData.dualDisplayInputs.read().filters;
        const FilterEngineData::DualDisplayInputs startUp;
        const auto isStartUp = [] (const auto& a, const auto& b)
        {
            return a.on == b.on && a.mode == b.mode && a.type == b.type && a.cutoff == b.cutoff && a.reso == b.reso &&
                   a.morph == b.morph;
        };
        if (isStartUp (taken[0], startUp.filters[0]) && isStartUp (taken[1], startUp.filters[1]))
            havePublishedList = false;
    }
    pollValues();

    // Only the slow timer starts here. Its tick starts polling and redrawing once the display is
    // showing and enabled, so a hidden display is not polled.
    startTimer (watchTimer, 600);
}

bool Filter_DualDispPanel::isModulated() const noexcept
{
    if (engineData.dualCutoffLink.enabled.get())
        return true;

    for (const auto& filter : engineData.dualFilters)
        if (filter.cutoff.enabled.get() || filter.reso.enabled.get() || filter.morph.enabled.get())
            return true;

    return false;
}

// Looking also uses up the change: the new inputs replace lastStoredInputs, which takeStoredList
// then reads, so a second call returns false unless something moved in between. The first call
// returns true.
bool Filter_DualDispPanel::storedInputsMoved() noexcept
{
    const auto inputs = DualDisplayResponse::storedInputs (engineData);
    const auto same = [] (const FilterEngineData::DualDisplayInputs& a, const FilterEngineData::DualDisplayInputs& b)
    {
        for (size_t i = 0; i < a.filters.size(); ++i)
        {
            const auto &x = a.filters[i], &y = b.filters[i];
            if (x.on != y.on || x.mode != y.mode || x.type != y.type || x.cutoff != y.cutoff || x.reso != y.reso ||
                x.morph != y.morph)
                return false;
        }
        return true;
    };

    const auto moved = ! storedInputsSeen || ! same (inputs, lastStoredInputs);
    lastStoredInputs = inputs;
    storedInputsSeen = true;
    return moved;
}

void Filter_DualDispPanel::takeStoredList()
{
    coefficientCopy = DualDisplayResponse::coefficientList (lastStoredInputs);
    newData = true;
}

void Filter_DualDispPanel::pollValues()
{
    // Both sources are looked at on each poll, before the choice, so news from the one not chosen
    // is used up too. A list from the engine stays in publishedList for later.
    const auto fresh = takePublishedList (false);
    const auto storedMoved = storedInputsMoved();

    switch (ResponseCurveSource::choose (isModulated(), havePublishedList, fresh, storedMoved, showingPublishedList))
    {
    case ResponseCurveSource::Choice::engine:
        coefficientCopy = publishedList;
        break;
    case ResponseCurveSource::Choice::stored:
        takeStoredList();
        break;
    case ResponseCurveSource::Choice::unchanged:
        return;
    }

    newData = true;
}

Filter_DualDispPanel::~Filter_DualDispPanel()
{
    // Timers and the pending update stop while the members their callbacks use still exist; the
    // base classes behind them are destroyed after those members.
    const juce::ScopedLock sl (lock);
    cancelPendingUpdate();
    for (int id : { pollTimer, redrawTimer, watchTimer, dragTimer })
        stopTimer (id);
}

bool Filter_DualDispPanel::takePublishedList (bool evenWithoutNews)
{
    // Turns what the engine handed over since the last look into the list.
    DualDisplayResponse::refresh (engineData);

    // The flag is read and cleared in one step, ahead of the test, so it is used up even when
    // evenWithoutNews is set, and news flagged after this point waits for the next look.
    const auto fresh = engineData.dualDisplayChanged.exchange (false, std::memory_order_acq_rel);
    if (! (fresh || evenWithoutNews))
        return false;

    publishedList = engineData.dualDisplayCurve;
    havePublishedList = true;
    return true;
}

void Filter_DualDispPanel::requestCurveUpdate()
{
    const juce::ScopedLock sl (lock);
    newData = true;
}

void Filter_DualDispPanel::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    area = { 0.0f, 0.0f, w, h };
    strokeWidth = juce::jlimit (1.0f, 1.5f, h * 0.007f);

    if (handles[0] != nullptr && handles[1] != nullptr)
    {
        const auto s = h * 0.13f;
        handleRect = { 0.0f, 0.0f, s, s };
        handleArea = area;
        const auto n = [] (float v) { return juce::roundToInt (v); };
        for (auto& handle : handles)
        {
            handle->setBounds (0, 0, n (s), n (s));
            // Starts half a handle in and is one handle smaller than the display, which is the
            // range of the handle's centre: at 400 by 200 with a handle of 26 it is 374 by 174
            // from (13, 13), so the centre runs from 13 to 387 across.
            handle->limit = { n (s / 2.0f), n (s / 2.0f), n (std::max (0.0f, w - s)), n (std::max (0.0f, h - s)) };
        }
    }

    newData = true;
}

// The curves follow the enablement alone. A handle also needs its filter on, the same test
// Filter_DualPanel::updateHandlePosition makes, so the two agree whichever runs last.
void Filter_DualDispPanel::enablementChanged()
{
    const auto enabled = isEnabled();
    for (auto& curve : curves)
        curve.setVisible (enabled);

    for (size_t i = 0; i < handles.size(); ++i)
        if (handles[i] != nullptr)
            handles[i]->setVisible (enabled && engineData.dualFilters[i].on.get());
}

void Filter_DualDispPanel::timerCallback (int timerId)
{
    switch (timerId)
    {
    case pollTimer:
        pollValues();
        break;

    case redrawTimer:
        if (newData)
        {
            // Cleared before the drawing, so a request made meanwhile is kept for the next tick.
            newData = false;
            rebuildCurves();
        }
        break;

    case watchTimer:
        if (FrameMultiTimer::isShowingCached (*this) && isEnabled())
        {
            for (int id : { pollTimer, redrawTimer })
                if (! isTimerRunning (id))
                    startTimer (id, 40);
        }
        else
        {
            for (int id : { pollTimer, redrawTimer })
                stopTimer (id);
        }
        break;

    case dragTimer:
        stopTimer (dragTimer);
        triggerAsyncUpdate();
        break;

    default:
        break;
    }
}

void Filter_DualDispPanel::rebuildCurves()
{
    const juce::ScopedLock sl (lock);

    const auto w = std::max (0.0f, (float) getWidth() - 2.0f);
    const auto h = std::max (0.0f, (float) getHeight() - 2.0f);

    // Twelve values describe both filters; any other length from six up draws one curve, whose
    // colour the seventh value chooses if there is one. Fewer than six make no complete filter,
    // and the paths stay as they are.
    const auto n = coefficientCopy.size();
    if (n < 6)
        return;

    const auto count = n == 12 ? 2 : 1;
    if (n != 12)
        curves[1].setPath ({});

    for (int i = 0; i < count; ++i)
    {
        frequencies.resize ((size_t) numPoints);
        magnitudes.resize ((size_t) numPoints);
        const auto lo = std::log (10.0f);
        const auto span = std::log (20000.0f) - lo;
        // Even steps in the logarithm from 10 Hz to 20 kHz. Point 40 lies 40 * 0.0126582 = 0.506
        // of the way, about 469 Hz, and is drawn at the same 0.506 of the width.
        for (int k = 0; k < numPoints; ++k)
            frequencies[(size_t) k] = (double) std::exp (lo + (float) k * pointStep * span);

        const auto* v = coefficientCopy.data() + 6 * i;
        // JUCE reads the six values as b0, b1, b2, a0, a1, a2 and divides the others by a0.
        coefficients[(size_t) i] = new juce::dsp::IIR::Coefficients<float> (v[0], v[1], v[2], v[3], v[4], v[5]);
        coefficients[(size_t) i]->getMagnitudeForFrequencyArray (frequencies.data(), magnitudes.data(),
                                                                 (size_t) numPoints, displayRate);

        juce::Path line;
        float t = 0.0f;
        for (int k = 0; k < numPoints; ++k)
        {
            const juce::Point<float> p (w * t, curveY (magnitudes[(size_t) k], h));
            if (k == 0)
                line.startNewSubPath (p);
            else
                line.lineTo (p);
            t += pointStep;
        }

        juce::Path outline;
        strokeOf (strokeWidth).createStrokedPath (outline, line);

        const auto colourIndex = n == 12 ? i : (n > 6 && coefficientCopy[6] > 0.5f ? 1 : 0);
        const juce::Colour colour (filterColours[colourIndex]);
        auto& curve = curves[(size_t) i];
        if (curve.getFill().colour != colour || ! curve.getFill().isColour())
        {
            curve.setFill (colour);
            curve.repaint();
        }

        curve.setPath (outline.createPathWithRoundedCorners (16.0f));
    }
}

//==============================================================================
void Filter_DualDispPanel::handlePressed (DualDispPosComp& handle, const juce::MouseEvent& eventInDisplay)
{
    dragIndex = handle.index;
    // Set before the call to mouseDown below, which tells a handle press from a press on the empty
    // display by this pointer.
    activeHandle = &handle;

    if (auto* page = findParentComponentOfClass<Filter_DualPanel>())
        page->beginHandleGesture (handle.index);

    mouseDown (eventInDisplay);
}

void Filter_DualDispPanel::mouseDown (const juce::MouseEvent& event)
{
    if (activeHandle != nullptr)
    {
        dragger.startDraggingComponent (activeHandle, event);
        return;
    }

    activeHandle = nullptr;
    dragIndex = -1;
}

void Filter_DualDispPanel::mouseDrag (const juce::MouseEvent& event)
{
    if (activeHandle == nullptr)
        return;

    dragger.dragComponent (activeHandle, event, &activeHandle->constrainer);
    // The parameters follow later, through the drag timer and the async update, so quick moves in
    // a row end in one write of the newest position.
    handleMoved();
}

void Filter_DualDispPanel::mouseUp (const juce::MouseEvent&)
{
    if (activeHandle != nullptr)
    {
        // The last position is written before the gesture ends, so the host
        // records the whole drag inside one gesture.
        stopTimer (dragTimer);
        cancelPendingUpdate();
        applyHandleDrag();

        if (auto* page = findParentComponentOfClass<Filter_DualPanel>())
            page->endHandleGesture();
    }

    // Cleared last: while it is set, updateHandlePosition leaves the handles alone, so the values
    // written above cannot shift the handle from where it was dropped.
    activeHandle = nullptr;
}

void Filter_DualDispPanel::handleMoved()
{
    if (activeHandle != nullptr)
        startTimer (dragTimer, 10);
}

void Filter_DualDispPanel::handleAsyncUpdate() { applyHandleDrag(); }

void Filter_DualDispPanel::applyHandleDrag()
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f || dragIndex < 0)
        return;

    auto* page = findParentComponentOfClass<Filter_DualPanel>();
    if (page == nullptr)
        return;

    const auto index = juce::jlimit (0, 1, dragIndex);
    const auto* handle = handles[(size_t) index].get();
    if (handle == nullptr)
        return;

    const auto s = (float) handle->getWidth();
    const auto freeWidth = std::max (0.0f, handleArea.getWidth() - s);
    const auto freeHeight = std::max (0.0f, handleArea.getHeight() - s);

    // A display no larger than its handle has no room to drag in: dividing
    // by that room would write NaN or infinity into the parameters.
    if (freeWidth <= 0.0f || freeHeight <= 0.0f)
        return;

    // On a 400 by 200 display with a handle of 26 the free room is 374 by 174, so a handle at
    // (187, 0) gives cutoff 0.5 and reso 1. Reso is turned round because y grows downwards.
    const auto cutoff = juce::jlimit (0.0f, 1.0f, (float) handle->getX() / freeWidth);
    const auto reso = 1.0f - juce::jlimit (0.0f, 1.0f, (float) handle->getY() / freeHeight);
    page->setCutoffAndReso (cutoff, reso, index);
}
