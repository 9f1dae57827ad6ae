#pragma once

#include "gui/editor/RndButton.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/lookandfeel/NqCLAF_ToggleButtons.h"
#include "gui/modpanels/ModKnobGroup.h"
#include "gui/modpanels/ModUnitPanel.h"
#include "gui/modpanels/shaper/ShapeDispPanel.h"
#include "gui/modpanels/shaper/ShaperPosPanel.h"
#include "gui/widgets/OwnedDelay.h"
#include "gui/widgets/RateCtrlPanel.h"

#include <array>

class Shaper_AdvancedPanel;

// The shaper's control strip: the rate control and the Smooth and Output knobs.
class Mod_ShaperCtrlPanel : public ModKnobGroup<2, NqCLAF_Label>
{
public:
    Mod_ShaperCtrlPanel();

    void bindToTree (juce::ValueTree unitTree, PropertyBinder& binder, const juce::String& prefix);
    void resized() override;

    RateCtrlPanel rateControl;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_ShaperCtrlPanel)
};

// The unit of one shaper (modulator types 28 to 31): the small picture of the
// drawn curve with the play position, "Open" for the shape editor window,
// "Dice" (left click randomises, right click initialises the curve), "Bi",
// and the control strip. Unit presets (".mshpr") carry the curve; loading
// one takes only the curve.
class Mod_ShaperPanel : public ModUnitPanel
{
public:
    Mod_ShaperPanel (int typeId, ModDataHandler* model);
    ~Mod_ShaperPanel() override;

    void bindToModel (juce::ValueTree modMainTree, PropertyBinder& binder) override;
    void resetToDefaults() override;
    std::unique_ptr<juce::XmlElement> createPresetTree (const juce::String& presetName) override;
    void applyPresetTree (const juce::ValueTree& preset) override;
    void powerStateChanged() override;
    void refreshAfterStateChange() override;
    void closeAdvancedEditor() override;
    void resized() override;

    // Shows the picture or the editor window, as "Open" says.
    void toggleEditor();

    // The editor window of this unit when it is open.
    Shaper_AdvancedPanel* findOpenEditor() const;

    static const std::array<ModPanelKit::Control, 2>& switchControls(); // "Bi", "Open"
    static const std::array<ModPanelKit::Control, 2>& knobControls();   // Smooth, Output

    static constexpr float sizeFactor = 1.256281f;

    juce::SharedResourcePointer<NqCLAF_LfoButton> buttonLook;
    juce::SharedResourcePointer<NqCLAF_DiceButton> diceLook;
    const int instance;
    juce::DrawablePath displayBackground;
    Mod_ShaperCtrlPanel ctrlStrip;
    juce::TextButton biButton, openButton;
    ShapeDispPanel display;
    ShaperPosPanel positionBar;
    RndButton diceButton;

private:
    void valueChanged (juce::Value& value) override;
    bool isEditorWanted() { return (bool) openButton.getToggleStateValue().getValue(); }
    juce::ValueTree shapeTree() const { return unitTree.getChildWithName (ShaperShape::treeType); }

    juce::Path backgroundPath;

    OwnedDelay editorReopen;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_ShaperPanel)
};
