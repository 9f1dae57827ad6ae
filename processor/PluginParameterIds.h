#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

// The 130 host parameters, one row per host parameter index. The first
// character of an ID names the handler that owns it: A filter section and
// master, M macros, S control sequencer; the last row "dummy" is the change
// marker the processor toggles.
class PluginParameterIds
{
public:
    using TextFunction = std::function<juce::String (float, int)>;

    static constexpr int numParameters = 130;
    static constexpr int dummyIndex = 129;

    PluginParameterIds();

    const juce::String& getId (int row) const { return paramIds.getReference (row); }
    const juce::String& getName (int row) const { return paramNames.getReference (row); }
    const juce::String& getLabel (int row) const { return paramLabels.getReference (row); }
    juce::NormalisableRange<float> getRange (int row) const { return paramRanges[row]; }
    float getDefault (int row) const { return paramDefaults[row]; }

    juce::StringArray paramIds;
    juce::StringArray paramNames;
    juce::StringArray paramLabels;
    juce::Array<juce::NormalisableRange<float>> paramRanges;
    juce::Array<float> paramDefaults;
    std::vector<TextFunction> paramTextFunctions;
    juce::Array<int> nonAutomatableIndices;
    juce::Array<int> discreteIndices;
    juce::Array<int> versionHints;

private:
    void buildTable();
};
