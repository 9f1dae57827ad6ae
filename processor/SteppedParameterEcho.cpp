#include "processor/SteppedParameterEcho.h"

#include <cmath>
#include <limits>

namespace
{
    thread_local bool onAudioThread = false;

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
    restorePasses.store (0);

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
    if (parameter == nullptr || std::abs (parameter->getValue() - newValue) < 1.0e-6f)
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
        const auto told = announced[i].exchange (none);
        if (std::isnan (told) || parameters[i] == nullptr)
            continue;

        const auto loaded = parameters[i]->getValue();
        if (told == loaded)
            continue; // what waits in the host is what was loaded

        replacedValue[i].store (told);
        loadedValue[i].store (loaded);
        any = true;
    }

    if (any)
    {
        restorePasses.store (2);
        triggerAsyncUpdate();
    }
}

void SteppedParameterEcho::restoreLoadedValues()
{
    const auto passes = restorePasses.load();
    if (passes <= 0)
        return;

    const auto last = passes == 1;
    restorePasses.store (passes - 1);

    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const auto loaded = last ? loadedValue[i].exchange (none) : loadedValue[i].load();
        const auto replaced = last ? replacedValue[i].exchange (none) : replacedValue[i].load();
        auto* parameter = parameters[i];
        if (std::isnan (loaded) || parameter == nullptr)
            continue;

        // Announced anew since the load, or set by the host to something
        // else: that is the newer word.
        const auto told = announced[i].load();
        const auto current = parameter->getValue();
        if ((! std::isnan (told) && told != loaded) || (current != loaded && current != replaced))
            continue;

        announced[i].store (loaded);
        if (current == loaded)
            parameter->sendValueChangedMessageToListeners (loaded);
        else
            parameter->setValueNotifyingHost (loaded); // the queued value came back: undo it
    }
}

void SteppedParameterEcho::announcePending()
{
    restoreLoadedValues();

    if (! anyPending.exchange (false, std::memory_order_acq_rel))
        return;

    for (size_t i = 0; i < parameters.size(); ++i)
        if (pending[i].exchange (false, std::memory_order_acq_rel))
            if (auto* parameter = parameters[i])
            {
                const auto value = parameter->getValue();
                announced[i].store (value);
                parameter->sendValueChangedMessageToListeners (value);
            }
}
