#include "gui/filterpanels/Filter_MainPanel.h"

Filter_MainPanel::Filter_MainPanel (juce::AudioProcessorValueTreeState& parametersToUse, juce::ValueTree tree,
                                    PropertyBinder& binderToUse, FilterEngineData& data)
    : parameters (parametersToUse), filterMainTree (std::move (tree)), binder (binderToUse), filterData (data)
{
}
