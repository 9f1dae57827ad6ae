#pragma once

#include <juce_events/juce_events.h>

// The test binary's main owns JUCE's message manager on the main thread, so
// timers fire while a test runs the message loop.
namespace nqtest
{
    // Runs the message loop for the given time, so timers and async updates fire.
    inline void runMessageLoopFor (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    // Runs the message loop until the predicate holds or the time runs out.
    template <typename Predicate>
    bool runMessageLoopUntil (Predicate&& predicate, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! predicate())
        {
            if (juce::Time::getMillisecondCounter() >= end)
                return false;
            runMessageLoopFor (10);
        }
        return true;
    }
}
