/*
 * Turns the mouse events of a whole row into events for single sliders, found through the callback
 * and given in each slider's own coordinates. The slider being held is remembered between calls;
 * when a drag reaches another one, the old slider gets a mouseUp before the new one gets a
 * mouseDown.
 */
#include "gui/widgets/SliderRowForwarder.h"

SliderRowForwarder::SliderRowForwarder (std::function<juce::Slider*(juce::Point<int>)> finder)
    : sliderAt (std::move (finder))
{
}

void SliderRowForwarder::setDragLine (int centreY, int leftX, int rightX)
{
    middleY = centreY;
    lowestX = leftX;
    highestX = rightX;
}

void SliderRowForwarder::releaseCurrent (const juce::MouseEvent& e)
{
    if (current != nullptr)
        current->mouseUp (e.getEventRelativeTo (current));
    // Cleared so that a later release does not reach this slider again through here.
    current = nullptr;
}

void SliderRowForwarder::mouseDown (const juce::MouseEvent& e)
{
    releaseCurrent (e);
    current = sliderAt (e.getPosition());
    if (current != nullptr)
        current->mouseDown (e.getEventRelativeTo (current));
}

void SliderRowForwarder::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;

    // With a row from 10 to 200, a pointer at x = 250 probes 200. The inner jmax keeps the limits
    // in order if the right end lies below the left.
    const juce::Point<int> probe (juce::jlimit (lowestX, juce::jmax (lowestX, highestX), e.x), middleY);
    auto* target = sliderAt (probe);
    // Between sliders the current one stays held.
    if (target == nullptr)
        return;

    if (target == current)
    {
        current->mouseDrag (e.getEventRelativeTo (current));
        return;
    }

    releaseCurrent (e);
    current = target;
    current->mouseDown (e.getEventRelativeTo (current));
}

void SliderRowForwarder::mouseUp (const juce::MouseEvent& e)
{
    releaseCurrent (e);
}

void SliderRowForwarder::mouseExit (const juce::MouseEvent& e, juce::Slider* sliders, int count)
{
    releaseCurrent (e);
    for (int i = 0; i < count; ++i)
    {
        const auto relative = e.getEventRelativeTo (&sliders[i]);
        sliders[i].mouseUp (relative);
        sliders[i].mouseExit (relative);
    }
}

void SliderRowForwarder::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;

    current = sliderAt (e.getPosition());
    if (current != nullptr)
        current->mouseDoubleClick (e.getEventRelativeTo (current));
}

void SliderRowForwarder::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (forwardingWheel || e.mouseWasDraggedSinceMouseDown())
        return;

    current = sliderAt (e.getPosition());
    if (current == nullptr)
        return;

    // Stops the recursion when the slider passes the turn back to the row; the flag resets on
    // return.
    const juce::ScopedValueSetter<bool> guard (forwardingWheel, true);
    current->mouseWheelMove (e.getEventRelativeTo (current), wheel);
}
