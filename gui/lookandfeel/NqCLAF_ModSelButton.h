#pragma once

#include "gui/lookandfeel/NqCLAF_Base.h"

// The entries of the add-unit catalogues: a rounded box with a thin dark
// outline and the button's text. A disabled entry (its type is already in
// the rack) keeps its box in the off colour and shows no text.
//
// Style properties: "fontsize" (height fraction, default 0.7) and
// "fontface" (default "Bold").
class NqCLAF_ModSelButton : public NqCLAF_Base
{
public:
    NqCLAF_ModSelButton() = default;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    // The box an entry w by h is drawn in.
    static juce::Rectangle<float> boxFor (float w, float h);

    // Whether an entry draws as on: toggled on, or held down.
    static bool isOn (const juce::Button& button);

    static constexpr juce::uint32 outlineArgb = 0xff101010;
    static constexpr float disabledTextAlpha = 0.4f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_ModSelButton)
};
