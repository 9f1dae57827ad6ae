#pragma once

#include <juce_graphics/juce_graphics.h>

// One line of text in a named embedded face, fitted into a rectangle: the
// font height is the rectangle's height times heightFraction (JUCE keeps it
// within 0.1 .. 10000); a line that is too wide is first squeezed
// horizontally, down to half its width (drawFaceText) or to 0.8 of it
// (drawFaceTextWide), and then cut short with an ellipsis.
void drawFaceText (juce::Graphics& g, const juce::String& text, const juce::String& faceName,
                   juce::Rectangle<float> bounds, float heightFraction, juce::Colour colour,
                   juce::Justification justification);

void drawFaceTextWide (juce::Graphics& g, const juce::String& text, const juce::String& faceName,
                       juce::Rectangle<float> bounds, float heightFraction, juce::Colour colour,
                       juce::Justification justification);

// The font of a face name at a height. It carries its embedded typeface
// itself, so it draws the same whatever look-and-feel is the default.
juce::Font makeFaceFont (const juce::String& faceName, float height);

// The glyphs both routines draw, for callers that turn text into paths.
juce::GlyphArrangement layoutFaceText (const juce::String& text, const juce::String& faceName,
                                       juce::Rectangle<float> bounds, float fontHeight,
                                       juce::Justification justification, float minimumHorizontalScale);

namespace FaceText
{
    constexpr float minimumScale = 0.5f;
    constexpr float minimumScaleWide = 0.8f;
}
