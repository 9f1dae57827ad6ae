#pragma once

#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/modpanels/ModUnitPanel.h"
#include "gui/modpanels/TwodLfoDispPanel.h"
#include "gui/widgets/NqModulatableKnob.h"
#include "gui/widgets/RateCtrlPanel.h"

// The drag items of a 2-D LFO's two outputs, captioned "X" and "Y".
class TwodLfoDdPanel : public NqGuiBase
{
public:
    TwodLfoDdPanel();
    ~TwodLfoDdPanel() override;

    void resized() override;

    juce::SharedResourcePointer<NqCLAF_Label> labelLook;
    std::array<juce::Label, 2> labels;
    DdItem dragX, dragY;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TwodLfoDdPanel)
};

// The "Shape" and "Size" number boxes of a 2-D LFO, one modulation slot each.
// Every change of either value redraws the unit's figure.
class TwodLfoNumboxPanel : public NqGuiBase, private juce::Value::Listener
{
public:
    TwodLfoNumboxPanel();
    ~TwodLfoNumboxPanel() override;

    // Shape in prefix "l0" (slot "l1", "l2"), Size in "m0" (slot "m1", "m2").
    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix);

    void resized() override;

    // The two boxes' rows, in box order.
    static const ModPanelKit::Control shapeRow, sizeRow;

    enum Box
    {
        shapeBox = 0,
        sizeBox = 1
    };

    juce::SharedResourcePointer<NqCLAF_Label> labelLook;
    std::array<juce::Label, 2> labels;
    std::array<NqModulatableKnob, 2> boxes;

private:
    void valueChanged (juce::Value&) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TwodLfoNumboxPanel)
};

// The unit of one 2-D LFO (types 32 to 35, prefixes "M_G0_" .. "M_G3_"): its
// figure with the moving point, the drag items of X and Y, the rate, "Shape"
// and "Size", and the "Show" button that opens the figure chooser.
class Mod_TwodLfoPanel : public ModUnitPanel, private juce::MultiTimer
{
public:
    Mod_TwodLfoPanel (int typeId, ModDataHandler* model);
    ~Mod_TwodLfoPanel() override;

    void bindToModel (juce::ValueTree modMainTree, PropertyBinder& binder) override;
    void resetToDefaults() override;
    void powerStateChanged() override;
    void resized() override;

    // Opens the figure chooser over the modulation rack; nothing outside one.
    void showShapeMenu();
    // The chooser's menu for this unit inside a rack of that size.
    juce::PopupMenu buildShapeMenu (int rackWidth, int rackHeight);

    juce::Slider& getShapeSlider() noexcept { return shapeSlider; }
    TwodLfoDispPanel& getDisplay() noexcept { return display; }
    TwodLfoDdPanel& getDragItems() noexcept { return dragItems; }
    RateCtrlPanel& getRateControl() noexcept { return rateControl; }
    TwodLfoNumboxPanel& getNumberBoxes() noexcept { return numberBoxes; }
    juce::TextButton& getShapeButton() noexcept { return shapeButton; }

    static constexpr int firstType = 32;
    static constexpr int openMenuTimer = 0, openMenuDelayMs = 10;

private:
    void valueChanged (juce::Value& value) override;
    void timerCallback (int timerId) override;

    juce::SharedResourcePointer<NqCLAF_CircleArrowButton> shapeButtonLook;
    const int unitIndex;
    TwodLfoDispPanel display;
    TwodLfoDdPanel dragItems;
    RateCtrlPanel rateControl;
    TwodLfoNumboxPanel numberBoxes;
    juce::Slider shapeSlider;
    juce::TextButton shapeButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_TwodLfoPanel)
};
