#pragma once

#include "gui/editor/NqGuiBase.h"

class ModDataHandler;
class PropertyBinder;

// The modulation rack. For now an empty frame (the main panel draws its box)
// that keeps the source menu of the modulation slots current.
class Mod_MainPanel : public NqGuiBase, private juce::ValueTree::Listener
{
public:
    Mod_MainPanel (juce::ValueTree modMainTree, ModDataHandler& modData, PropertyBinder& binder);
    ~Mod_MainPanel() override;

    // "Clear" and the outputs of the modulators in the rack (ids: source + 2),
    // rebuilt whenever the rack's module list changes.
    const juce::PopupMenu& getModSourceMenu() const noexcept { return modSourceMenu; }

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void rebuildSourceMenu();

    juce::ValueTree modMainTree;
    ModDataHandler& modData;
    PropertyBinder& binder;
    juce::PopupMenu modSourceMenu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_MainPanel)
};
