#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_KnobLooks.h"
#include "gui/lookandfeel/NqCLAF_ToggleButtons.h"
#include "gui/widgets/DdItem.h"
#include "gui/widgets/MomentaryButton.h"
#include "gui/widgets/NqModulatableKnob.h"
#include "gui/widgets/SelectorButtonRows.h"
#include "gui/widgets/FollowingAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

class PropertyBinder;

// Whether a macro is a knob or a button (0, 1). The owning macro shows the
// chosen control at once after a click, and about 110 ms after any other
// change of the value (undo, preset, state load).
class KnobBtnSelButton : public TimerSelectorRow
{
public:
    KnobBtnSelButton();

    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& property);

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerId) override;

    static constexpr int modeTimer = 1, modeDelayMs = 10;

private:
    void mirrored() override;
    void updateOwnerMode();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobBtnSelButton)
};

// One macro of a macro unit: a knob or a button, each with two modulation
// slots, its own power and "Bi" switches, an editable name and the drag
// item that assigns it. The knob and the button are the host parameters
// prefix "e0" and "f0" (inside an editor); everything else is a unit
// property of the owning macro unit's tree.
class MacroUnitPanel : public NqGuiBase, private juce::Value::Listener
{
public:
    MacroUnitPanel();
    ~MacroUnitPanel() override;

    // Macro index 0 to 7 (its source is 40 + index).
    void bindToModel (juce::ValueTree tree, PropertyBinder& binder, const juce::String& macroPrefix,
                      const juce::String& dragName, int macroIndex);

    // The button off and the knob at 0.5, with notification (so the host
    // parameters follow).
    void resetValues();
    // Sets the knob and the button as a user would, so the host parameters follow.
    void setValues (double knobValue, double buttonValue);

    // Shows the knob (mode 0) or the button with its slots (mode 1).
    void updateMode();

    void resized() override;
    void enablementChanged() override;

    bool isAttachedToHost() const noexcept { return buttonAttachment != nullptr; }

    juce::TextButton powerButton;
    juce::TextButton bipolarButton;
    juce::Label nameLabel;
    DdItem dragItem;
    KnobBtnSelButton modeSelector;
    NqModulatableKnob knob;
    MomentaryButton button;
    juce::TextButton modeHolder; // toggle state: momentary (1) or toggle (0) behaviour
    std::array<FxModKnob, 2> buttonSlots;

private:
    void valueChanged (juce::Value& value) override;

    juce::SharedResourcePointer<NqCLAF_MacroLabel> nameLook;
    juce::SharedResourcePointer<NqCLAF_SvgButtonNoBg> iconLook;
    juce::SharedResourcePointer<NqCLAF_LfoButton> toggleLook;
    juce::SharedResourcePointer<NqCLAF_MacroKnob> knobLook;
    juce::SharedResourcePointer<NqCLAF_MacroButton> buttonLook;
    juce::DrawablePath outline;
    std::unique_ptr<FollowingButtonAttachment> buttonAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroUnitPanel)
};
