/*
 * Filters tree changes down to those touching the shown data, sets a flag at once and defers the
 * reload to the message loop. The flag stays set until the panel calls markCurrent, so its reload
 * callback must end with that call.
 */
#include "gui/modpanels/ctrlseq/TrigSeqTreeWatch.h"

TrigSeqTreeWatch::TrigSeqTreeWatch (std::function<void()> reloadToUse)
    : reload (std::move (reloadToUse))
{
}

TrigSeqTreeWatch::~TrigSeqTreeWatch()
{
    cancelPendingUpdate();
    root.removeListener (this);
}

void TrigSeqTreeWatch::watch (juce::ValueTree trigSeqTree)
{
    // With the listener off, the assignment below is not reported as a redirect.
    root.removeListener (this);
    root = std::move (trigSeqTree);
    root.addListener (this);
}

void TrigSeqTreeWatch::setShown (const juce::Identifier& child, const juce::Identifier& grandchild)
{
    childType = child;
    grandchildType = grandchild;
}

void TrigSeqTreeWatch::markCurrent()
{
    outdated = false;
    // A panel that has just reloaded for an edit is spared a second reload.
    cancelPendingUpdate();
}

bool TrigSeqTreeWatch::isShownData (const juce::ValueTree& tree) const
{
    if (! root.isValid() || ! childType.isValid())
        return false;

    if (! grandchildType.isValid())
        return tree.hasType (childType) && tree.getParent() == root;

    const auto parent = tree.getParent();
    // Both types and the exact depth must match: with "ptrn3" of "probptrn" shown, a change in
    // "ptrn4" is ignored.
    return tree.hasType (grandchildType) && parent.hasType (childType) && parent.getParent() == root;
}

void TrigSeqTreeWatch::markOutdated()
{
    // A counter instead of a flag, so nested OwnWrite scopes work.
    if (ownWrites > 0)
        return;

    outdated = true;
    // Repeated triggers before the callback merge into one reload.
    triggerAsyncUpdate();
}

void TrigSeqTreeWatch::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    if (isShownData (tree))
        markOutdated();
}

void TrigSeqTreeWatch::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    // The child is in place: it, or the child holding it, is what is shown.
    if (isShownData (child) || (grandchildType.isValid() && child.hasType (childType) && child.getParent() == root))
        markOutdated();
}

// The removed child has already lost its parent, so isShownData cannot place it and the parent
// argument is tested instead.
void TrigSeqTreeWatch::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    // Nothing but a load or a pattern copy takes a child away from "trigseq".
    if (parent == root || (grandchildType.isValid() && child.hasType (grandchildType) && parent.hasType (childType) &&
                           parent.getParent() == root))
        markOutdated();
}

void TrigSeqTreeWatch::valueTreeRedirected (juce::ValueTree&)
{
    markOutdated();
}

void TrigSeqTreeWatch::handleAsyncUpdate()
{
    if (outdated && reload)
        reload();
}
