#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The modulation rack's source menu, from which a modulation slot picks a
// source: item 1 "Clear", then one item per output of each modulator in the
// rack, ordered by type id, with the id source id + 2. Only the ids carry
// meaning; the texts are display words ("ENVF1" where the drag name is ENV1).
namespace ModSourceMenu
{
    // The entries one modulator unit of type typeId adds.
    void addSourceMenuEntries (juce::PopupMenu& menu, int typeId);

    // The whole menu for a module-list text ("MOD:" and one token per unit,
    // (type + 1) x 10 + minimised flag); an empty text gives an empty menu.
    juce::PopupMenu build (const juce::String& moduleList);
}
