#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps a dragged handle's centre region inside its owner's limit rectangle:
// with half = trunc(handle height / 2), x stays within
// [limit.x - half, limit.x - half + limit.w] and y within
// [limit.y - half, limit.y + limit.h - half]; the size never changes. With a
// limit of (s/2, s/2, W - s, H - s) for a handle of size s, the handle stays
// wholly inside a W x H area.
class MyConstrainer2 : public juce::ComponentBoundsConstrainer
{
public:
    // Either the constrainer keeps its own limit (setLimit), or it follows a
    // rectangle of its owner's, read at every check so the owner may move it.
    MyConstrainer2() noexcept = default;
    explicit MyConstrainer2 (const juce::Rectangle<int>& limitToUse) noexcept : limit (&limitToUse) {}

    void setLimit (juce::Rectangle<int> area) noexcept
    {
        ownLimit = area;
        limit = &ownLimit;
    }
    juce::Rectangle<int> getLimit() const noexcept { return *limit; }

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

    // The rule itself: the proposed bounds moved inside the limit. Bounds
    // without a positive width and height are returned as they are.
    static juce::Rectangle<int> constrain (juce::Rectangle<int> proposed, juce::Rectangle<int> limit) noexcept;

private:
    juce::Rectangle<int> ownLimit;
    const juce::Rectangle<int>* limit = &ownLimit;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyConstrainer2)
};
