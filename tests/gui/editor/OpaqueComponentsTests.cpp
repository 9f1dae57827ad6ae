#include "gui/widgets/EditorRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
    // Every visible component of the tree that says it is opaque.
    std::vector<juce::Component*> opaqueComponentsIn (juce::Component& root)
    {
        std::vector<juce::Component*> found;
        std::function<void (juce::Component&)> walk = [&] (juce::Component& c)
        {
            if (! c.isVisible())
                return;
            if (c.isOpaque())
                found.push_back (&c);
            for (auto* child : c.getChildren())
                walk (*child);
        };
        for (auto* child : root.getChildren())
            walk (*child);
        return found;
    }

    // How many pixels of its bounds the component leaves not fully covered,
    // drawn alone onto a transparent image.
    int uncoveredPixels (juce::Component& c, float scale)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) c.getWidth() * scale)),
                           juce::jmax (1, juce::roundToInt ((float) c.getHeight() * scale)), true);
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            c.paintEntireComponent (g, true);
        }
        int uncovered = 0;
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                uncovered += pixels.getPixelColour (x, y).getAlpha() < 255 ? 1 : 0;
        return uncovered;
    }
} // namespace

// JUCE leaves undrawn whatever lies under an opaque component, so a component
// that says it is opaque and leaves a pixel uncovered shows stale pixels there.
TEST (OpaqueComponents, EveryComponentThatSaysItIsOpaqueCoversItsWholeBounds)
{
    nqtest::EditorRig rig;
    rig.editor->setSize (1160, 760);
    nqtest::runMessageLoopFor (50);

    const auto opaque = opaqueComponentsIn (*rig.editor);
    bool mainPanelListed = false;
    for (auto* c : opaque)
    {
        mainPanelListed = mainPanelListed || c == rig.editor->getMainPanel();
        for (const auto scale : { 1.0f, 2.0f })
        {
            SCOPED_TRACE (juce::String (typeid (*c).name()) + " at scale " + juce::String (scale));
            EXPECT_EQ (uncoveredPixels (*c, scale), 0);
        }
    }
    EXPECT_TRUE (mainPanelListed) << "the main panel covers the editor's background";
}
