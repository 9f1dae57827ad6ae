#pragma once

#include "gui/editor/NqGuiBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

class GateCtrlSeqData;
class PropertyBinder;

// The control sequencer ("CTRL SEQ") panel of the main panel. For now an
// empty frame with the refresh the editor calls after a state load; its grid
// and pattern views come with their own panels.
class TrigSeqPanel : public NqGuiBase
{
public:
    TrigSeqPanel (juce::AudioProcessorValueTreeState& parameters, PropertyBinder& binder, juce::ValueTree trigSeqTree,
                  GateCtrlSeqData& seqData);

    // After the state was replaced or the patterns changed.
    void refreshFromState();

    // How many times the views were refreshed from the state.
    int getRefreshCount() const noexcept { return refreshCount; }

private:
    juce::AudioProcessorValueTreeState& parameters;
    PropertyBinder& binder;
    juce::ValueTree trigSeqTree;
    GateCtrlSeqData& seqData;
    int refreshCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrigSeqPanel)
};
