#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/filterpanels/Formant_CenterPanel.h"
#include "gui/filterpanels/Formant_UnitPanel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

class FilterEngineData;
class PropertyBinder;

// The formant filter page (type 4): a vowel unit in each corner (1 top left,
// 2 top right, 3 bottom left, 4 bottom right) around the centre panel with
// the X/Y pad that blends them. Built once by the filter section, which
// shows it while its type is selected and forwards preset loads and resets.
class Filter_FormantPanel : public NqGuiBase
{
public:
    Filter_FormantPanel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree filterMainTree,
                         PropertyBinder& binder, FilterEngineData& filterData);
    ~Filter_FormantPanel() override;

    void bindToModel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree tree, PropertyBinder& binder);

    // Sets the controls from a preset's "formant" child.
    void applyTreeValues (const juce::ValueTree& formantTree);
    void resetToDefaults();
    // Called each time the page is shown.
    void connectModSlots();
    void refreshXyDisplay();

    void resized() override;

    Formant_CenterPanel& getCentre() noexcept { return centre; }
    Formant_UnitPanel& getUnit (int index) { return units[(size_t) index]; }

private:
    Formant_CenterPanel centre;
    std::array<Formant_UnitPanel, 4> units;
    std::array<juce::DrawablePath, 3> backgroundShapes;
    juce::ValueTree tree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_FormantPanel)
};
