#pragma once

#include "gui/editor/NqGuiBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

class FilterEngineData;
class PropertyBinder;

// The dual filter page (type 2). Built once by the filter section, which shows it
// while its type is selected and forwards preset loads and resets to it.
class Filter_DualPanel : public NqGuiBase
{
public:
    Filter_DualPanel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree filterMainTree,
                      PropertyBinder& binder, FilterEngineData& filterData);
    ~Filter_DualPanel() override;

    // Sets the controls from a preset's "dual" child.
    void loadFromTree (const juce::ValueTree& dualTree);
    void resetToDefaults();
    // Called each time the page is shown.
    void connectModulationSlots();
    void requestCurveUpdate();
    void updatePowerDependentControls (int filterIndex);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_DualPanel)
};
