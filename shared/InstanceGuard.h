#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// Keeps one instance's own message-thread callbacks (its timers) and the
// host's state calls, which may come from any thread, apart, and lets the
// teardown wait for a callback that is still running.
//
// Everything here belongs to the instance: one instance's state call or
// teardown never waits for another instance. Nothing waits for the message
// thread itself, so a host that holds its message-manager lock around a state
// call, or whose interface thread waits for that call, cannot deadlock it,
// and nothing waits for a time-out: a callback in flight is waited for as
// long as it runs, a state call only as long as a callback in flight runs.
class InstanceGuard
{
public:
    // Held by a timer callback for its whole length. False once the instance
    // is being torn down: the callback then returns without touching it.
    class Callback
    {
    public:
        explicit Callback (const InstanceGuard& guardToUse) noexcept
            : Callback (&guardToUse)
        {
        }

        // A null guard (an object used on its own, outside an instance) holds nothing.
        explicit Callback (const InstanceGuard* guardToUse) noexcept
            : guard (guardToUse)
        {
            if (guard != nullptr)
                guard->lock.enter();
        }

        ~Callback()
        {
            if (guard != nullptr)
                guard->lock.exit();
        }

        explicit operator bool() const noexcept { return guard == nullptr || ! guard->isTearingDown(); }

    private:
        const InstanceGuard* guard;

        JUCE_DECLARE_NON_COPYABLE (Callback)
    };

    // Held by a host's state call (a save or a load) for its whole length.
    // Edits and display callbacks on the message thread hold a Callback
    // instead: the lock is the same, so a state call sees the state trees
    // before or after an edit, never halfway through one.
    class StateCall
    {
    public:
        explicit StateCall (InstanceGuard& guardToUse) noexcept
            : guard (guardToUse)
        {
            guard.lock.enter();
        }

        ~StateCall() { guard.lock.exit(); }

    private:
        InstanceGuard& guard;

        JUCE_DECLARE_NON_COPYABLE (StateCall)
    };

    // The destructor's first step: callbacks that start from now on return
    // at once, and this returns once the callback in flight (if any) is over.
    // The lock is recursive, so a teardown from inside one of the instance's
    // own callbacks goes straight on.
    void beginTeardown() noexcept
    {
        tearingDown.store (true, std::memory_order_release);
        const juce::ScopedLock waitForTheCallbackInFlight (lock);
    }

    bool isTearingDown() const noexcept { return tearingDown.load (std::memory_order_acquire); }

private:
    juce::CriticalSection lock;
    std::atomic<bool> tearingDown { false };
};

// What shows one instance (its editor) and tells the parts inside it which
// guard to hold, so that a display's timer deep in the editor holds the
// guard of the instance it belongs to.
class InstanceGuardSource
{
public:
    virtual ~InstanceGuardSource() = default;
    virtual InstanceGuard& getInstanceGuard() noexcept = 0;
};
