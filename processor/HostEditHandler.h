#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace Steinberg::Vst
{
    class IComponentHandler;
}

// The edit interface a VST3 host hands an instance (its component handler).
// JUCE's wrapper tells the host of a value the plug-in set only from the
// plug-in's message thread; from any other thread the value waits for a
// later block or message. A host's own state call uses this to tell the host
// a value on the thread the host is calling from, before the call answers.
// Formats other than VST3 never hand one over, and then nothing is told.
class HostEditHandler
{
public:
    HostEditHandler() = default;
    ~HostEditHandler();

    // The wrapper hands the handler over while the host sets the instance up,
    // before the host's first state call; a later one replaces it.
    void set (Steinberg::FUnknown* handler);

    bool isSet() const noexcept { return handler.load (std::memory_order_acquire) != nullptr; }

    // Tells the host the parameter's normalised value as an edit; false when
    // there is no handler to tell or the host refused it.
    bool tell (const juce::AudioProcessorParameter& parameter, float value) const;

    // The number a VST3 host knows a parameter by: the wrapper's hash of the
    // parameter's ID, top bit clear.
    static juce::uint32 vst3ParameterId (const juce::String& parameterId) noexcept
    {
        return static_cast<juce::uint32> (parameterId.hashCode()) & 0x7fffffffu;
    }

private:
    std::atomic<Steinberg::Vst::IComponentHandler*> handler { nullptr };

    JUCE_DECLARE_NON_COPYABLE (HostEditHandler)
};
