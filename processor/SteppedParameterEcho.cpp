#include "processor/SteppedParameterEcho.h"

#include <cmath>

namespace
{
    thread_local bool onAudioThread = false;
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

void SteppedParameterEcho::announcePending()
{
    if (! anyPending.exchange (false, std::memory_order_acq_rel))
        return;

    for (size_t i = 0; i < parameters.size(); ++i)
        if (pending[i].exchange (false, std::memory_order_acq_rel))
            if (auto* parameter = parameters[i])
                parameter->sendValueChangedMessageToListeners (parameter->getValue());
}
