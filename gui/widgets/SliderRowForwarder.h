#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The mouse handling of a row of sliders that take no clicks themselves:
// the row hands each press, drag, double-click and wheel turn to the slider
// under the pointer, so one drag across the row draws every slider it
// passes. A drag probes the row's centre line at the pointer's horizontal
// position (limited to the row), so the pointer may leave the row above or
// below. The row calls these from its own mouse overrides.
class SliderRowForwarder
{
public:
    // sliderAt: the slider that takes events at a point of the row, or nullptr.
    explicit SliderRowForwarder (std::function<juce::Slider*(juce::Point<int>)> sliderAt);

    // Where a drag probes: the centre line and the row's leftmost and rightmost x.
    void setDragLine (int centreY, int leftX, int rightX);

    void mouseDown (const juce::MouseEvent& e);
    // Ignored while the right button is held.
    void mouseDrag (const juce::MouseEvent& e);
    void mouseUp (const juce::MouseEvent& e);
    // Releases the current slider, then every slider of the row.
    void mouseExit (const juce::MouseEvent& e, juce::Slider* sliders, int count);
    void mouseDoubleClick (const juce::MouseEvent& e);
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel);

    juce::Slider* getCurrent() const noexcept { return current; }

private:
    void releaseCurrent (const juce::MouseEvent& e);

    std::function<juce::Slider*(juce::Point<int>)> sliderAt;
    juce::Slider* current = nullptr;
    int middleY = 0, lowestX = 0, highestX = 0;
    // A slider that does not use a wheel turn hands it back to its parent.
    bool forwardingWheel = false;
};
