#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/filterpanels/XoverBandUnitPanel.h"
#include "gui/filterpanels/XoverDispPanel.h"
#include "gui/lookandfeel/NqCLAF_FlatKnobs.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

class PropertyBinder;

// The crossover filter page (type 3): the crossover display on top and the
// LOW, MID and HIGH bands below it. Lines lead from each crossover point at
// the display's bottom down into the gap between two band columns. Built once
// by the filter section, which shows it while its type is selected and
// forwards preset loads and resets to it.
class Filter_XoverPanel : public NqGuiBase
{
public:
    Filter_XoverPanel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree filterMainTree,
                       PropertyBinder& binder);
    ~Filter_XoverPanel() override;

    void bindToModel (juce::AudioProcessorValueTreeState& parameters, PropertyBinder& binder);

    // Sets the bands and split points from a preset's "xover" child.
    void applyTreeValues (const juce::ValueTree& xoverTree);
    void resetToDefaults();
    // Called each time the page is shown.
    void connectModSlots();
    // Rebuilds the lines from the crossover points to the band dividers.
    void updateConnector();

    void resized() override;

    XoverBandUnitPanel& getBand (int index) { return bands[(size_t) index]; }
    XoverDispPanel& getDisplay() noexcept { return display; }
    juce::Rectangle<float> getDisplayBlock() const noexcept { return blockRect; }
    juce::Rectangle<float> getDivider (int index) const { return dividers[(size_t) index]; }
    const juce::DrawablePath& getConnector() const noexcept { return connector; }

private:
    juce::SharedResourcePointer<NqCLAF_NormKnobNoBg> knobLook;
    juce::Rectangle<float> blockRect;
    std::array<juce::Rectangle<float>, 2> dividers;
    std::array<XoverBandUnitPanel, 3> bands;
    XoverDispPanel display;
    juce::DrawablePath background, connector;
    juce::ValueTree tree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_XoverPanel)
};
