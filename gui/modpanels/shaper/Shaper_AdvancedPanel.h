#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/lookandfeel/NqBgComp.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/lookandfeel/NqCLAF_ToggleButtons.h"
#include "gui/modpanels/shaper/ShapeEditPanel.h"
#include "gui/modpanels/shaper/ShaperEditCtrlPanel.h"
#include "gui/modpanels/shaper/ShaperPosPanel.h"
#include "model/UnitPrefixTable.h"

#include <array>

class PropertyBinder;

// The two-way switch "Double-click" / "Right-click" that chooses how the
// point editor adds and deletes points, kept in the unit property "v0".
class addDelButtonOption : public NqGuiBase, private juce::Slider::Listener, private juce::Timer
{
public:
    addDelButtonOption();
    ~addDelButtonOption() override;

    void bindToModel (juce::ValueTree unitTree, PropertyBinder& binder, const juce::String& propertyName);
    void resized() override;

    // A click on option button i (0 or 1).
    void buttonClicked (int i);

    int index = 0;
    juce::Slider valueSlider; // carries the property; never shown
    std::array<juce::TextButton, 2> buttons;

private:
    void sliderValueChanged (juce::Slider*) override;
    void timerCallback() override;
    void tellEditor();

    juce::SharedResourcePointer<NqCLAF_DirButton> look;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (addDelButtonOption)
};

// The shape editor window of one shaper unit, over the filter section: the
// point editor with the play position under it, the add/delete option with
// its help text, the preset bar and "Close" (bound to the unit's "w0").
class Shaper_AdvancedPanel : public NqGuiBase, public ShaperEditCtrlPanel::Owner
{
public:
    Shaper_AdvancedPanel (int typeId, ModDataHandler* model);
    ~Shaper_AdvancedPanel() override;

    void bindToModel (juce::ValueTree unitTree, PropertyBinder& binder);
    void resized() override;

    int getTypeId() const noexcept { return unitTypeId; }

    // The preset bar's side.
    void presetBarDice (bool rightClick) override;
    std::unique_ptr<juce::XmlElement> createPresetElement (const juce::String& presetName) override;
    bool applyPresetElement (const juce::ValueTree& preset) override;

    juce::SharedResourcePointer<UnitPrefixTable> prefixTable;
    juce::SharedResourcePointer<NqCLAF_LabelNoBg> labelLook;
    juce::SharedResourcePointer<NqCLAF_LfoButton> buttonLook;
    NqBgComp background;
    juce::Label helpText;
    ShapeEditPanel pointEditor;
    juce::TextButton closeButton;
    ShaperEditCtrlPanel presetBar;
    ShaperPosPanel positionBar;
    addDelButtonOption addDeleteOption;

private:
    const int unitTypeId;
    const juce::String unitPrefix;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Shaper_AdvancedPanel)
};
