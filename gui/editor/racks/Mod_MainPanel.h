#pragma once

#include "gui/editor/NqGuiBase.h"

class ModDataHandler;
class PropertyBinder;

// The modulation rack. For now an empty frame: the main panel draws its box.
class Mod_MainPanel : public NqGuiBase
{
public:
    Mod_MainPanel (juce::ValueTree modMainTree, ModDataHandler& modData, PropertyBinder& binder);

private:
    juce::ValueTree modMainTree;
    ModDataHandler& modData;
    PropertyBinder& binder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_MainPanel)
};
