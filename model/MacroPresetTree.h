#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <vector>

// The unit preset of a macro unit. One unit tree holds the properties of
// four macros that share their suffixes ("M_H0_c0" .. "M_H3_c0"), so a key
// of the suffix alone would let the macros overwrite one another. Each
// property is kept as "m" + the macro's place in its unit (1 to 4) + "_" +
// its suffix ("m3_g0"), so a preset moves between the two macro units.
namespace MacroPresetTree
{
    // An element "Preset" with the unit's properties, then "presetname".
    std::unique_ptr<juce::XmlElement> create (const juce::ValueTree& unitTree, const juce::StringArray& macroPrefixes,
                                              const juce::String& name);

    // Writes each preset property to its macro's prefix + suffix, without
    // undo, where the unit tree already has that property and the suffix is
    // not excluded. The control-sequencer track ("0"), keys of another form
    // and macro places outside 1 to 4 are skipped.
    void apply (juce::ValueTree& unitTree, const juce::StringArray& macroPrefixes, const juce::ValueTree& preset,
                const std::vector<juce::String>& excludedSuffixes);

    // The key of a property, or empty when it belongs to none of the macros.
    juce::String keyOf (const juce::String& propertyName, const juce::StringArray& macroPrefixes);
} // namespace MacroPresetTree
