/*
 * Stores the undo manager pointer; parameter changes do nothing unless a derived handler overrides
 * their entry.
 */
#include "model/NqDataModelBase.h"

NqDataModelBase::NqDataModelBase (juce::UndoManager* undoManagerToUse) noexcept
    : undoManager (undoManagerToUse)
{
}

NqDataModelBase::~NqDataModelBase() = default;

void NqDataModelBase::handleParameterChange (const juce::String&, float) {}
