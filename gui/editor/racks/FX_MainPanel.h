#pragma once

#include "gui/editor/NqGuiBase.h"

class FxDataHandler;
class PropertyBinder;

// The effect rack. For now an empty frame: the main panel draws its box.
class FX_MainPanel : public NqGuiBase
{
public:
    FX_MainPanel (juce::ValueTree fxMainTree, FxDataHandler& fxData, PropertyBinder& binder);

    // The rack's power ("F_Z0_a0"; on when missing). It also switches the
    // filter section.
    bool isRackPowerOn() const;

private:
    juce::ValueTree fxMainTree;
    FxDataHandler& fxData;
    PropertyBinder& binder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_MainPanel)
};
