#pragma once

#include "shared/InstanceGuard.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Held by a panel's own handler (a click, a drag, a menu's result, a text
// commit) for the whole of the user's action while it writes the state trees,
// so that a host saving or loading on a thread of its own sees the action
// before or after, never half-way. What reacts inside the same writes (tree
// listeners, the data handlers) runs under it too.
//
// It holds the guard of the editor the component is in: the component itself
// or the nearest parent that is an InstanceGuardSource. A component on its own
// (a panel tested alone), or one not yet added to the editor (no parent yet),
// finds none and holds nothing.
//
// Message thread only. Never hold it across a modal menu or loop, an alert, a
// file chooser or slow file I/O: take it around the writes after they return.
class EditorEdit
{
public:
    explicit EditorEdit (const juce::Component& component) noexcept
        : callback (findGuard (component))
    {
    }

    // The guard of the instance whose editor the component is in, if any.
    static const InstanceGuard* findGuard (const juce::Component& component) noexcept
    {
        // The guard belongs to the instance, not to the component asking.
        auto* source = dynamic_cast<InstanceGuardSource*> (const_cast<juce::Component*> (&component));
        if (source == nullptr)
            source = component.findParentComponentOfClass<InstanceGuardSource>();
        return source != nullptr ? &source->getInstanceGuard() : nullptr;
    }

private:
    const InstanceGuard::Callback callback;

    JUCE_DECLARE_NON_COPYABLE (EditorEdit)
};
