#pragma once

#include "gui/editor/NqGuiBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

class FilterEngineData;
class PropertyBinder;

// The three band-pass filter page (type 1). Built once by the filter section, which shows it
// while its type is selected and forwards preset loads and resets to it.
class Filter_ResoPanel : public NqGuiBase
{
public:
    Filter_ResoPanel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree filterMainTree,
                      PropertyBinder& binder, FilterEngineData& filterData);
    ~Filter_ResoPanel() override;

    // Sets the controls from a preset's "bp3" child.
    void loadFromTree (const juce::ValueTree& bp3Tree);
    void resetToDefaults();
    // Called each time the page is shown.
    void connectModulationSlots();
    void requestDisplayRefresh();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_ResoPanel)
};
