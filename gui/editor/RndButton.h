#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The dice button: a text button that remembers whether the right mouse
// button took part in the current click, so its click handler can tell a
// right click from a left one.
class RndButton : public juce::TextButton
{
public:
    RndButton() = default;

    bool wasRightClicked() const noexcept { return rightClicked; }

protected:
    // JUCE calls this before the listeners and onClick of the same click.
    void clicked (const juce::ModifierKeys& modifiers) override;
    using juce::TextButton::clicked;

private:
    bool rightClicked = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RndButton)
};
