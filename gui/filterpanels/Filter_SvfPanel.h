#pragma once

#include "gui/editor/NqGuiBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

class FilterEngineData;
class PropertyBinder;

// The state-variable filter page (type 0). Built once by the filter section, which shows it
// while its type is selected and forwards preset loads and resets to it.
class Filter_SvfPanel : public NqGuiBase
{
public:
    Filter_SvfPanel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree filterMainTree,
                     PropertyBinder& binder, FilterEngineData& filterData);
    ~Filter_SvfPanel() override;

    // Sets the controls from a preset's "svf" child.
    void applyTreeValues (const juce::ValueTree& svfTree);
    void resetToDefaults();
    // Called each time the page is shown.
    void connectModSlots();
    void refreshDisplay();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_SvfPanel)
};
