/*
 * Turns the tilt EQ's two stored values into a round handle over the response curve, and mouse
 * points back into knob values. A press or drag just notes the position and queues an update;
 * handleAsyncUpdate then sets the two knobs. updateHandle works the other way: it reads
 * fxData.tiltEqParams, not the mouse point, so the same method serves mouse events, resizing and
 * the polled hook.
 */
#include "gui/fxpanels/filtereq/TiltEqDispPanel.h"

#include "engine/effects/filtereq/NqTiltEqEngine.h"
#include "model/FxDataHandler.h"

namespace
{
    // +12.9 dB at 5 % of the height, 0 dB in the middle, -12.9 dB at 95 %.
    constexpr float topDb = 12.9f, spanDb = 25.8f;

    juce::PathStrokeType strokeOf (float thickness)
    {
        return { thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt };
    }
} // namespace

TiltEqDispPanel::TiltEqDispPanel (NqRackUnitPanelBase& ownerPanel, FxDataHandler& data)
    : EqResponseDisplay (ownerPanel, data, { 0xff161616, 0xff3a3a3a, 0xff3c3c3c, 0xff000000 })
{
    handleLayer.setFill (juce::Colour (0xfffaca55));
    // The layer is a child lying over the panel; if it took the mouse, moving onto the disc would
    // count as leaving the panel and end the hover.
    handleLayer.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (handleLayer);
}

TiltEqDispPanel::~TiltEqDispPanel()
{
    // Drops a queued knob update while the object is still whole.
    cancelPendingUpdate();
}

void TiltEqDispPanel::setKnobs (juce::Slider* centre, juce::Slider* tilt)
{
    centreKnob = centre;
    tiltKnob = tilt;
}

void TiltEqDispPanel::enablementChanged()
{
    EqResponseDisplay::enablementChanged();
    handleLayer.setVisible (isEnabled());
}

void TiltEqDispPanel::resized()
{
    EqResponseDisplay::resized();
    updateHandle();
}

void TiltEqDispPanel::buildGrid (std::vector<juce::Path>& paths, float W, float H) const
{
    paths[0].addRoundedRectangle (1.0f, 1.0f, W, H, 4.0f, 4.0f, true, true, true, true);
    EqResponseGrid::addFineRows (paths[1], W, H);
    EqResponseGrid::addMinorColumns (paths[1], W, H);
    EqResponseGrid::addDecadeColumns (paths[2], W, H);
    EqResponseGrid::addZeroDbLine (paths[2], W, H);
    // paths[3] is the outline of paths[0], so the rounded rectangle has to be in place first.
    juce::PathStrokeType (0.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (paths[3], paths[0], {}, 1.0f);
}

float TiltEqDispPanel::levelY (float levelDb, float H) const
{
    // With H = 200, +6 dB gives 1 - (18.9 * 0.9 / 25.8 + 0.05) = 0.291, so y is about 58.
    return (1.0f - ((levelDb + topDb) * 0.9f / spanDb + 0.05f)) * H;
}

bool TiltEqDispPanel::takeResponse()
{
    return NqTiltEqEngine::takeDisplayMagnitudes (fxData.tiltEqParams, response, response.size() < 2);
}

void TiltEqDispPanel::updateHandle()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    if (w <= 0.0f || h <= 0.0f)
        return;

    const auto& record = fxData.tiltEqParams;
    const auto size = 0.15f * h;
    // With w = 400, h = 200, centre 0.5 and tilt 0.75 the square is 30 wide at (185, 35); tilt
    // counts upward while y counts down.
    handleArea = { w * record.centre.value.get() - 0.5f * size, (1.0f - record.tilt.value.get()) * h - 0.5f * size,
                   size, size };
    handleFilled = handleHovered || isMouseButtonDown();

    // At tilt 1 that square starts at y = -15 and is drawn at 0. The jmax keeps the upper limit
    // from falling below the lower one in a panel narrower than the handle.
    const juce::Rectangle<float> drawn (juce::jlimit (0.0f, juce::jmax (w - size, 0.0f), handleArea.getX()),
                                        juce::jlimit (0.0f, juce::jmax (h - size, 0.0f), handleArea.getY()),
                                        juce::jmin (size, w), juce::jmin (size, h));
    if (drawn == drawnHandle && handleFilled == drawnFilled && getStrokeThickness() == drawnThickness &&
        ! handleLayer.getPath().isEmpty())
        return;

    drawnHandle = drawn;
    drawnFilled = handleFilled;
    drawnThickness = getStrokeThickness();

    juce::Path disc;
    disc.addEllipse (drawn);
    // The ring is the ellipse's stroke outline, itself a filled path, so one fill colour serves
    // both states; createStrokedPath accepts the same path as source and result.
    if (! handleFilled)
        strokeOf (getStrokeThickness()).createStrokedPath (disc, disc, {}, 1.0f);
    handleLayer.setPath (disc);
}

void TiltEqDispPanel::mouseMove (const juce::MouseEvent& event)
{
    const auto hovered = handleArea.contains (event.position);
    if (hovered != handleHovered)
    {
        handleHovered = hovered;
        updateHandle();
    }
}

void TiltEqDispPanel::mouseExit (const juce::MouseEvent&)
{
    handleHovered = false;
    updateHandle();
}

void TiltEqDispPanel::mouseDown (const juce::MouseEvent& event)
{
    mousePosition = event.position;
    triggerAsyncUpdate();
}

void TiltEqDispPanel::mouseDrag (const juce::MouseEvent& event)
{
    // Points that arrive before the update runs overwrite each other, so a burst of drags sets the
    // knobs once, from the last point.
    mousePosition = event.position;
    triggerAsyncUpdate();
}

void TiltEqDispPanel::mouseUp (const juce::MouseEvent&)
{
    updateHandle();
}

void TiltEqDispPanel::handleAsyncUpdate()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    if (w <= 0.0f || h <= 0.0f || centreKnob == nullptr || tiltKnob == nullptr)
        return;

    // The inverse of updateHandle's mapping: in a 400 by 200 panel the point (100, 50) gives
    // centre 0.25 and tilt 0.75. A point dragged past an edge is held at 0 or 1.
    centreKnob->setValue (juce::jlimit (0.0f, 1.0f, mousePosition.x / w), juce::sendNotification);
    tiltKnob->setValue (1.0f - juce::jlimit (0.0f, 1.0f, mousePosition.y / h), juce::sendNotification);
    updateHandle();
}
