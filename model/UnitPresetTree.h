#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The content of a unit preset file: an element "Preset" holding each of the
// unit's properties under its suffix (the last two characters of its name, so
// presets move between units of the same kind), then "presetname".
std::unique_ptr<juce::XmlElement> createUnitPresetTree (const juce::ValueTree& unitTree, const juce::String& name);
