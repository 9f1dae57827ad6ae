#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

// Runs a function whenever a widget's value object changes, whoever changed
// it: a click, undo, a unit preset or a host state reaching the bound
// property. Panels use it to keep enablement and visibility derived from the
// switches they depend on. The watched value must outlive the follower.
class ValueFollower : private juce::Value::Listener
{
public:
    ValueFollower() = default;
    ~ValueFollower() override { stop(); }

    void follow (juce::Value& value, std::function<void()> onChange)
    {
        stop();
        watched = &value;
        callback = std::move (onChange);
        watched->addListener (this);
    }

    void stop()
    {
        if (watched != nullptr)
            watched->removeListener (this);
        watched = nullptr;
    }

private:
    void valueChanged (juce::Value&) override
    {
        if (callback)
            callback();
    }

    juce::Value* watched = nullptr;
    std::function<void()> callback;

    JUCE_DECLARE_NON_COPYABLE (ValueFollower)
};
