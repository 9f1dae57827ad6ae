#include "gui/widgets/TiledCachedImage.h"

#include <cmath>

namespace
{
    bool isWholeNumberScale (float scale) noexcept
    {
        return scale >= 1.0f && std::abs (scale - std::round (scale)) < 1.0e-4f;
    }
} // namespace

void TiledCachedImage::attachTo (juce::Component& component)
{
    component.setCachedComponentImage (new TiledCachedImage (component));
}

void TiledCachedImage::refreshImage (float scale)
{
    const auto compBounds = owner.getLocalBounds();
    const auto imageBounds = compBounds * scale;

    if (image.isNull() || image.getBounds() != imageBounds)
    {
        image = juce::Image (owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB,
                             juce::jmax (1, imageBounds.getWidth()), juce::jmax (1, imageBounds.getHeight()),
                             ! owner.isOpaque());
        validArea.clear();
    }

    if (! validArea.containsRectangle (compBounds))
    {
        juce::Graphics imageGraphics (image);
        auto& context = imageGraphics.getInternalContext();
        context.addTransform (juce::AffineTransform::scale (scale));

        for (const auto& valid : validArea)
            context.excludeClipRectangle (valid);

        if (! owner.isOpaque())
        {
            context.setFill (juce::Colours::transparentBlack);
            context.fillRect (compBounds, true);
            context.setFill (juce::Colours::black);
        }

        owner.paintEntireComponent (imageGraphics, true);
    }

    validArea = compBounds;
}

void TiledCachedImage::paint (juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    refreshImage (scale);

    const auto compBounds = owner.getLocalBounds();
    g.setColour (juce::Colours::black.withAlpha (owner.getAlpha()));

    // The image's pixels map one to one (or k to one) to the device's only
    // when its size is the component's times a whole number. A translucent
    // draw is left whole too: the renderer rounds a blend at the start of a
    // run differently from inside it, so tile borders would show by a level.
    const auto pixelsPerUnit = juce::roundToInt (scale);
    if (owner.getAlpha() < 1.0f || ! isWholeNumberScale (scale) ||
        image.getBounds() != compBounds.withZeroOrigin() * pixelsPerUnit)
    {
        g.drawImageTransformed (
            image,
            juce::AffineTransform::scale ((float) compBounds.getWidth() / (float) image.getWidth(),
                                          (float) compBounds.getHeight() / (float) image.getHeight()),
            false);
        return;
    }

    drawOver (g, g.getClipBounds().getIntersection (compBounds), pixelsPerUnit);
}

void TiledCachedImage::drawOver (juce::Graphics& g, juce::Rectangle<int> area, int pixelsPerUnit) const
{
    if (area.isEmpty() || ! g.clipRegionIntersects (area))
        return;

    if (area.getWidth() <= tileSize && area.getHeight() <= tileSize)
    {
        // The renderer's work for one image follows the image's area (not
        // the clip's), so each tile is drawn as an image of its own: a view
        // of the cached pixels, nothing copied.
        const auto inImage = area * pixelsPerUnit;
        const auto unit = 1.0f / (float) pixelsPerUnit;
        g.drawImageTransformed (
            image.getClippedImage (inImage),
            juce::AffineTransform::translation ((float) inImage.getX(), (float) inImage.getY()).scaled (unit), false);
        return;
    }

    // Halves along the longer side, so that parts of the clip's bounds that
    // the clip does not reach are skipped whole.
    if (area.getWidth() >= area.getHeight())
    {
        drawOver (g, area.removeFromLeft (area.getWidth() / 2), pixelsPerUnit);
        drawOver (g, area, pixelsPerUnit);
    }
    else
    {
        drawOver (g, area.removeFromTop (area.getHeight() / 2), pixelsPerUnit);
        drawOver (g, area, pixelsPerUnit);
    }
}

bool TiledCachedImage::invalidateAll()
{
    validArea.clear();
    return true;
}

bool TiledCachedImage::invalidate (const juce::Rectangle<int>& area)
{
    validArea.subtract (area);
    return true;
}

void TiledCachedImage::releaseResources()
{
    image = juce::Image();
}
