#pragma once

#include <juce_events/juce_events.h>

// Holds off the message thread while a host callback that arrived on another
// thread reads or rewrites the state trees. The message thread's timers (the
// processor's, the parameter state's flush into its tree, the data handlers')
// work on the same trees and undo manager, so a host that loads or saves a
// state from its own thread would otherwise race them.
//
// Like juce::MessageManagerLock, a message is posted that parks the message
// thread until this object is gone. Unlike it, the wait is bounded: a host
// may call from its own thread while the message thread waits for that very
// call (with a VST2 editor open the host drives the message loop, and does
// not while it waits). A message thread that does not answer within
// maxWaitMs is not running timers either, so the call then goes ahead; until
// the message thread has picked up that unanswered message, later calls do
// not wait again. On the message thread itself nothing is held.
class MessageThreadAccess
{
public:
    static constexpr int maxWaitMs = 1000;

    MessageThreadAccess();
    ~MessageThreadAccess();

    // Whether the message thread is parked for this object's lifetime.
    bool holdsMessageThread() const noexcept { return hold != nullptr; }

private:
    struct Hold;
    juce::ReferenceCountedObjectPtr<Hold> hold;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadAccess)
};
