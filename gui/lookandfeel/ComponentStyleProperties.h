#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// How an owner styles one widget: named values in the widget's component
// properties, written when the widget is built and read by its look at every
// paint. A missing property gives the reading look's own default.
//
// Encodings: numbers as doubles or as text holding a number; colours as the
// ARGB value in hexadecimal text ("ff202020" from owners, "0xff202020" in
// looks' defaults; both read the same); texts as strings; flags and indexes
// as integers.
namespace ComponentStyleProperties
{
    double getNumber (const juce::Component& component, const juce::Identifier& name, double defaultValue);
    int getInt (const juce::Component& component, const juce::Identifier& name, int defaultValue);
    juce::String getText (const juce::Component& component, const juce::Identifier& name,
                          const juce::String& defaultText);

    // The default is hexadecimal text too, as the looks write it ("0xff616263").
    juce::Colour getColour (const juce::Component& component, const juce::Identifier& name,
                            const juce::String& defaultHexText);

    // A colour as owners write it: lower-case digits, no prefix, no leading zeros.
    juce::String colourText (juce::Colour colour);
    void setColour (juce::Component& component, const juce::Identifier& name, juce::Colour colour);

    juce::Colour parseColour (const juce::String& hexText);
}
