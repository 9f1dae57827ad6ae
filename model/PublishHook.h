// Tells whoever builds for a published value that a new one is there, without the model knowing who that is.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <utility>

// The side that acts on a data handler's published values installs a callback
// here; the data handler calls it after each publish, on the publishing
// thread. The lock makes install and remove safe while another thread
// publishes (a state load on the host's thread): once remove returns, the
// callback is not running and will not run again. Never for the audio thread.
class PublishHook
{
public:
    // Replaces any installed callback; owner identifies it for remove.
    void install (const void* owner, std::function<void()> callback)
    {
        const juce::ScopedLock sl (lock);
        installedBy = owner;
        onPublish = std::move (callback);
    }

    // Removes the callback if owner installed it (a later one stays).
    void remove (const void* owner)
    {
        const juce::ScopedLock sl (lock);

        if (installedBy != owner)
            return;

        installedBy = nullptr;
        onPublish = nullptr;
    }

    void published() const
    {
        const juce::ScopedLock sl (lock);

        if (onPublish != nullptr)
            onPublish();
    }

private:
    juce::CriticalSection lock;
    const void* installedBy = nullptr;
    std::function<void()> onPublish;
};
