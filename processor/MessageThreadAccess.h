#pragma once

#include <juce_events/juce_events.h>

#include <optional>

// Holds off the message thread while a host callback that arrived on another
// thread reads or rewrites the state trees. The message thread's timers (the
// processor's, the parameter state's flush into its tree, the data handlers')
// work on the same trees and undo manager, so a host that loads or saves a
// state from its own thread would otherwise race them. On the message thread
// itself, or where no message manager exists, nothing is locked.
class MessageThreadAccess
{
public:
    MessageThreadAccess()
    {
        if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
            if (! mm->currentThreadHasLockedMessageManager() && ! mm->hasStopMessageBeenSent())
                lock.emplace();
    }

    // False only when the message manager shut down while this thread waited.
    bool isSafe() const noexcept { return ! lock.has_value() || lock->lockWasGained(); }

private:
    std::optional<juce::MessageManagerLock> lock;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadAccess)
};
