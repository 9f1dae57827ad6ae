#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The unit presets of the effect rack's filter-section unit (".fxmfilter"):
// they hold the whole filter section (its keys and one child per model), not
// the unit's own tree, so power, minimised state and CTRL SEQ track are never
// part of them.
namespace FilterSectionUnitPresets
{
    // "Preset" with the filter section as the processor of the editor around
    // unit holds it, then "presetname".
    std::unique_ptr<juce::XmlElement> create (const juce::Component& unit, const juce::String& presetName);

    // Loads a parsed preset into the filter section of the main panel around
    // unit; nothing outside a main panel.
    void apply (const juce::Component& unit, const juce::ValueTree& preset);
}
