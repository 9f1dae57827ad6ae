#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps a dragged square point's centre inside a limit rectangle, edges
// included, whatever the drag asks for. The owner of the point writes the
// limit whenever its area changes (empty until then). Only the position is
// constrained; the size stays.
class MyConstrainer2 : public juce::ComponentBoundsConstrainer
{
public:
    MyConstrainer2() = default;

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

    void setLimit (juce::Rectangle<int> area) noexcept { limit = area; }
    juce::Rectangle<int> getLimit() const noexcept { return limit; }

private:
    juce::Rectangle<int> limit;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyConstrainer2)
};
