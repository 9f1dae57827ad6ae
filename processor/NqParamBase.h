#pragma once

#include "processor/PluginParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Owner of everything that makes up an instance's saved state: the host
// parameters, the undo manager, the five state sub-trees and the undo/redo
// flags the editor shows. The processor derives from it and supplies the
// timer callback and the parameter listener.
class NqParamBase : public juce::MultiTimer,
                    public juce::AudioProcessorValueTreeState::Listener,
                    public juce::ValueTree::Listener
{
public:
    explicit NqParamBase (juce::AudioProcessor& owner);
    ~NqParamBase() override;

    void timerCallback (int) override {}

    // Registers the processor as listener of every parameter, pushes each
    // default through parameterChanged and builds the default sub-trees.
    void createDefaultState();

    void undo();
    void redo();
    void updateUndoRedoState();

    void setParameterValue (int tableIndex, float plainValue);
    float getParameterValue (int tableIndex) const;

    static double getVersionNumber (const juce::String& versionText);
    static void mergeExistingProperties (const juce::ValueTree& source, juce::ValueTree destination);

    PluginParameterIds parameterTable;
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState valueTreeState;

    juce::ValueTree mainTree;
    juce::ValueTree filterMainTree;
    juce::ValueTree modMainTree;
    juce::ValueTree fxMainTree;
    juce::ValueTree trigSeqTree;

    juce::Value canUndo;
    juce::Value canRedo;

    juce::StringArray parameterIds;
    const juce::String stateTag { "NQVANTOR" };

private:
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqParamBase)
};
