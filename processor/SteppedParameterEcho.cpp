/*
 * Compares each set of a stepped parameter with the step it stored, and sends the host the stored
 * step where the two differ. The listener callback raises flags, which announcePending and
 * tellHostNow turn into announcements of the parameter's current value. A host load opens a timed
 * watch holding, per parameter, the loaded value and the announced value it replaced, so that
 * restoreLoadedValues can undo a return of the latter. attach comes first, since it sizes the
 * arrays, which share the processor's parameter index.
 */
#include "processor/SteppedParameterEcho.h"

#include <cmath>
#include <limits>

namespace
{
    // One flag per thread, shared by all instances; nothing here clears it once set.
    thread_local bool onAudioThread = false;

    // NaN compares unequal even to itself, so an empty slot is recognised with std::isnan, not ==.
    constexpr auto none = std::numeric_limits<float>::quiet_NaN();

    std::unique_ptr<std::atomic<float>[]> noneArray (size_t size)
    {
        auto array = std::make_unique<std::atomic<float>[]> (size);
        for (size_t i = 0; i < size; ++i)
            array[i].store (none);
        return array;
    }
}

void SteppedParameterEcho::markAudioThread() noexcept
{
    onAudioThread = true;
}

SteppedParameterEcho::~SteppedParameterEcho()
{
    detach();
}

void SteppedParameterEcho::attach (juce::AudioProcessor& processor, const juce::Array<int>& steppedIndexes)
{
    detach();

    const auto& all = processor.getParameters();
    parameters.assign ((size_t) all.size(), nullptr);
    pending = std::make_unique<std::atomic<bool>[]> ((size_t) all.size());
    announced = noneArray ((size_t) all.size());
    loadedValue = noneArray ((size_t) all.size());
    replacedValue = noneArray ((size_t) all.size());
    announcedAgain = std::make_unique<std::atomic<bool>[]> ((size_t) all.size());
    watchingLoad.store (false);

    // An index listed twice lands in the same slot, so the listener is still added once.
    for (auto index : steppedIndexes)
        if (juce::isPositiveAndBelow (index, all.size()))
            parameters[(size_t) index] = all[index];

    for (auto* parameter : parameters)
        if (parameter != nullptr)
            parameter->addListener (this);
}

void SteppedParameterEcho::detach()
{
    cancelPendingUpdate();

    for (auto* parameter : parameters)
        if (parameter != nullptr)
            parameter->removeListener (this);

    parameters.clear();
}

void SteppedParameterEcho::parameterValueChanged (int parameterIndex, float newValue)
{
    // Any thread, the audio thread included: only flags are raised here.
    if (! juce::isPositiveAndBelow (parameterIndex, (int) parameters.size()))
        return;

    auto* parameter = parameters[(size_t) parameterIndex];
    if (parameter == nullptr)
        return;

    // Under a load's watch, any set off the audio thread may be the replaced
    // value coming back from the host's queue: look at once.
    if (! onAudioThread && watchingLoad.load (std::memory_order_acquire)
        && ! std::isnan (loadedValue[(size_t) parameterIndex].load()))
        triggerAsyncUpdate();

    // A set of 0.7 stored as step 1.0 differs by 0.3 and is flagged. Announcing 1.0 calls back
    // here with no difference, which keeps an announcement from triggering another.
    if (std::abs (parameter->getValue() - newValue) < 1.0e-6f)
        return;

    pending[(size_t) parameterIndex].store (true, std::memory_order_release);
    anyPending.store (true, std::memory_order_release);

    if (! onAudioThread)
        triggerAsyncUpdate();
}

void SteppedParameterEcho::noteAnnounced (int parameterIndex, float value) noexcept
{
    if (juce::isPositiveAndBelow (parameterIndex, (int) parameters.size()) && parameters[(size_t) parameterIndex] != nullptr)
        announced[(size_t) parameterIndex].store (value);
}

