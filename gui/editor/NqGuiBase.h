#pragma once

#include "gui/lookandfeel/GuiColourTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The base of nearly every panel: a component that holds the shared colour
// theme for as long as it lives.
class NqGuiBase : public juce::Component
{
public:
    NqGuiBase() = default;
    ~NqGuiBase() override = default;

    // A modal chooser shown for this panel reports the chosen button here.
    virtual void dialogResult (int choice);

    // Called after a unit preset was applied to this panel's unit.
    virtual void presetLoaded();

protected:
    juce::SharedResourcePointer<GuiColourTheme> theme;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqGuiBase)
};
