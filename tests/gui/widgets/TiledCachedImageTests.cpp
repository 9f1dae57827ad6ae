#include "gui/widgets/TiledCachedImage.h"
#include "support/ImageCompare.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    // A panel with soft edges everywhere a tile border could show: a
    // gradient, anti-aliased shapes off the pixel grid and a child of its own.
    struct Panel : public juce::Component
    {
        Panel() { addAndMakeVisible (inner); }

        void paint (juce::Graphics& g) override
        {
            if (isOpaque())
                g.fillAll (juce::Colour (0xff303132));
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xc0fa8128), 0.0f, 0.0f, juce::Colour (0x6020a0ff),
                                                     (float) getWidth(), (float) getHeight(), false));
            g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (3.3f), 7.5f);
            g.setColour (accent);
            for (int i = 0; i < 9; ++i)
                g.drawLine (5.5f + 17.3f * (float) i, 1.0f, 140.0f - 9.1f * (float) i, 139.0f, 1.3f);
            g.fillEllipse (61.4f, 60.7f, 13.9f, 13.9f);
        }

        void resized() override { inner.setBounds (40, 90, 110, 30); }

        struct Inner : public juce::Component
        {
            void paint (juce::Graphics& g) override
            {
                g.setColour (juce::Colour (0xa0eba29c));
                g.fillEllipse (getLocalBounds().toFloat().reduced (0.6f));
            }
        } inner;

        juce::Colour accent{ 0xffc5c5c5 };
    };

    // The host window: a background and the panel in it, as a rack holds
    // its units.
    struct Window : public juce::Component
    {
        explicit Window (bool opaquePanel, float alpha)
        {
            panel.setOpaque (opaquePanel);
            panel.setAlpha (alpha);
            addAndMakeVisible (panel);
            setBounds (0, 0, 200, 180);
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff101010)); }
        void resized() override { panel.setBounds (23, 17, 161, 141); }

        Panel panel;
    };

    // A frame's clip as the repaint manager builds it: many small areas
    // (markers of live displays), some across tile borders, one large.
    juce::RectangleList<int> scatteredClip (float scale)
    {
        juce::RectangleList<int> clip;
        juce::Random random (57);
        for (int i = 0; i < 60; ++i)
            clip.add (juce::Rectangle<int> (random.nextInt (190), random.nextInt (170), 1 + random.nextInt (14),
                                            1 + random.nextInt (9)));
        clip.add ({ 60, 70, 90, 50 });
        return clip.getBounds().isEmpty() ? clip
                                          : [&]
        {
            juce::RectangleList<int> scaled;
            for (auto r : clip)
                scaled.add ((r.toFloat() * scale).getSmallestIntegerContainer());
            return scaled;
        }();
    }

    // Draws the window into an image of its size times the scale, through
    // the given clip in device pixels, as a peer paints a frame.
    juce::Image frameOf (Window& window, float scale, const juce::RectangleList<int>& clip)
    {
        juce::Image image (juce::Image::RGB, juce::roundToInt ((float) window.getWidth() * scale),
                           juce::roundToInt ((float) window.getHeight() * scale), true);
        // A colour under everything, so that a pixel the clip allows and
        // nobody draws shows.
        image.clear (image.getBounds(), juce::Colour (0xff00ff00));
        juce::LowLevelGraphicsSoftwareRenderer context (image, {}, clip);
        juce::Graphics g (context);
        g.addTransform (juce::AffineTransform::scale (scale));
        window.paintEntireComponent (g, false);
        return image;
    }
} // namespace

using nqtest::differingPixels;

