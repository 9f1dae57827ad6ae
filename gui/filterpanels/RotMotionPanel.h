#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/lookandfeel/NqCLAF_Numbox.h"
#include "gui/lookandfeel/NqCLAF_ToggleButtons.h"
#include "gui/widgets/NqModulatableKnob.h"
#include "gui/widgets/OwnedDelay.h"
#include "gui/widgets/SelectorButtonRows.h"

class PropertyBinder;

// The rotation direction of the formant's rotary motion: two buttons in one
// radio group, mirroring the hidden value 100 ms after it changed.
class RotDirButton : public TimerSelectorRow
{
public:
    RotDirButton();

    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& property);
    // Lights a button (0, 1) as a click would, writing the value.
    void selectButton (int index);

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotDirButton)
};

// The formant page's rotary motion ("RM"): it makes the engine circle the
// blend point around the pad's point. Power, direction, speed (free in Hz or
// synced with a note value), width and start phase, all tree properties.
// With the power off only the title and the power button show.
class RotMotionPanel : public NqGuiBase, private juce::Value::Listener
{
public:
    RotMotionPanel();
    ~RotMotionPanel() override;

    void bindToModel (juce::ValueTree tree, PropertyBinder& binder);
    void applyTreeValues (const juce::ValueTree& tree);
    void resetToDefaults();
    void connectModSlots();

    void updateVisibility();
    void updateSpeedKnobs();

    void parentHierarchyChanged() override;
    void resized() override;
    void handleCommandMessage (int commandId) override;

    static constexpr int visibilityDelayMs = 800;

    juce::Label title, speedLabel, widthLabel, phaseLabel;
    juce::TextButton powerButton, syncButton;
    RotDirButton directionButton;
    ClockTypeButton2 clockType;
    NqModulatableKnob syncSpeedKnob, freeSpeedKnob, widthKnob;
    FxKnob phaseKnob;

private:
    void valueChanged (juce::Value& value) override;

    juce::SharedResourcePointer<NqCLAF_SvgButtonNoBg> svgButtonLook;
    juce::SharedResourcePointer<NqCLAF_LabelNoBg> labelLook;
    juce::SharedResourcePointer<NqCLAF_NumboxNoBg> numboxLook;
    juce::SharedResourcePointer<NqCLAF_SyncButton> syncLook;
    const juce::Colour panelColour;

    OwnedDelay visibilityUpdate;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotMotionPanel)
};
