/*
 * Paints the track as a flat fill and the thumb on top, with hover and press changing the thumb's
 * size and hover alone its colour.
 */
#include "gui/lookandfeel/NqCLAF_Scrollbar.h"

juce::Rectangle<int> NqCLAF_Scrollbar::thumbBounds (int x, int y, int width, int height, bool isVertical,
                                                    int thumbStart, int thumbSize, bool isMouseOver,
                                                    bool isMouseDown)
{
    // thumbStart and thumbSize run along the scrolling direction; the other axis takes the track's
    // full extent.
    auto thumb = isVertical ? juce::Rectangle<int> (x, thumbStart, width, thumbSize)
                            : juce::Rectangle<int> (thumbStart, y, thumbSize, height);

    // Two pixels come off every side, so a 12 by 40 thumb rests at 8 by 36. Testing the press as
    // well keeps it at full size during a drag that leaves the bar.
    if (! isMouseOver && ! isMouseDown)
        thumb = thumb.reduced (2); // sizes never go below 0

    return thumb;
}

void NqCLAF_Scrollbar::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollBar, int x, int y, int width,
                                      int height, bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                      bool isMouseOver, bool isMouseDown)
{
    g.fillAll (scrollBar.findColour (juce::ScrollBar::backgroundColourId));

    auto thumbColour = scrollBar.findColour (juce::ScrollBar::thumbColourId);
    if (isMouseOver)
        thumbColour = thumbColour.brighter (0.25f);

    g.setColour (thumbColour);
    g.fillRoundedRectangle (thumbBounds (x, y, width, height, isScrollbarVertical, thumbStartPosition, thumbSize,
                                         isMouseOver, isMouseDown)
                                .toFloat(),
                            2.0f);
}
