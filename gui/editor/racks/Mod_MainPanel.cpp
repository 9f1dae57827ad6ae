#include "gui/editor/racks/Mod_MainPanel.h"

Mod_MainPanel::Mod_MainPanel (juce::ValueTree tree, ModDataHandler& data, PropertyBinder& binderToUse)
    : modMainTree (std::move (tree)), modData (data), binder (binderToUse)
{
}
