#pragma once

#include "gui/lookandfeel/NqCLAF_Base.h"

// The racks' scroll bars: a flat track with a rounded thumb that sits
// 2 pixels inside the track until the mouse comes over it.
class NqCLAF_Scrollbar : public NqCLAF_Base
{
public:
    NqCLAF_Scrollbar() = default;

    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollBar, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;

    // The thumb's rectangle for the given track and hover state.
    static juce::Rectangle<int> thumbBounds (int x, int y, int width, int height, bool isVertical, int thumbStart,
                                             int thumbSize, bool isMouseOver, bool isMouseDown);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_Scrollbar)
};
