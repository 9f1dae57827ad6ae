#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/lookandfeel/NqCLAF_Numbox.h"
#include "gui/widgets/FxModKnob.h"
#include "gui/widgets/NqModulatableKnob.h"
#include "gui/widgets/FollowingAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class PropertyBinder;

// The value texts of a resonator unit's boxes.
namespace ResonatorUnitTexts
{
    // The root note of unit 1 (0 .. 72): "C2" at 36, "C-1" at 0.
    juce::String noteName (double value);
    // The interval of units 2 to 5 (0 .. 48, 24 the root): "+12st", "0st", "-24st".
    juce::String semitones (double value);
    // Fine tune (0 .. 1, 0.5 none): "+25 ct", "0 ct", "-26 ct".
    juce::String cents (double value);
    // Pan (0 .. 1): "C" in the middle, else "L: 50", "R: 100".
    juce::String pan (double value);
    // Gain (0 .. 1, -12 .. +12 dB in tenths): "+1.2 dB", "0 dB".
    juce::String decibels (double value);
}

// One value of a resonator unit: a label, a number box and two modulation
// slots beside it.
class Resonator_UnitBoxPanel : public juce::Component
{
public:
    Resonator_UnitBoxPanel();
    ~Resonator_UnitBoxPanel() override;

    // The value follows host parameter prefix + "0"; the slots are tree
    // properties prefix + "1" .. "4".
    void attachToParameter (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree tree,
                            PropertyBinder& binder, const juce::String& prefix);
    // The value is tree property prefix + "0" (written with the default when missing).
    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix, float defaultValue,
                     juce::NormalisableRange<double> range);

    void setValueAndClearModulation (double value);
    void connectModSlots();

    void resized() override;

    juce::SharedResourcePointer<NqCLAF_LabelNoBg> labelLook;
    juce::SharedResourcePointer<NqCLAF_NumboxNoBg> numboxLook;
    juce::SharedResourcePointer<GuiColourTheme> theme;
    const juce::Colour boxColour;
    juce::Label label;
    FxKnob value;
    PairOfModKnobs modSlots;

private:
    std::unique_ptr<FollowingSliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Resonator_UnitBoxPanel)
};

// One of the five resonators: its number, an ON/OFF switch and the boxes
// for pitch, fine tune, pan and gain. Unit 1 sets the bank's root note,
// the others their interval to it.
class Resonator_UnitPanel : public NqGuiBase, public juce::Value::Listener
{
public:
    static constexpr int numUnits = 5;
    enum Box { pitchBox = 0, fineBox, panBox, gainBox, numBoxes };

    Resonator_UnitPanel();
    ~Resonator_UnitPanel() override;

    void bindToModel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree tree, PropertyBinder& binder,
                      int unitIndex);
    void loadFromTree (const juce::ValueTree& tree);
    void resetToDefaults();
    void updateBoxEnablement();
    void connectModSlots();

    void valueChanged (juce::Value&) override {}
    void enablementChanged() override;
    void resized() override;

    // The property prefix of a unit's box ("A6_b" .. "A6_u").
    static juce::String boxPrefix (int unitIndex, int box);
    // The host parameter of a unit's power ("A6_a0" .. "A6_a4").
    static juce::String powerParameterId (int unitIndex);
    // Defaults of a fresh unit: pitch, and the pan that spreads the bank.
    static double defaultPitch (int unitIndex);
    static double defaultPan (int unitIndex);
    // The pan a stored unit lacking its pan property gets.
    static double missingPanOnLoad (int unitIndex);

    int getUnitIndex() const noexcept { return unitIndex; }
    Resonator_UnitBoxPanel& getBox (int box) { return boxes[(size_t) box]; }
    juce::TextButton& getPowerButton() noexcept { return powerButton; }
    juce::Label& getNumberLabel() noexcept { return numberLabel; }

private:
    void showPowerText();

    juce::SharedResourcePointer<NqCLAF_DirButtonNoBg> buttonLook;
    juce::SharedResourcePointer<NqCLAF_LabelNoBg> labelLook;
    int unitIndex = 0;
    const juce::Colour unitColour;
    juce::Label numberLabel;
    juce::TextButton powerButton;
    std::array<Resonator_UnitBoxPanel, numBoxes> boxes;
    std::unique_ptr<FollowingButtonAttachment> powerAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Resonator_UnitPanel)
};
