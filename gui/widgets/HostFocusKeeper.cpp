/*
 * Keeps the keyboard focus away from controls that take no text by switching off their wish for
 * it. The constructor walks the owner's tree through follow, later additions reach follow through
 * componentChildrenChanged, and globalFocusChanged catches controls that asked again.
 */
#include "gui/widgets/HostFocusKeeper.h"

HostFocusKeeper::HostFocusKeeper (juce::Component& ownerToWatch)
    : owner (ownerToWatch)
{
    follow (owner);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

HostFocusKeeper::~HostFocusKeeper()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    for (auto* component : followed)
        component->removeComponentListener (this);
}

bool HostFocusKeeper::takesText (const juce::Component& component) noexcept
{
    return dynamic_cast<const juce::TextInputTarget*> (&component) != nullptr;
}

void HostFocusKeeper::follow (juce::Component& component)
{
    // The set admits a component once, so walking all children after a change passes over known
    // ones and their subtrees.
    if (! followed.insert (&component).second)
        return;

    component.addComponentListener (this);
    if (! takesText (component))
        component.setWantsKeyboardFocus (false);

    for (auto* child : component.getChildren())
        follow (*child);
}

void HostFocusKeeper::componentChildrenChanged (juce::Component& component)
{
    for (auto* child : component.getChildren())
        follow (*child);
}

void HostFocusKeeper::componentBeingDeleted (juce::Component& component)
{
    // The destructor walks this set, so a deleted component must not stay in it.
    followed.erase (&component);
}

void HostFocusKeeper::globalFocusChanged (juce::Component* focused)
{
    if (focused != nullptr && ! takesText (*focused) && (focused == &owner || owner.isParentOf (focused)))
        focused->setWantsKeyboardFocus (false);
}
