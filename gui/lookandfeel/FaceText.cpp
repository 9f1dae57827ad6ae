/*
 * Fits one line of text into a rectangle and paints it, or returns its glyphs. Both drawing
 * routines pass through drawFitted and differ in how far they let a line be squeezed. It turns the
 * height fraction into a font height, asks layoutFaceText for positioned glyphs and paints those.
 */
#include "gui/lookandfeel/FaceText.h"
#include "gui/lookandfeel/EmbeddedTypefaces.h"

namespace
{
    void drawFitted (juce::Graphics& g, const juce::String& text, const juce::String& faceName,
                     juce::Rectangle<float> bounds, float heightFraction, juce::Colour colour,
                     juce::Justification justification, float minimumScale)
    {
        // A rectangle 20 high with a fraction of 0.7 asks for a font 14 high; the width plays no
        // part until the glyphs are fitted.
        const auto glyphs =
            layoutFaceText (text, faceName, bounds, bounds.getHeight() * heightFraction, justification, minimumScale);
        // The colour stays set on g after the call, so a caller that paints on must choose its own
        // again.
        g.setColour (colour);
        glyphs.draw (g, juce::AffineTransform());
    }
}

juce::Font makeFaceFont (const juce::String& faceName, float height)
{
    // The style flag is left alone: setting it would drop the typeface the
    // font carries and resolve it again by its family name.
    return juce::Font (EmbeddedTypefaces::forFaceName (faceName)).withHeight (height);
}

juce::GlyphArrangement layoutFaceText (const juce::String& text, const juce::String& faceName,
                                       juce::Rectangle<float> bounds, float fontHeight,
                                       juce::Justification justification, float minimumHorizontalScale)
{
    juce::GlyphArrangement glyphs;
    // The 1 is the maximum number of lines, which keeps a long text from wrapping.
    glyphs.addFittedText (makeFaceFont (faceName, fontHeight), text, bounds.getX(), bounds.getY(),
                          bounds.getWidth(), bounds.getHeight(), justification, 1, minimumHorizontalScale);
    return glyphs;
}

void drawFaceText (juce::Graphics& g, const juce::String& text, const juce::String& faceName,
                   juce::Rectangle<float> bounds, float heightFraction, juce::Colour colour,
                   juce::Justification justification)
{
    drawFitted (g, text, faceName, bounds, heightFraction, colour, justification, FaceText::minimumScale);
}

void drawFaceTextWide (juce::Graphics& g, const juce::String& text, const juce::String& faceName,
                       juce::Rectangle<float> bounds, float heightFraction, juce::Colour colour,
                       juce::Justification justification)
{
    drawFitted (g, text, faceName, bounds, heightFraction, colour, justification, FaceText::minimumScaleWide);
}
