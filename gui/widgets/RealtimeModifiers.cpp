/*
 * Gives out the modifier state: the one a test has set, while it holds a value, otherwise the live
 * one from JUCE.
 */
#include "gui/widgets/RealtimeModifiers.h"

namespace
{
    std::optional<juce::ModifierKeys>& testModifiers()
    {
        // Built on first use, so static initialisation order cannot matter.
        static std::optional<juce::ModifierKeys> modifiers;
        return modifiers;
    }
}

namespace RealtimeModifiers
{
    juce::ModifierKeys get()
    {
        if (testModifiers().has_value())
            return *testModifiers();
        return juce::ModifierKeys::getCurrentModifiersRealtime();
    }

    void setForTesting (std::optional<juce::ModifierKeys> modifiers)
    {
        testModifiers() = modifiers;
    }
}
