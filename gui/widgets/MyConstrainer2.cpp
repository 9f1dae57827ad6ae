/*
 * Limits a dragged handle by clamping its top-left corner; checkBounds reads the limit through a
 * pointer and leaves the rule to constrain.
 */
#include "gui/widgets/MyConstrainer2.h"

void MyConstrainer2::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>&,
                                  const juce::Rectangle<int>&, bool, bool, bool, bool)
{
    bounds = constrain (bounds, *limit);
}

juce::Rectangle<int> MyConstrainer2::constrain (juce::Rectangle<int> proposed, juce::Rectangle<int> limit) noexcept
{
    if (proposed.getWidth() <= 0 || proposed.getHeight() <= 0)
        return proposed;

    // A 40 by 40 handle with limit (20, 20, 160, 160) has half = 20, so x = 190 becomes 160 and x
    // = -5 becomes 0.
    const auto half = proposed.getHeight() / 2;

    auto x = proposed.getX();
    if (x < limit.getX() - half)
        x = limit.getX() - half;
    else
        x = juce::jmin (x, limit.getX() - half + limit.getWidth());

    auto y = proposed.getY();
    if (y < limit.getY() - half)
        y = limit.getY() - half;
    else
        y = juce::jmin (y, limit.getY() + limit.getHeight() - half);

    return proposed.withPosition (x, y);
}
