#include "gui/editor/racks/FX_MainPanel.h"

FX_MainPanel::FX_MainPanel (juce::ValueTree tree, FxDataHandler& data, PropertyBinder& binderToUse)
    : fxMainTree (std::move (tree)), fxData (data), binder (binderToUse)
{
}

bool FX_MainPanel::isRackPowerOn() const
{
    return static_cast<bool> (fxMainTree.getProperty ("F_Z0_a0", true));
}
