#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Buffers a component (and its children) to an image, as
// juce::Component::setBufferedToImage does, and draws the same pixels; only
// the last step differs. JUCE draws the whole image through the frame's clip,
// and with a clip of many small rectangles (every live display that redraws a
// marker adds one) the software renderer cuts the inverse of that list out of
// an edge table as large as the clip's bounds: a cost that grows with the
// clip's outline times its height, paid again for every buffered panel under
// it. This cache draws the image only over the tiles the clip touches, each
// through the few rectangles that lie inside it.
//
// Tiles are cut in the component's coordinates, so they meet exactly in
// device pixels only under a whole-number scale (1, 2, ...); under any other
// scale, and for a translucent component, the image is drawn whole, as JUCE
// does.
class TiledCachedImage : public juce::CachedComponentImage
{
public:
    // The largest side of a tile, in the component's coordinates.
    static constexpr int tileSize = 64;

    explicit TiledCachedImage (juce::Component& ownerToUse) noexcept
        : owner (ownerToUse)
    {
    }

    // Buffers the component with this cache (in place of setBufferedToImage).
    static void attachTo (juce::Component& component);

    void paint (juce::Graphics&) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override;

private:
    void refreshImage (float scale);
    void drawOver (juce::Graphics&, juce::Rectangle<int> area, int pixelsPerUnit) const;

    juce::Component& owner;
    juce::Image image;
    juce::RectangleList<int> validArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TiledCachedImage)
};
