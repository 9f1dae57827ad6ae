#include "processor/MessageThreadAccess.h"

#include <atomic>

namespace
{
    // Set while a message whose sender stopped waiting is still undelivered:
    // the message thread has not run since, so nobody waits for it again.
    std::atomic<bool> messageThreadStalled { false };
}

struct MessageThreadAccess::Hold : public juce::CallbackMessage
{
    enum State
    {
        posted,
        parked,
        abandoned
    };

    void messageCallback() override
    {
        auto expected = (int) posted;
        if (state.compare_exchange_strong (expected, (int) parked))
        {
            entered.signal();
            released.wait (-1);
        }
        else
        {
            messageThreadStalled.store (false);
        }
    }

    std::atomic<int> state { posted };
    juce::WaitableEvent entered, released;
};

MessageThreadAccess::MessageThreadAccess()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();

    if (mm == nullptr || mm->currentThreadHasLockedMessageManager() || mm->hasStopMessageBeenSent()
        || messageThreadStalled.load())
        return;

    juce::ReferenceCountedObjectPtr<Hold> message (new Hold());
    if (! message->post())
        return;

    if (! message->entered.wait (maxWaitMs))
    {
        auto expected = (int) Hold::posted;
        if (message->state.compare_exchange_strong (expected, (int) Hold::abandoned))
        {
            messageThreadStalled.store (true);
            return;
        }

        message->entered.wait (-1); // it was parked just as the wait ran out
    }

    hold = message;
}

MessageThreadAccess::~MessageThreadAccess()
{
    if (hold != nullptr)
        hold->released.signal();
}
