#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <vector>

// The content of a unit preset file: an element "Preset" holding each of the
// unit's properties under its suffix (the last two characters of its name, so
// presets move between units of the same kind), then "presetname".
std::unique_ptr<juce::XmlElement> createUnitPresetTree (const juce::ValueTree& unitTree, const juce::String& name);

// Applies a parsed unit preset to a unit tree without undo: each preset
// property n is written to prefix + n where the unit tree already has that
// property and n is not one of the excluded suffixes. Everything else
// ("presetname", the control-sequencer track "_0", names the unit lacks) is
// skipped.
void applyUnitPresetTree (juce::ValueTree& unitTree, const juce::String& prefix, const juce::ValueTree& preset,
                          const std::vector<juce::String>& excludedSuffixes);
