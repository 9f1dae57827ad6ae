#include "gui/lookandfeel/NqCLAF_Base.h"
#include "gui/lookandfeel/EmbeddedTypefaces.h"

juce::Typeface::Ptr NqCLAF_Base::getTypefaceForFont (const juce::Font& font)
{
    // JUCE resolves every font through the default look, so with this look
    // installed all text of the editor, JUCE's own components included, ends
    // in one of the embedded faces.
    return EmbeddedTypefaces::forFaceName (font.getTypefaceName());
}

float NqCLAF_Base::bubbleCornerSize (juce::Rectangle<float> body)
{
    return juce::jmin (15.0f, body.getWidth() * 0.15f, body.getHeight() * 0.15f);
}

void NqCLAF_Base::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                              const juce::Rectangle<float>& body)
{
    juce::Path shape;
    shape.addBubble (body, body.getUnion (juce::Rectangle<float> (tip.x, tip.y, 1.0f, 1.0f)), tip, 2.0f,
                     bubbleCornerSize (body));

    g.setColour (bubble.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillPath (shape);

    g.setColour (bubble.findColour (juce::BubbleComponent::outlineColourId));
    g.strokePath (shape, juce::PathStrokeType (1.0f));
}

void NqCLAF_Base::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                            juce::Image& cachedImage)
{
    if (cachedImage.isNull())
    {
        cachedImage = { juce::Image::ARGB, box.getWidth(), box.getHeight(), true };
        juce::Graphics shadowGraphics (cachedImage);
        juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 8, { 0, 2 }).drawForPath (shadowGraphics, path);
    }

    g.setColour (juce::Colours::black);
    g.drawImageAt (cachedImage, 0, 0);

    // Both colours as they are, without the version-4 look's extra alpha.
    g.setColour (box.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillPath (path);

    g.setColour (box.findColour (juce::BubbleComponent::outlineColourId));
    g.strokePath (path, juce::PathStrokeType (2.0f));
}
