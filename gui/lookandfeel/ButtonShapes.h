#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Shapes and states shared by the button looks.
namespace ButtonShapes
{
    // A rounded rectangle whose corners stay square on the sides where the
    // button is joined to a neighbour (juce::Button::getConnectedEdgeFlags).
    juce::Path roundedBox (juce::Rectangle<float> area, float corner, int connectedEdgeFlags);

    // The body most text and icon buttons share: (0.5, 0.5, w - 1, h - 1) with
    // the button's connected edges; empty when the button is too small.
    juce::Path bodyOf (const juce::Button& button, float corner);

    // On, or held down by the mouse.
    bool isLit (const juce::Button& button);

    // The button's local bounds reduced by a truncated inset on every side.
    juce::Rectangle<int> insetArea (const juce::Button& button, float insetFractionOfHeight);
}
