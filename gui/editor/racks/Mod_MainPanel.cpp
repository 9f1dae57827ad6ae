#include "gui/editor/racks/Mod_MainPanel.h"

#include "gui/editor/racks/ModSourceMenu.h"

namespace
{
    const juce::Identifier moduleListId ("M_Z0_b0");
}

Mod_MainPanel::Mod_MainPanel (juce::ValueTree tree, ModDataHandler& data, PropertyBinder& binderToUse)
    : modMainTree (std::move (tree)), modData (data), binder (binderToUse)
{
    rebuildSourceMenu();
    modMainTree.addListener (this);
}

Mod_MainPanel::~Mod_MainPanel()
{
    modMainTree.removeListener (this);
}

void Mod_MainPanel::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == modMainTree && property == moduleListId)
        rebuildSourceMenu();
}

void Mod_MainPanel::rebuildSourceMenu()
{
    modSourceMenu = ModSourceMenu::build (modMainTree.getProperty (moduleListId).toString());
}
