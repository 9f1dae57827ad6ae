#include "gui/widgets/OwnedDelay.h"

#include <utility>

OwnedDelay::~OwnedDelay()
{
    stopTimer();
}

void OwnedDelay::start (int delayMs, std::function<void()> actionToRun)
{
    action = std::move (actionToRun);
    startTimer (juce::jmax (1, delayMs));
}

void OwnedDelay::cancel()
{
    stopTimer();
    action = nullptr;
}

void OwnedDelay::timerCallback()
{
    stopTimer();
    // Moved out first: the action may destroy this object (its owner going
    // away) or start it again with a new action.
    auto toRun = std::exchange (action, nullptr);
    if (toRun)
        toRun();
}
