#pragma once

#include "gui/editor/NqGuiBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

class PropertyBinder;

// The crossover filter page (type 3). Built once by the filter section, which shows it
// while its type is selected and forwards preset loads and resets to it.
class Filter_XoverPanel : public NqGuiBase
{
public:
    Filter_XoverPanel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree filterMainTree,
                       PropertyBinder& binder);
    ~Filter_XoverPanel() override;

    // Sets the bands and split points from a preset's "xover" child.
    void applyTreeValues (const juce::ValueTree& xoverTree);
    void resetToDefaults();
    // Called each time the page is shown.
    void connectModSlots();
    void updateConnector();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_XoverPanel)
};
