/*
 * Paints a TextButton in two independent passes, one for the box and one for the text, and takes
 * everything from the button at that moment, so nothing is stored between them. Both passes ask
 * isOn which state to show, which keeps fill and text colour in step. Being disabled outranks
 * being on in both: the off colours are used even if the button is still toggled.
 */
#include "gui/lookandfeel/NqCLAF_ModSelButton.h"

#include "gui/lookandfeel/FaceText.h"

juce::Rectangle<float> NqCLAF_ModSelButton::boxFor (float w, float h)
{
    // Both margins come from the height, so they match on short and long entries. At 120 by 30 the
    // box starts at (1.8, 3) and measures 116.4 by 24; the limit keeps the width at 0 when w is
    // under 0.12 h.
    return { 0.06f * h, 0.1f * h, juce::jmax (0.0f, w - 0.12f * h), 0.8f * h };
}

bool NqCLAF_ModSelButton::isOn (const juce::Button& button)
{
    return button.getToggleState() || button.getState() == juce::Button::buttonDown;
}

void NqCLAF_ModSelButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                bool shouldDrawButtonAsHighlighted, bool)
{
    const auto enabled = button.isEnabled();
    const auto box = boxFor ((float) button.getWidth(), (float) button.getHeight());
    const auto colour = button.findColour (isOn (button) && enabled ? juce::TextButton::buttonOnColourId
                                                                    : juce::TextButton::buttonColourId);
    juce::Path shape;
    shape.addRoundedRectangle (box.getX(), box.getY(), box.getWidth(), box.getHeight(), 2.0f, 2.0f, true, true,
                               true, true);

    g.setColour (colour);
    g.fillPath (shape);
    g.setColour (juce::Colour (outlineArgb));
    g.strokePath (shape, juce::PathStrokeType (0.5f));

    // Stroked last, over the thin outline, which it would otherwise lie beneath.
    if (shouldDrawButtonAsHighlighted && enabled)
    {
        g.setColour (button.findColour (juce::TextButton::buttonOnColourId));
        g.strokePath (shape, juce::PathStrokeType (2.0f));
    }
}

void NqCLAF_ModSelButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto& props = button.getProperties();
    const auto face = props.getWithDefault ("fontface", "Bold").toString();
    const auto fraction = (float) (double) props.getWithDefault ("fontsize", 0.7);

    // A catalogue entry that cannot be chosen (its type is already in the
    // rack) still names its type, dimmed: a blank box tells nobody what it is.
    const auto colour =
        ! button.isEnabled()
            ? button.findColour (juce::TextButton::textColourOffId).withMultipliedAlpha (disabledTextAlpha)
            : button.findColour (isOn (button) ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);

    drawFaceText (g, button.getButtonText(), face, button.getLocalBounds().toFloat(), fraction, colour,
                  juce::Justification::centred);
}
