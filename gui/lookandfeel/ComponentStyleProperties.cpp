/*
 * Reads style values that a component carries in its property set, as text or as numbers, and
 * falls back to the caller's default when the property is absent. Colours are stored as hex text,
 * so setColour writes what getColour parses.
 */
#include "gui/lookandfeel/ComponentStyleProperties.h"

namespace ComponentStyleProperties
{
    // The default covers a missing property only, not one whose text is unreadable.
    double getNumber (const juce::Component& component, const juce::Identifier& name, double defaultValue)
    {
        const auto* value = component.getProperties().getVarPointer (name);
        if (value == nullptr)
            return defaultValue;

        // Text and numbers both convert; text that holds no number reads 0.
        return value->isString() ? value->toString().getDoubleValue() : static_cast<double> (*value);
    }

    int getInt (const juce::Component& component, const juce::Identifier& name, int defaultValue)
    {
        const auto* value = component.getProperties().getVarPointer (name);
        if (value == nullptr)
            return defaultValue;

        // Fractions are cut off either way: the text "12.7" and the number 12.7 both read 12.
        return value->isString() ? value->toString().getIntValue() : static_cast<int> (*value);
    }

    juce::String getText (const juce::Component& component, const juce::Identifier& name,
                          const juce::String& defaultText)
    {
        const auto* value = component.getProperties().getVarPointer (name);
        return value != nullptr ? value->toString() : defaultText;
    }

    // The digits are alpha, red, green, blue. Six digits such as "3f3f3f" leave alpha at 0, which
    // is fully transparent.
    juce::Colour parseColour (const juce::String& hexText)
    {
        // getHexValue32 takes the hex digits in order and skips every other
        // character, so the "0x" of a default reads as a leading zero.
        return juce::Colour ((juce::uint32) hexText.getHexValue32());
    }

    juce::Colour getColour (const juce::Component& component, const juce::Identifier& name,
                            const juce::String& defaultHexText)
    {
        return parseColour (getText (component, name, defaultHexText));
    }

    juce::String colourText (juce::Colour colour)
    {
        // Leading zeros are not written, but the text still parses back to the same colour.
        return juce::String::toHexString ((int) colour.getARGB());
    }

    // Only stores the text; repainting is left to the caller.
    void setColour (juce::Component& component, const juce::Identifier& name, juce::Colour colour)
    {
        component.getProperties().set (name, colourText (colour));
    }
}
