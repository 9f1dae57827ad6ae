// Common base of the four data handlers: tree listener, parameter entry, change marker.
#pragma once

#include "model/UnitPropertyScheme.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

// A data handler listens to one sub-tree of the state and turns property and
// parameter changes into plain fields that the engines read at the start of
// their next block. The property-name and value readers of UnitPropertyScheme
// are available to every handler unqualified.
class NqDataModelBase : public juce::ValueTree::Listener, protected UnitPropertyScheme
{
public:
    explicit NqDataModelBase (juce::UndoManager* undoManagerToUse) noexcept;
    ~NqDataModelBase() override;

    // Called by the processor's parameter listener for the IDs this handler
    // owns; with host automation that happens on the audio thread.
    virtual void handleParameterChange (const juce::String& parameterId, float value);

    // The changed marker is raised from the message thread (tree listeners)
    // and from the audio thread (parameters) and taken by the processor's
    // timer; a single exchange means no change is ever lost between the two.
    void markChanged() noexcept { changed.store (true, std::memory_order_release); }
    bool takeChanged() noexcept { return changed.exchange (false, std::memory_order_acq_rel); }
    bool isChanged() const noexcept { return changed.load (std::memory_order_acquire); }

protected:
    std::atomic<bool> changed{ false };

    // The processor's undo manager, not owned. The handlers' own writes bypass
    // it; it is kept for the derived handlers.
    juce::UndoManager* undoManager = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE (NqDataModelBase)
};
