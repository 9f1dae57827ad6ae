/*
 * Sets up a column of three filter-type buttons and leaves selection and tree binding to
 * TimerSelectorRow, adding just the colours, the 0 to 2 value range and the layout.
 */
#include "gui/filterpanels/Resonator_FilterTypeButton.h"

Resonator_FilterTypeButton::Resonator_FilterTypeButton()
    : TimerSelectorRow ({ "LP", "HP", "BP" }, shareLook<NqCLAF_DirButtonNoBg>())
{
    styleButtons ({ 0.72, 4.5, theme->getColour (5), theme->getColour (1).darker (0.2f),
                    theme->getColour (5).darker (0.2f), theme->getColour (3).brighter (0.3f),
                    theme->getColour (3).darker (0.1f), juce::Colour (0xff121212) });
    setTooltips ({ "Lowpass", "Highpass", "Bandpass" });
    setConnectedEdges ({ juce::Button::ConnectedOnBottom, juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom,
                         juce::Button::ConnectedOnTop });
}

// Stopped here so that no mirror tick arrives while the base class is being destroyed.
Resonator_FilterTypeButton::~Resonator_FilterTypeButton() { stopTimer (mirrorTimer); }

void Resonator_FilterTypeButton::bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& property)
{
    bindSliderToTree (tree, binder, property, 0.0f, 2.0, 2);
}

void Resonator_FilterTypeButton::setSelectedIndex (float value) { selectByValue (value); }

void Resonator_FilterTypeButton::resized()
{
    const auto h = juce::jmax (0, getHeight() - 2);
    // At height 62, h is 60 and each cell is 19; half of the 3 spare pixels, truncated to 1, puts
    // the first button at y = 2.
    const auto cell = (int) ((double) h * 0.33);
    layOutInColumn (cell, 1 + (int) ((double) (h - 3 * cell) * 0.5));
}
