/*
 * Notes the right-button state, then forwards the click.
 */
#include "gui/editor/RndButton.h"

void RndButton::clicked (const juce::ModifierKeys& modifiers)
{
    // Overwritten on each click, so a left click resets it.
    rightClicked = modifiers.isRightButtonDown();
    juce::TextButton::clicked (modifiers);
}
