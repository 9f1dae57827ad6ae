#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Keeps a unit's body in step with its power button's value however that
// changes: a click, and also undo or redo of one, a unit preset, a state load
// or host automation, which a click handler never sees.
class UnitPowerFollower : private juce::Value::Listener
{
public:
    UnitPowerFollower (juce::Button& powerButton, std::function<void()> onChange);
    ~UnitPowerFollower() override;

private:
    void valueChanged (juce::Value&) override;

    juce::Button& button;
    std::function<void()> onChange;

    JUCE_DECLARE_NON_COPYABLE (UnitPowerFollower)
};