void SteppedParameterEcho::afterHostLoad()
{
    auto any = false;

    for (size_t i = 0; i < parameters.size(); ++i)
    {
        if (parameters[i] == nullptr)
            continue;

        const auto loaded = parameters[i]->getValue();
        // Emptying the slot means that a value found there later was announced after this load.
        auto told = announced[i].exchange (none);
        if (std::isnan (told))
            told = replacedValue[i].load(); // still watched from an earlier load

        if (std::isnan (told) || told == loaded)
        {
            endWatch (i); // what may wait in the host is what was loaded
            continue;
        }

        replacedValue[i].store (told);
        loadedValue[i].store (loaded);
        announcedAgain[i].store (false);
        any = true;
    }

    if (any)
    {
        // The deadline and the slots are written before the release store, so a thread that sees
        // the watch open sees them too.
        watchEnd.store (juce::Time::getMillisecondCounter() + loadWatchMs);
        watchingLoad.store (true, std::memory_order_release);
        triggerAsyncUpdate();
    }
}

void SteppedParameterEcho::settleBeforeSave()
{
    restoreLoadedValues (false);
}

void SteppedParameterEcho::endWatch (size_t index) noexcept
{
    loadedValue[index].store (none);
    replacedValue[index].store (none);
}

void SteppedParameterEcho::restoreLoadedValues (bool announceAgain)
{
    if (! watchingLoad.load (std::memory_order_acquire))
        return;

    // The signed difference survives the counter's wrap: a watch begun at 4294967290 ends at 244,
    // which gives -250 at the start and 0 on expiry.
    const auto expired = (juce::int32) (juce::Time::getMillisecondCounter() - watchEnd.load()) >= 0;
    auto anyLeft = false;

    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const auto loaded = loadedValue[i].load();
        auto* parameter = parameters[i];
        if (std::isnan (loaded) || parameter == nullptr)
            continue;

        // Announced anew since the load, or set by the host to something
        // else: that is the newer word.
        const auto replaced = replacedValue[i].load();
        const auto told = announced[i].load();
        const auto current = parameter->getValue();
        // With 0 loaded over 1, a current value of 0.5 ends the watch, while 1 with no newer
        // announcement is put back to 0 below.
        if ((! std::isnan (told) && told != loaded) || (current != loaded && current != replaced))
        {
            endWatch (i);
            continue;
        }

        if (current == replaced)
        {
            // The queued value came back; it comes back once, so the watch
            // ends with it undone.
            endWatch (i);
            announced[i].store (loaded);
            // This calls the listeners, parameterValueChanged included, so the watch is ended
            // beforehand.
            parameter->setValueNotifyingHost (loaded);
            continue;
        }

        // A save passes false and leaves the mark untouched, so the message thread can still make
        // this one repeat.
        if (announceAgain && ! announcedAgain[i].exchange (true))
        {
            // Told again, the host's queue holds the loaded value instead.
            announced[i].store (loaded);
            parameter->sendValueChangedMessageToListeners (loaded);
        }

        // Expiry is tested last, so a late pass still undoes a returned value.
        if (expired)
            endWatch (i);
        else
            anyLeft = true;
    }

    if (! anyLeft)
        watchingLoad.store (false, std::memory_order_release);
}

void SteppedParameterEcho::tellHostNow (const HostEditHandler& host)
{
    if (onAudioThread || ! host.isSet() || ! anyPending.load (std::memory_order_acquire))
        return;

    for (size_t i = 0; i < parameters.size(); ++i)
        if (pending[i].load (std::memory_order_acquire))
            if (auto* parameter = parameters[i])
            {
                const auto value = parameter->getValue();
                // The value counts as announced only if the handler reports success.
                if (host.tell (*parameter, value))
                    announced[i].store (value);
            }
}

void SteppedParameterEcho::announcePending()
{
    restoreLoadedValues (true);

    // The shared flag is lowered before the slots are scanned, while the callback raises them in
    // the opposite order; a set arriving during the scan therefore leaves it raised for another
    // pass.
    if (! anyPending.exchange (false, std::memory_order_acq_rel))
        return;

    for (size_t i = 0; i < parameters.size(); ++i)
        if (pending[i].exchange (false, std::memory_order_acq_rel))
            if (auto* parameter = parameters[i])
            {
                // Read after the slot's flag is cleared, so a later set between steps raises it
                // again instead of being lost.
                const auto value = parameter->getValue();
                announced[i].store (value);
                parameter->sendValueChangedMessageToListeners (value);
            }
}
