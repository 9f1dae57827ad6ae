/*
 * Turns drags of a point into a 0..1 position for the X and Y knobs and draws a second marker
 * where the engine is playing. The point hands its mouse events to the pad, which moves it, works
 * out x and y from its centre and passes them to the centre panel from a short timer. In the other
 * direction, setPointPosition moves the point unless it is being dragged. The live marker is
 * separate: a polling timer picks up positions from FilterEngineData, and resized redraws it for
 * the new geometry.
 */
#include "gui/filterpanels/Formant_XyPanel.h"
#include "gui/filterpanels/Formant_CenterPanel.h"
#include "gui/widgets/RealtimeModifiers.h"
#include "model/FilterEngineData.h"

//==============================================================================
XyControlPoint::XyControlPoint() : ringColour (theme->getColour (7)) {}

void XyControlPoint::mouseDown (const juce::MouseEvent& event)
{
    // After a right press no drag is started, so the pad's mouseDrag and mouseUp ignore the events
    // that follow.
    if (RealtimeModifiers::get().isRightButtonDown() || event.mods.isRightButtonDown())
        return;

    if (auto* pad = findParentComponentOfClass<Formant_XyPanel>())
        pad->startDrag (*this, event.getEventRelativeTo (pad));
}

void XyControlPoint::mouseDrag (const juce::MouseEvent& event)
{
    // The event goes on unconverted because ComponentDragger translates positions to the dragged
    // component itself.
    if (auto* pad = findParentComponentOfClass<Formant_XyPanel>())
        pad->mouseDrag (event);
}

void XyControlPoint::mouseUp (const juce::MouseEvent& event)
{
    if (auto* pad = findParentComponentOfClass<Formant_XyPanel>())
        pad->mouseUp (event.getEventRelativeTo (pad));
}

void XyControlPoint::mouseDoubleClick (const juce::MouseEvent& event)
{
    // The pad declares no double-click handler of its own, so this reaches the inherited one.
    if (auto* pad = findParentComponentOfClass<Formant_XyPanel>())
        pad->mouseDoubleClick (event.getEventRelativeTo (pad));
}

void XyControlPoint::resized()
{
    drawArea = { 1.0f, 1.0f, (float) getWidth() - 2.0f, (float) getHeight() - 2.0f };
}

void XyControlPoint::paint (juce::Graphics& g)
{
    const auto inner = drawArea.getWidth();
    const auto* pad = findParentComponentOfClass<Formant_XyPanel>();
    // The drag test keeps the active look when the mouse runs off the point, for example when the
    // constrainer holds it back.
    const auto active = isMouseOver() || (pad != nullptr && pad->isDragging());

    if (! active)
    {
        g.setColour (pointColour);
        g.fillEllipse (drawArea);
        g.setColour (ringColour);
        // Strokes and insets scale with the point: at 22 pixels wide, inner is 20, this ring is 3
        // thick, and the active disc below shrinks by 5.2 on each side.
        g.drawEllipse (drawArea, juce::jmax (1.0f, 0.15f * inner));
        return;
    }

    g.setColour (pointColour);
    g.fillEllipse (drawArea.reduced (0.26f * inner));
    g.setColour (pointColour.brighter (0.7f).withAlpha (0.8f));
    g.drawEllipse ({ 2.0f, 2.0f, (float) getWidth() - 4.0f, (float) getHeight() - 4.0f },
                   juce::jmax (1.0f, 0.1f * inner));
}

//==============================================================================
Formant_XyPanel::Formant_XyPanel (FilterEngineData& data)
    : FrameMultiTimer (this)
    , filterData (data)
{
    point.x = 0.5f;
    point.y = 0.5f;

    addAndMakeVisible (gridLayer);
    // The grid goes to the back and the point is added last, so the marker lies between them and
    // never covers the point.
    gridLayer.toBack();
    marker.setFill (juce::Colour (0xff776028));
    marker.setInterceptsMouseClicks (false, false);
    gridLayer.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (marker);
    addAndMakeVisible (point);
    point.setMouseCursor (juce::MouseCursor::NoCursor);

    startTimer (liveTimer, livePeriodMs, Serve::whileShowing);

    // One read once the editor has settled, whether or not the engine moved.
    firstRead.start (firstReadDelayMs, [this] { updateLiveMarker(); });
}

Formant_XyPanel::~Formant_XyPanel()
{
    stopTimer (knobTimer);
    stopTimer (liveTimer);
}

// A width of 200 gives 12; a width of 20 would give 1 and is raised to 2.
int Formant_XyPanel::marginFor (int width) { return juce::jmax (2, (int) ((float) width * 0.064f)); }

juce::Path Formant_XyPanel::markerPath (float x, float y, float d, float w, float h)
{
    juce::Path path;
    // d is both the margin and the diameter. With d = 12, w = 176 and x = 0.5 the centre is at 100
    // and the left edge at 94. y is flipped, since screen coordinates grow downwards.
    path.addEllipse (d + x * w - d * 0.5f, d + (1.0f - y) * h - d * 0.5f, d, d);
    return path;
}

