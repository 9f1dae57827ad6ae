#pragma once

#include "gui/editor/NqGuiBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

class FilterEngineData;
class PropertyBinder;

// The resonator page (type 5). Built once by the filter section, which shows it
// while its type is selected and forwards preset loads and resets to it.
class Filter_ResonatorPanel : public NqGuiBase
{
public:
    Filter_ResonatorPanel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree filterMainTree,
                           PropertyBinder& binder, FilterEngineData& filterData);
    ~Filter_ResonatorPanel() override;

    // Sets the controls from a preset's "reso" child.
    void loadFromTree (const juce::ValueTree& resoTree);
    void resetToDefaults();
    // Called each time the page is shown.
    void connectModSlots();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_ResonatorPanel)
};
