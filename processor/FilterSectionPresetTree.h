// The filter section's current values as the main-filter unit's preset tree.
#pragma once

#include <juce_data_structures/juce_data_structures.h>

class NQVantorAudioProcessor;

// Writes the filter section's current values into a (new, empty) preset
// tree: the section's common values on the tree itself and one child per
// model ("svf", "bp3", "dual", "xover", "formant", "reso"), each key as its
// host parameter or "filtermain" property holds it (the digit-0 value of a
// modulatable control, never its slots), typed int, bool or double. Nothing
// happens for an invalid tree.
struct FilterSectionPresetTree
{
    static void write (NQVantorAudioProcessor& processor, juce::ValueTree tree);
};
