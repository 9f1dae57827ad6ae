#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The mouse buttons and keys held right now. On Linux JUCE asks the X server
// for them, so every widget reads them here and a test can set them instead.
namespace RealtimeModifiers
{
    juce::ModifierKeys get();

    // A test's stand-in for the real state; an empty value returns to it.
    void setForTesting (std::optional<juce::ModifierKeys> modifiers);
}
