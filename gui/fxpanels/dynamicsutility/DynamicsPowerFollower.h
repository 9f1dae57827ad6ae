#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Runs a panel's power reaction whenever its power button's state changes:
// a click, and also an undo, redo or preset load, which a click handler
// never sees. Declared after the button it watches.
class DynamicsPowerFollower : private juce::Value::Listener
{
public:
    DynamicsPowerFollower (juce::Button& powerButton, std::function<void()> onChange)
        : button (powerButton)
        , reaction (std::move (onChange))
    {
        button.getToggleStateValue().addListener (this);
    }

    ~DynamicsPowerFollower() override { button.getToggleStateValue().removeListener (this); }

private:
    void valueChanged (juce::Value&) override { reaction(); }

    juce::Button& button;
    std::function<void()> reaction;

    JUCE_DECLARE_NON_COPYABLE (DynamicsPowerFollower)
};
