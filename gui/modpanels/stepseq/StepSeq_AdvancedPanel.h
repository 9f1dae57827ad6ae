#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/lookandfeel/NqBgComp.h"
#include "gui/lookandfeel/NqCLAF_Sliders.h"
#include "gui/lookandfeel/NqCLAF_ToggleButtons.h"
#include "gui/lookandfeel/NqCLAF_WaveformButtons.h"
#include "gui/modpanels/shaper/ShaperEditCtrlPanel.h"
#include "gui/modpanels/stepseq/StepSeqBars.h"
#include "gui/widgets/FrameTimer.h"
#include "model/UnitPrefixTable.h"

#include <array>

class ModDataHandler;
class PropertyBinder;

// The fifteen "Connect" toggles under the step bars of the editor window:
// toggle k joins step k + 2 to the step before it. Whoever changes a
// connection (a click, an undo, the dice), the window's bars and shape row
// follow.
class StepConnectButtonPanel : public NqGuiBase, private juce::Value::Listener
{
public:
    static constexpr int numToggles = 15;

    StepConnectButtonPanel();
    ~StepConnectButtonPanel() override;

    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix);
    juce::TextButton& getToggle (int k) { return toggles[(size_t) k]; }
    std::array<bool, numToggles> getStates() const;

    void resized() override;

private:
    void valueChanged (juce::Value&) override;

    juce::SharedResourcePointer<NqCLAF_LfoButton> look;
    std::array<juce::TextButton, numToggles> toggles;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepConnectButtonPanel)
};

// The shape selector of one step: seven radio buttons over a hidden slider
// bound to the step's shape property (0..6).
class StepShapeButton : public NqGuiBase,
                        public FrameMultiTimer,
                        private juce::Slider::Listener,
                        private juce::Button::Listener,
                        private juce::Value::Listener
{
public:
    static constexpr int numShapes = 7;
    static constexpr int followTimer = 0, followDelayMs = 100;
    static const char* const tooltips[numShapes];

    StepShapeButton();
    ~StepShapeButton() override;

    // Binds the value slider to the step's shape and shows the stored shape.
    void bindToTree (int step, juce::ValueTree tree, PropertyBinder& binder, const juce::String& name);

    int getStep() const noexcept { return step; }
    int getCurrentShape() const noexcept { return currentShape; }
    juce::TextButton& getButton (int shape) { return buttons[(size_t) shape]; }
    juce::Slider& getValueSlider() noexcept { return valueSlider; }

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider*) override;
    void timerCallback (int timerId) override;

private:
    // A shape changed from elsewhere (undo, dice, preset) shows soon after.
    void valueChanged (juce::Value&) override;
    void showShape (int shape);
    void refreshOwnerBar();

    juce::SharedResourcePointer<NqCLAF_ShapeButton> look;
    int step = 0;
    int currentShape = 0;
    juce::Slider valueSlider;
    std::array<juce::TextButton, numShapes> buttons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepShapeButton)
};

// The sixteen shape selectors, one under each step.
class StepShapeMenuPanel : public NqGuiBase
{
public:
    StepShapeMenuPanel();

    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix);
    StepShapeButton& getSelector (int step) { return selectors[(size_t) step]; }

    void resized() override;

private:
    std::array<StepShapeButton, Mslider::numSteps> selectors;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepShapeMenuPanel)
};

// The large editor of one step sequencer, over the filter section: the
// range slider and the step bars, the connect row and the shape row, and
// "Close". The unit's "w0" opens and closes it.
class StepSeq_AdvancedPanel : public NqGuiBase,
                              public ShaperEditCtrlPanel::Owner,
                              private juce::Value::Listener,
                              public FrameMultiTimer
{
public:
    StepSeq_AdvancedPanel (int typeId, ModDataHandler* model);
    ~StepSeq_AdvancedPanel() override;

    void bindToModel (juce::ValueTree unitTree, PropertyBinder& binder);

    // 0 randomises, 1 initialises the unit's steps; other modes do nothing.
    void randomise (int mode);
    void refreshStepShape (int step);
    // The bars follow the connect row.
    void applyConnections();

    int getTypeId() const noexcept { return typeId; }
    juce::ValueTree getUnitTree() const { return unitTree; }
    Mslider& getStepBars() noexcept { return stepBars; }
    RangeSlider& getRangeSlider() noexcept { return rangeSlider; }
    StepConnectButtonPanel& getConnectRow() noexcept { return connectRow; }
    StepShapeMenuPanel& getShapeRow() noexcept { return shapeRow; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    // The unit-preset bar in the right column: ".mstpsq" presets of this
    // unit, which it saves and loads as the unit's own preset menu does.
    juce::Rectangle<int> getPresetBarArea() const noexcept { return presetBarArea; }
    ShaperEditCtrlPanel& getPresetBar() noexcept { return presetBar; }

    void presetBarDice (bool rightClick) override;
    std::unique_ptr<juce::XmlElement> createPresetElement (const juce::String& presetName) override;
    bool applyPresetElement (const juce::ValueTree& preset) override;

    static constexpr int gateTimer = 0, outputTimer = 2, followMs = 10;

    void resized() override;
    void timerCallback (int timerId) override;

private:
    void valueChanged (juce::Value& value) override;

    juce::SharedResourcePointer<UnitPrefixTable> prefixTable;
    juce::SharedResourcePointer<NqCLAF_RangeSlider> rangeSliderLook;
    juce::SharedResourcePointer<NqCLAF_LfoButton> lfoButtonLook;
    NqBgComp background;
    RangeSlider rangeSlider;
    Mslider stepBars;
    StepConnectButtonPanel connectRow;
    StepShapeMenuPanel shapeRow;
    juce::TextButton bipolarToggle;
    juce::Slider gateSlider, outputSlider;
    juce::TextButton closeButton;
    ShaperEditCtrlPanel presetBar;
    juce::Rectangle<int> presetBarArea;
    const int typeId;
    const juce::String prefix;
    juce::ValueTree unitTree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepSeq_AdvancedPanel)
};
