/*
 * Keeps one counted reference to the host's VST3 component handler and sends parameter edits
 * through it. The interface is queried from the object given to set, which swaps it in atomically,
 * while tell loads the pointer and returns false before any call if the parameter carries no ID to
 * hash.
 */
#include "processor/HostEditHandler.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wnon-virtual-dtor", "-Wzero-as-null-pointer-constant",
                                     "-Wunused-parameter", "-Wextra-semi", "-Wsign-conversion", "-Wconversion",
                                     "-Wfloat-equal", "-Wold-style-cast", "-Wcast-align")
#include <pluginterfaces/vst/ivsteditcontroller.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

HostEditHandler::~HostEditHandler()
{
    set (nullptr);
}

void HostEditHandler::set (Steinberg::FUnknown* newHandler)
{
    Steinberg::Vst::IComponentHandler* found = nullptr;

    if (newHandler != nullptr)
    {
        void* object = nullptr;
        if (newHandler->queryInterface (Steinberg::Vst::IComponentHandler_iid, &object) == Steinberg::kResultOk)
            found = static_cast<Steinberg::Vst::IComponentHandler*> (object); // holds a reference
    }

    // The reference gained by the query now belongs to the member. Replacing it releases the old
    // one, and the destructor's set (nullptr) releases the last.
    if (auto* old = handler.exchange (found, std::memory_order_acq_rel))
        old->release();
}

bool HostEditHandler::tell (const juce::AudioProcessorParameter& parameter, float value) const
{
    auto* host = handler.load (std::memory_order_acquire);
    const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (&parameter);
    if (host == nullptr || withId == nullptr)
        return false;

    return host->performEdit (vst3ParameterId (withId->getParameterID()), (double) value) == Steinberg::kResultOk;
}
