#include "gui/editor/MasterPanel.h"

MasterPanel::MasterPanel (juce::AudioProcessorValueTreeState& parametersToUse, juce::ValueTree tree,
                          PropertyBinder& binderToUse)
    : parameters (parametersToUse), mainTree (std::move (tree)), binder (binderToUse)
{
}
