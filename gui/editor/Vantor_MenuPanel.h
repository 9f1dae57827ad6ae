#pragma once

#include "gui/editor/NqGuiBase.h"

class PropertyBinder;

// The preset bar in the header. For now an empty frame.
class Vantor_MenuPanel : public NqGuiBase
{
public:
    Vantor_MenuPanel (juce::ValueTree filterMainTree, juce::Value canUndo, juce::Value canRedo,
                      PropertyBinder& binder);

private:
    juce::ValueTree filterMainTree;
    juce::Value canUndo, canRedo;
    PropertyBinder& binder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vantor_MenuPanel)
};
