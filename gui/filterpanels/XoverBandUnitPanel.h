#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/lookandfeel/NqCLAF_FlatKnobs.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/widgets/NqModulatableKnob.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

class PropertyBinder;

// One band of the crossover page (LOW, MID or HIGH): its name, the knobs
// Drive, Pan, Level, Haas and Mix on host parameters "A4_a0" .. "A4_o0", and
// the mute, solo and bypass switches, which are undoable tree properties.
class XoverBandUnitPanel : public NqGuiBase
{
public:
    enum Knob
    {
        drive = 0,
        pan,
        level,
        haas,
        mix,
        numKnobs
    };

    XoverBandUnitPanel();
    ~XoverBandUnitPanel() override;

    void bindToModel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree tree, PropertyBinder& binder,
                      int bandIndex);
    void applyTreeValues (const juce::ValueTree& xoverTree);
    void resetToDefaults();
    void connectModSlots();

    void resized() override;

    // The host parameter prefix of a knob ("A4_" and its letter) and the tree
    // property of a switch (0 mute, 1 solo, 2 bypass) of a band.
    static juce::String knobPrefix (int band, int knob);
    static juce::Identifier switchProperty (int band, int button);
    static float defaultValue (int knob);

    int getBandIndex() const noexcept { return bandIndex; }
    juce::Label& getNameLabel() noexcept { return nameLabel; }
    NqModulatableKnob& getKnob (int index) { return knobs[(size_t) index]; }
    juce::TextButton& getButton (int index) { return buttons[(size_t) index]; }

private:
    juce::SharedResourcePointer<NqCLAF_LabelNoBg> labelLook;
    juce::SharedResourcePointer<NqCLAF_NormKnobNoBg> knobLook;
    juce::SharedResourcePointer<NqCLAF_DirButtonNoBg> buttonLook;
    int bandIndex = 0;
    juce::Label nameLabel;
    std::array<NqModulatableKnob, numKnobs> knobs;
    std::array<juce::TextButton, 3> buttons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XoverBandUnitPanel)
};
