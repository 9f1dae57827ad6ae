#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/filterpanels/Filter_ResonatorSeqPanel.h"
#include "gui/filterpanels/Resonator_FilterTypeButton.h"
#include "gui/filterpanels/Resonator_UnitPanel.h"
#include "gui/lookandfeel/NqCLAF_FlatKnobs.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/widgets/NqModulatableKnob.h"
#include "gui/widgets/OwnedDelay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

class FilterEngineData;
class PropertyBinder;

// The resonator page (type 5): the input filter on the left (power, LP/HP/BP,
// cutoff), the five resonator units in the middle with the step sequence
// under them, and decay, colour and gain on the right. Built once by the
// filter section, which shows it while its type is selected and forwards
// preset loads and resets to it.
class Filter_ResonatorPanel : public NqGuiBase, public juce::Value::Listener
{
public:
    enum KnobIndex { freqKnob = 0, decayKnob, colorKnob, gainKnob, numKnobs };

    Filter_ResonatorPanel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree filterMainTree,
                           PropertyBinder& binder, FilterEngineData& filterData);
    ~Filter_ResonatorPanel() override;

    // Sets the controls from a preset's "reso" child; the controls' bindings
    // carry the values on into the section's tree and the host parameters.
    void loadFromTree (const juce::ValueTree& resoTree);
    void resetToDefaults();
    // Called each time the page is shown.
    void connectModSlots();

    // The type selector and the cutoff knob follow the input filter's power.
    void updateInputFilterEnablement();

    void valueChanged (juce::Value& value) override;
    void resized() override;

    Resonator_UnitPanel& getUnit (int index) { return units[(size_t) index]; }
    NqModulatableKnob& getKnob (int index) { return knobs[(size_t) index]; }
    juce::TextButton& getInputPowerButton() noexcept { return inputPowerButton; }
    Resonator_FilterTypeButton& getTypeSelector() noexcept { return typeSelector; }
    Filter_ResonatorSeqPanel& getSequence() noexcept { return sequence; }
    juce::Label& getInputLabel() noexcept { return inputLabel; }

    static constexpr int enablementDelayMs = 500;

private:
    void setUpKnob (NqModulatableKnob& knob, const juce::String& name, double fontSize, const juce::String& tooltip);
    void bindControls (juce::AudioProcessorValueTreeState& parameters, PropertyBinder& binder);

    juce::SharedResourcePointer<NqCLAF_SvgButtonNoBg> powerLook;
    juce::SharedResourcePointer<NqCLAF_NormKnobNoBg> knobLook;
    juce::SharedResourcePointer<NqCLAF_LabelNoBg> labelLook;

    std::array<juce::DrawablePath, 2> unitArea; // the fill, then its outline
    std::array<Resonator_UnitPanel, Resonator_UnitPanel::numUnits> units;
    juce::Label inputLabel;
    juce::TextButton inputPowerButton;
    Resonator_FilterTypeButton typeSelector;
    std::array<NqModulatableKnob, numKnobs> knobs;
    Filter_ResonatorSeqPanel sequence;
    juce::ValueTree filterTree;

    OwnedDelay enablementUpdate;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_ResonatorPanel)
};
