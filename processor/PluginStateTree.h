#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Builders of the five state sub-trees with their default properties.
struct PluginStateTree
{
    static juce::ValueTree createMainTree();
    static juce::ValueTree createFilterMainTree();
    static juce::ValueTree createModMainTree();
    static juce::ValueTree createFxMainTree();
    static juce::ValueTree createTrigSeqTree();
};
