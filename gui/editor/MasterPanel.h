#pragma once

#include "gui/editor/NqGuiBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

class PropertyBinder;

// The master strip (input and output gain, dry/wet, lock). For now an empty
// frame: the main panel draws its box and header.
class MasterPanel : public NqGuiBase
{
public:
    MasterPanel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree mainTree, PropertyBinder& binder);

private:
    juce::AudioProcessorValueTreeState& parameters;
    juce::ValueTree mainTree;
    PropertyBinder& binder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasterPanel)
};
