#include "gui/editor/Vantor_MenuPanel.h"

Vantor_MenuPanel::Vantor_MenuPanel (juce::ValueTree tree, juce::Value undoState, juce::Value redoState,
                                    PropertyBinder& binderToUse)
    : filterMainTree (std::move (tree)), binder (binderToUse)
{
    canUndo.referTo (undoState);
    canRedo.referTo (redoState);
}
