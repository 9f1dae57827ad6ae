#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A text button that the user switches by right-click menu between
// "Toggle" (each press flips it) and "Momentary" (on while held). It handles
// the mouse itself: the state changes at the press, not at the release, and
// listeners see each change through a normal notification.
class MomentaryButton : public juce::TextButton
{
public:
    MomentaryButton() = default;

    void setMomentary (bool shouldBeMomentary) noexcept { momentary = shouldBeMomentary; }
    bool isMomentary() const noexcept { return momentary; }

    // Receives the behaviour (true = momentary) whenever the user picks one.
    juce::Value& getModeValue() noexcept { return modeValue; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    enum MenuIds { momentaryItem = 1, toggleItem = 2 };

    juce::PopupMenu createModeMenu() const;

    // The menu sized by the editor's width and shown over this button.
    juce::PopupMenu::Options modeMenuOptions (juce::Component& editor);

    // What the mode menu does with its result; other results change nothing.
    void applyModeChoice (int result);

private:
    bool momentary = false;
    juce::Value modeValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MomentaryButton)
};
