#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// A delayed call that belongs to the object wanting it: a member of the
// component whose work it runs later, so the call can never outlive that
// component (its destructor stops it) and nothing is left pending in JUCE's
// timer queue when the program ends.
//
// One call per start: the action runs once, delayMs after the latest start.
// Starting again while a call is pending replaces it and restarts the delay,
// so a burst of requests (state loads, clicks) ends in one call made after
// the last of them has settled. The action may start the delay again or
// destroy the owner.
//
// Message thread only.
class OwnedDelay : private juce::Timer
{
public:
    OwnedDelay() = default;
    ~OwnedDelay() override;

    void start (int delayMs, std::function<void()> actionToRun);
    void cancel();
    bool isPending() const noexcept { return isTimerRunning(); }

private:
    void timerCallback() override;

    std::function<void()> action;

    JUCE_DECLARE_NON_COPYABLE (OwnedDelay)
};
