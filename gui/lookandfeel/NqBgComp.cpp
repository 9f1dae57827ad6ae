/*
 * Paints one flat colour, repaints only when that colour changes, and lets mouse clicks through to
 * whatever lies beneath.
 */
#include "gui/lookandfeel/NqBgComp.h"

NqBgComp::NqBgComp (juce::Colour colour) : fillColour (colour)
{
    setInterceptsMouseClicks (false, false);
}

void NqBgComp::setFillColour (juce::Colour newColour)
{
    if (newColour != fillColour)
    {
        fillColour = newColour;
        repaint();
    }
}

void NqBgComp::paint (juce::Graphics& g)
{
    g.fillAll (fillColour);
}
