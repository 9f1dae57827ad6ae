/*
 * Paints a toggle in one pass from its on, enabled and hover state, the box first and the icon
 * over it, so that the empty text callback adds nothing on top.
 */
#include "gui/lookandfeel/NqCLAF_SyncButton.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/lookandfeel/IconPathLibrary.h"

namespace Style = ComponentStyleProperties;

void NqCLAF_SyncButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool highlighted, bool)
{
    const auto enabled = button.isEnabled();
    // The half-pixel inset keeps the 1 px outline inside the button: at width 40 the box runs from
    // 0.5 to 39.5 and its stroke covers 0 to 40.
    const juce::Rectangle<float> box (0.5f, 0.5f, juce::jmax (0.0f, (float) button.getWidth() - 1.0f),
                                      juce::jmax (0.0f, (float) button.getHeight() - 1.0f));
    const auto corner = (float) Style::getNumber (button, "corner", 0.0);

    // A disabled button takes the off colour even while it is toggled on.
    g.setColour (button.findColour (button.getToggleState() && enabled ? juce::TextButton::buttonOnColourId
                                                                       : juce::TextButton::buttonColourId));
    g.fillRoundedRectangle (box, corner);
    g.setColour (Style::getColour (button, "outlinecolor", "0xff101010").withAlpha (highlighted && enabled ? 1.0f : 0.6f));
    g.drawRoundedRectangle (box, corner, 1.0f);

    if (! enabled)
        return;

    const auto h = button.getHeight();
    // The margin is cut to whole pixels: height 24 gives 2 and an icon 20 high, and below height
    // 10 there is no margin.
    const auto d = (int) ((float) h * 0.1f);
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId));
    IconPathLibrary::fill (g, IconPathLibrary::metronomeIcon,
                           { (float) d, (float) d, (float) juce::jmax (0, button.getWidth() - 2 * d),
                             (float) juce::jmax (0, h - 2 * d) });
}

void NqCLAF_SyncButton::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) {}
