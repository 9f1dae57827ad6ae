/*
 * Paints a two-position switch in layers: body, word, outline, then the thumb, whose place comes
 * from a static function that needs only the size and the state.
 */
#include "gui/lookandfeel/NqCLAF_ToggleButtons.h"

#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/lookandfeel/FaceText.h"

namespace Style = ComponentStyleProperties;

juce::Rectangle<float> NqCLAF_PrePostButton::thumbBounds (int width, int height, bool on)
{
    // Traced for 62 x 22: iw 60, ih 20, margin 3, thumb 14 high and 15.4 wide. Off puts it at x =
    // 4; on at 31 + 3 + 24 - 15.4 = 42.6, so it ends at 58, again 3 short of the body's edge.
    const auto iw = (float) juce::jmax (0, width - 2), ih = (float) juce::jmax (0, height - 2);
    const auto m = juce::jlimit (1.0f, 8.0f, 0.15f * ih);
    const auto th = juce::jmax (0.0f, ih - 2.0f * m);
    const auto half = juce::jmax (0.0f, iw / 2.0f - 2.0f * m);
    // In a narrow button the thumb shrinks to its half less the margins, so it can't cross the
    // middle.
    const auto tw = juce::jmin (half, 1.1f * th);
    const auto x = on ? (iw / 2.0f + 1.0f + m) + half - tw : 1.0f + m;
    return { x, 1.0f + m, tw, th };
}

void NqCLAF_PrePostButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                 bool highlighted, bool)
{
    const auto iw = (float) juce::jmax (0, button.getWidth() - 2), ih = (float) juce::jmax (0, button.getHeight() - 2);
    juce::Path body;
    body.addRoundedRectangle (1.0f, 1.0f, iw, ih, 6.0f);
    g.setColour (button.findColour (juce::TextButton::buttonColourId));
    g.fillPath (body);

    if (! button.isEnabled())
        return;

    const bool on = button.getToggleState();
    // The word is aligned to the side away from the thumb, which is painted later.
    drawFaceText (g, on ? "Post" : "Pre", "Medium", { 1.0f + 0.1f * iw, 1.0f, 0.8f * iw, ih },
                  (float) Style::getNumber (button, "fontsize", 0.6), button.findColour (juce::TextButton::textColourOffId),
                  on ? juce::Justification::centredLeft : juce::Justification::centredRight);

    auto outline = Style::getColour (button, "outlinecolor", "0xff000000");
    if (highlighted)
        outline = outline.brighter (1.5f);
    g.setColour (outline);
    g.strokePath (body, juce::PathStrokeType (highlighted ? 1.2f : 1.0f));

    g.setColour (button.findColour (juce::TextButton::buttonOnColourId));
    g.fillRoundedRectangle (thumbBounds (button.getWidth(), button.getHeight(), on), 4.0f);
}
