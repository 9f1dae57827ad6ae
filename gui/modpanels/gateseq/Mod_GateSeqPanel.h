#pragma once

#include "gui/editor/RndButton.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/lookandfeel/NqCLAF_Numbox.h"
#include "gui/modpanels/ModUnitPanel.h"
#include "gui/modpanels/gateseq/GateSeqGridPanel.h"
#include "gui/widgets/NqModulatableKnob.h"
#include "gui/widgets/RateCtrlPanel.h"

#include <array>

class Mod_GateSeqPanel;

// The icon of a running direction (0..9) in a 100 x 100 box, appended to
// path; any other type adds nothing.
void makeDirectionIconPath (juce::Path& path, int type);

// The content of the direction menu: the ten direction icons in five rows
// of two. A click sets the unit's direction and closes the menu.
class GateSeqDirSelPanel2 : public juce::PopupMenu::CustomComponent
{
public:
    static constexpr int numDirections = 10;

    GateSeqDirSelPanel2 (int idealWidth, int idealHeight, Mod_GateSeqPanel& owner);

    void getIdealSize (int& width, int& height) override;
    void resized() override;

    juce::ShapeButton& getButton (int type) { return *buttons[(size_t) type]; }

private:
    juce::SharedResourcePointer<GuiColourTheme> theme;
    const int idealWidth, idealHeight;
    std::array<std::unique_ptr<juce::ShapeButton>, numDirections> buttons;
    // The menu may outlive the unit (a state load rebuilds the rack).
    juce::Component::SafePointer<Mod_GateSeqPanel> owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GateSeqDirSelPanel2)
};

// The unit of one gate sequencer (types 48 to 51): the 4 x 4 cells with the
// dice, step count, direction menu and reverse beside them, the rate and
// the "Shuffle" and "Prob" knobs below.
class Mod_GateSeqPanel : public ModUnitPanel
{
public:
    Mod_GateSeqPanel (int typeId, ModDataHandler* model);
    ~Mod_GateSeqPanel() override;

    void bindToModel (juce::ValueTree modMainTree, PropertyBinder& binder) override;
    void resetToDefaults() override;
    void powerStateChanged() override;
    void resized() override;

    // The direction, limited to 0..9, written with undo.
    void setDirection (int direction);
    // The menu the direction button shows; nothing without the rack around.
    juce::PopupMenu buildDirectionMenu();
    void showDirectionMenu();

    static const std::array<ModPanelKit::Control, 2>& knobControls();

    GateSeqGridPanel& getGrid() noexcept { return gridPanel; }
    RateCtrlPanel& getRateControl() noexcept { return rateControl; }
    juce::TextButton& getDirectionButton() noexcept { return directionButton; }
    juce::Slider& getStepSizeBox() noexcept { return stepSizeBox; }
    RndButton& getDiceButton() noexcept { return diceButton; }
    juce::Slider& getDirectionValue() noexcept { return directionValue; }
    juce::TextButton& getReverseButton() noexcept { return reverseButton; }
    NqModulatableKnob& getShuffleKnob() noexcept { return shuffleKnob; }
    NqModulatableKnob& getProbKnob() noexcept { return probKnob; }
    juce::Label& getShuffleLabel() noexcept { return shuffleLabel; }
    juce::Label& getProbLabel() noexcept { return probLabel; }
    const juce::DrawablePath& getGridBackground() const noexcept { return gridBackground; }

private:
    juce::SharedResourcePointer<NqCLAF_CircleArrowButton> circleArrowLook;
    juce::SharedResourcePointer<NqCLAF_DiceButton> diceLook;
    juce::SharedResourcePointer<NqCLAF_BackButton> backButtonLook;
    juce::SharedResourcePointer<NqCLAF_Numbox> numboxLook;
    juce::SharedResourcePointer<NqCLAF_Label> labelLook;

    juce::DrawablePath gridBackground;
    GateSeqGridPanel gridPanel;
    RateCtrlPanel rateControl;
    juce::TextButton directionButton;
    juce::Slider stepSizeBox;
    RndButton diceButton;
    juce::Slider directionValue;
    juce::TextButton reverseButton;
    juce::Label shuffleLabel;
    NqModulatableKnob shuffleKnob;
    juce::Label probLabel;
    NqModulatableKnob probKnob;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_GateSeqPanel)
};