TEST (TiledCachedImage, DrawsTheSamePixelsAsJuceBufferedImage)
{
    struct Case
    {
        const char* what;
        float scale;
        bool opaque;
        float alpha;
        bool scattered;
    };

    for (const auto& c : { Case{ "scale 1, opaque, scattered clip", 1.0f, true, 1.0f, true },
                           Case{ "scale 1, transparent, scattered clip", 1.0f, false, 1.0f, true },
                           Case{ "scale 1, half alpha (drawn whole), scattered clip", 1.0f, false, 0.5f, true },
                           Case{ "scale 1, whole window", 1.0f, true, 1.0f, false },
                           Case{ "scale 2, opaque, scattered clip", 2.0f, true, 1.0f, true },
                           Case{ "scale 2, transparent, scattered clip", 2.0f, false, 1.0f, true },
                           Case{ "scale 2, whole window", 2.0f, false, 1.0f, false },
                           Case{ "scale 3, transparent, scattered clip", 3.0f, false, 1.0f, true },
                           Case{ "scale 1.5 (drawn whole), scattered clip", 1.5f, false, 1.0f, true },
                           Case{ "scale 1.37 (drawn whole), whole window", 1.37f, true, 1.0f, false } })
    {
        SCOPED_TRACE (c.what);
        Window expectedWindow (c.opaque, c.alpha), actualWindow (c.opaque, c.alpha);
        expectedWindow.panel.setBufferedToImage (true);
        TiledCachedImage::attachTo (actualWindow.panel);

        const auto device =
            juce::Rectangle<int> (juce::roundToInt (200.0f * c.scale), juce::roundToInt (180.0f * c.scale));
        const auto clip = c.scattered ? scatteredClip (c.scale) : juce::RectangleList<int> (device);

        // The first frame fills the caches; the second draws them unchanged.
        for (int frame = 0; frame < 2; ++frame)
        {
            SCOPED_TRACE (frame == 0 ? "first frame" : "cached frame");
            const auto expected = frameOf (expectedWindow, c.scale, clip);
            const auto actual = frameOf (actualWindow, c.scale, clip);
            EXPECT_EQ (differingPixels (expected, actual), 0);
        }
    }
}

TEST (TiledCachedImage, RedrawsWhatIsRepaintedAndKeepsTheRestFromItsCache)
{
    // The same window buffered by JUCE, and one unbuffered that always shows
    // the panel's current look.
    Window window (true, 1.0f), juceBuffered (true, 1.0f), current (true, 1.0f);
    TiledCachedImage::attachTo (window.panel);
    juceBuffered.panel.setBufferedToImage (true);
    const juce::RectangleList<int> whole (window.getLocalBounds());
    EXPECT_EQ (differingPixels (frameOf (window, 1.0f, whole), frameOf (juceBuffered, 1.0f, whole)), 0);

    // Hiding the child repaints where it was.
    for (auto* w : { &window, &juceBuffered, &current })
        w->panel.inner.setVisible (false);
    const auto withoutChild = frameOf (window, 1.0f, whole);
    EXPECT_EQ (differingPixels (withoutChild, frameOf (juceBuffered, 1.0f, whole)), 0)
        << "the hidden child still shows";

    // A new look repainted in the panel's upper half only: that half shows
    // it, the lower half still comes from the cache.
    for (auto* w : { &window, &juceBuffered, &current })
        w->panel.accent = juce::Colours::red;
    window.panel.repaint (0, 0, 161, 70);
    juceBuffered.panel.repaint (0, 0, 161, 70);
    const auto after = frameOf (window, 1.0f, whole);
    EXPECT_EQ (differingPixels (after, frameOf (juceBuffered, 1.0f, whole)), 0);

    const auto now = frameOf (current, 1.0f, whole);
    int upperNew = 0, lowerNew = 0, lowerKept = 0, lowerPixels = 0;
    for (int y = 17; y < 17 + 141; ++y)
        for (int x = 23; x < 23 + 161; ++x)
        {
            const bool upper = y < 17 + 70;
            const bool isNew = after.getPixelAt (x, y) == now.getPixelAt (x, y);
            (upper ? upperNew : lowerNew) += isNew ? 1 : 0;
            if (! upper)
            {
                ++lowerPixels;
                lowerKept += after.getPixelAt (x, y) == withoutChild.getPixelAt (x, y) ? 1 : 0;
            }
        }
    EXPECT_EQ (upperNew, 161 * 70);
    EXPECT_EQ (lowerKept, lowerPixels);
    EXPECT_LT (lowerNew, lowerPixels - 50) << "the lower half was drawn anew, not taken from the cache";
}
