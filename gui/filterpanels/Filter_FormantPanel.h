#pragma once

#include "gui/editor/NqGuiBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

class FilterEngineData;
class PropertyBinder;

// The formant filter page (type 4). Built once by the filter section, which shows it
// while its type is selected and forwards preset loads and resets to it.
class Filter_FormantPanel : public NqGuiBase
{
public:
    Filter_FormantPanel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree filterMainTree,
                         PropertyBinder& binder, FilterEngineData& filterData);
    ~Filter_FormantPanel() override;

    // Sets the controls from a preset's "formant" child.
    void applyTreeValues (const juce::ValueTree& formantTree);
    void resetToDefaults();
    // Called each time the page is shown.
    void connectModSlots();
    void refreshXyDisplay();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_FormantPanel)
};
