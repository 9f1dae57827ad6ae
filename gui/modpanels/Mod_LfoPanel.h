#pragma once

#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/lookandfeel/NqCLAF_ToggleButtons.h"
#include "gui/modpanels/LfoWaveDispPanel.h"
#include "gui/modpanels/ModKnobGroup.h"
#include "gui/modpanels/ModUnitPanel.h"
#include "gui/widgets/NqModulatableKnob.h"
#include "gui/widgets/RateCtrlPanel.h"
#include "gui/widgets/SelectorButtonRows.h"

#include <array>

class Mod_LfoPanel;

// The LFO's four switches: "Bi", "Phi" (invert), "Exp" (square), "Sat".
class LfoCtrlButtonPanel : public NqGuiBase, private juce::Value::Listener
{
public:
    explicit LfoCtrlButtonPanel (Mod_LfoPanel& owner);
    ~LfoCtrlButtonPanel() override;

    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix);
    void resized() override;

    std::array<juce::TextButton, 4> buttons;

private:
    void valueChanged (juce::Value& value) override;

    Mod_LfoPanel& owner;
    juce::SharedResourcePointer<NqCLAF_LfoButton> look;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoCtrlButtonPanel)
};

// The LFO's extra column: Phase, Offset, Smooth and Level knobs.
class Mod_LfoExpansionPanel : public ModKnobGroup<4, NqCLAF_LabelNoBg>, private juce::Value::Listener
{
public:
    explicit Mod_LfoExpansionPanel (Mod_LfoPanel& owner);
    ~Mod_LfoExpansionPanel() override;

    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix);
    void resized() override;

    enum Knob
    {
        phase,
        offset,
        smooth,
        level
    };

private:
    void valueChanged (juce::Value& value) override;

    Mod_LfoPanel& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_LfoExpansionPanel)
};

// The unit of one LFO (modulator types 0 to 7): the wave display, the
// switches, the waveform row, the rate control and, behind "Show", a column
// of Phase, Offset, Smooth and Level knobs that widens the unit.
class Mod_LfoPanel : public ModUnitPanel
{
public:
    Mod_LfoPanel (int typeId, ModDataHandler* model);
    ~Mod_LfoPanel() override;

    void bindToModel (juce::ValueTree modMainTree, PropertyBinder& binder) override;
    void resetToDefaults() override;
    float getPanelHeightFactor() const override;
    void powerStateChanged() override;
    void resized() override;

    // What the wave display draws, read from this panel's controls.
    LfoCurveSettings getCurveSettings();

    // The control rows, in the order of the unit properties.
    static const std::array<ModPanelKit::Control, 4>& switchControls();
    static const std::array<ModPanelKit::Control, 4>& knobControls();

    static constexpr float sizeFactor = 0.75377f, expandedSizeFactor = 1.135f;

    juce::SharedResourcePointer<NqCLAF_CircleArrowButton> circleArrowLook;
    LfoWaveDispPanel waveDisplay;
    RateCtrlPanel rateControl;
    LfoCtrlButtonPanel toggleRow;
    juce::TextButton showButton;
    LFO_WaveformButton waveformRow;
    Mod_LfoExpansionPanel expansion;
    juce::DrawablePath separator;

private:
    void valueChanged (juce::Value& value) override;
    // "Show" as stored: its value listener may run before the button has the new state.
    bool isExpanded() const { return (bool) unitTree.getProperty (prefix + "z1"); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_LfoPanel)
};
