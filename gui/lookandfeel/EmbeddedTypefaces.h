#pragma once

#include <juce_graphics/juce_graphics.h>

// The typefaces the plug-in carries inside itself. Each getter parses its
// font on the first call and keeps the typeface for the life of the module;
// a face no text asks for is never parsed.
struct EmbeddedTypefaces
{
    static juce::Typeface::Ptr ubuntuLight();
    static juce::Typeface::Ptr ubuntuRegular();
    static juce::Typeface::Ptr ubuntuMedium();
    static juce::Typeface::Ptr ubuntuBold();
    // The bold data once more as a typeface of its own, for "SemiBold".
    static juce::Typeface::Ptr ubuntuBoldSemi();
    static juce::Typeface::Ptr barlowBold();
    static juce::Typeface::Ptr kaushanScript();

    // The typeface a face name stands for ("Thin" .. "Black", "Numb",
    // "Numb2"; case-sensitive). Any other name gets Ubuntu Medium.
    static juce::Typeface::Ptr forFaceName (const juce::String& faceName);
};
