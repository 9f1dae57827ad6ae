#include "gui/widgets/MyConstrainer2.h"

void MyConstrainer2::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>&,
                                  const juce::Rectangle<int>&, bool, bool, bool, bool)
{
    if (bounds.getWidth() <= 0 || bounds.getHeight() <= 0)
        return;

    // The same half-height serves both directions: the points are square.
    const auto s = (int) ((float) bounds.getHeight() * 0.5f);
    const auto x = bounds.getX() < limit.getX() - s ? limit.getX() - s
                                                    : juce::jmin (bounds.getX(), limit.getRight() - s);
    const auto y = bounds.getY() < limit.getY() - s ? limit.getY() - s
                                                    : juce::jmin (bounds.getY(), limit.getBottom() - s);
    bounds.setPosition (x, y);
}