void Formant_XyPanel::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto d = marginFor (w);
    const auto s = 2 * d;
    const auto W = juce::jmax (0, w - 2 * d), H = juce::jmax (0, h - 2 * d);
    margin = (float) d;
    usableWidth = (float) W;
    usableHeight = (float) H;

    // Placed from the stored x and y, so the position survives a resize. The point is two margins
    // wide, which puts its centre at d + x * W: for a width of 200 and x = 0.5, left is 88, size
    // 24 and centre 100.
    point.setBounds ((int) (point.x * (float) W), (int) ((1.0f - point.y) * (float) H), s, s);
    // Taking a quarter off each side halves the size to exactly d, the width updateLiveMarker
    // passes on as margin and diameter.
    markerBase = point.getBounds().toFloat().reduced ((float) s / 4.0f);

    gridPath.clear();
    gridPath.startNewSubPath (0.0f, (float) h / 2.0f);
    gridPath.lineTo ((float) w, (float) h / 2.0f);
    gridPath.startNewSubPath ((float) w / 2.0f, 0.0f);
    gridPath.lineTo ((float) w / 2.0f, (float) h);
    gridPath.addRectangle ((float) d, (float) d, (float) W, (float) H);
    innerArea = { (float) d, (float) d, (float) W, (float) H };
    point.constrainer.setLimit ({ d, d, W, H });

    juce::Path stroked;
    // The drawable fills its path, and bare lines enclose no area, so they are first turned into
    // thin outlines.
    juce::PathStrokeType (0.5f).createStrokedPath (stroked, gridPath);
    gridLayer.setFill (juce::Colour (0xff808080));
    gridLayer.setPath (stroked);

    updateLiveMarker();
}

void Formant_XyPanel::setPointPosition (float x, float y)
{
    // The user's drag wins over knob changes, including those the drag itself causes.
    if (isDragging())
        return;

    // The pixels are truncated, but x and y keep the exact values, so repeated calls and resizes
    // add no drift.
    point.setCentrePosition ((int) (margin + x * usableWidth), (int) (margin + (1.0f - y) * usableHeight));
    point.x = x;
    point.y = y;
}

void Formant_XyPanel::updateLiveMarker()
{
    auto& live = filterData.formantLivePosition;
    if (live.takeLatest())
    {
        liveX = live.read().x;
        liveY = live.read().y;
    }

    // Redrawn even when nothing new has arrived, because resized relies on this to fit the last
    // position to the new size.
    marker.setPath (markerPath (liveX, liveY, markerBase.getWidth(), usableWidth, usableHeight));
}

//==============================================================================
void Formant_XyPanel::startDrag (XyControlPoint& pointToDrag, const juce::MouseEvent& eventOnPad)
{
    // Must be set before mouseDown, which starts the dragger only when a point is chosen. A press
    // on the bare pad therefore moves nothing.
    draggedPoint = &pointToDrag;
    mouseDown (eventOnPad);
}

void Formant_XyPanel::mouseDown (const juce::MouseEvent& event)
{
    if (draggedPoint != nullptr)
        dragger.startDraggingComponent (draggedPoint, event);
    else
        draggedPoint = nullptr;
}

void Formant_XyPanel::mouseDrag (const juce::MouseEvent& event)
{
    if (draggedPoint == nullptr)
        return;

    dragger.dragComponent (draggedPoint, event, &draggedPoint->constrainer);
    dragUpdate();
}

void Formant_XyPanel::mouseUp (const juce::MouseEvent&)
{
    if (draggedPoint == nullptr)
        return;

    // Takes the final position while the drag is still on. The repaint follows the release because
    // the point's look depends on isDragging.
    dragUpdate();
    draggedPoint = nullptr;
    point.repaint();
}

void Formant_XyPanel::dragUpdate()
{
    const auto b = point.getBounds().toFloat();
    // With a margin of 12 and a usable width of 176, a centre at 144 gives 132 / 176 = 0.75. The
    // floor of 10 prevents division by zero on a tiny pad.
    point.x = juce::jlimit (0.0f, 1.0f, (b.getCentreX() - margin) / juce::jmax (usableWidth, 10.0f));
    point.y = juce::jlimit (0.0f, 1.0f, 1.0f - (b.getCentreY() - margin) / juce::jmax (usableHeight, 10.0f));
    // The knobs are set from the timer, so several moves before it fires lead to one update with
    // the newest position.
    startTimer (knobTimer, knobDelayMs);
}

void Formant_XyPanel::timerCallback (int timerId)
{
    if (timerId == knobTimer)
    {
        // Stopping first makes this timer fire once for each time dragUpdate arms it.
        stopTimer (knobTimer);
        if (auto* centre = findParentComponentOfClass<Formant_CenterPanel>())
            centre->setKnobsFromPoint (point.x, point.y);
        return;
    }

    // Hidden, the pad leaves the position waiting: reading it would only
    // redraw a marker nobody sees.
    if (timerId == liveTimer && FrameMultiTimer::isShowingCached (*this) &&
        filterData.formantLivePosition.hasNewValue())
        updateLiveMarker();
}

void Formant_XyPanel::enablementChanged()
{
    const auto enabled = isEnabled();
    // Hiding the point also prevents dragging while the pad is disabled; the grid stays visible.
    point.setVisible (enabled);
    marker.setVisible (enabled);
}
