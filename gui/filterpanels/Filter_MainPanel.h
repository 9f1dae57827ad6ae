#pragma once

#include "gui/editor/NqGuiBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

class FilterEngineData;
class PropertyBinder;

// The filter section of the main panel. For now an empty frame: the main
// panel draws its box; the filter pages come with their own panels.
class Filter_MainPanel : public NqGuiBase
{
public:
    Filter_MainPanel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree filterMainTree,
                      PropertyBinder& binder, FilterEngineData& filterData);

private:
    juce::AudioProcessorValueTreeState& parameters;
    juce::ValueTree filterMainTree;
    PropertyBinder& binder;
    FilterEngineData& filterData;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_MainPanel)
};
