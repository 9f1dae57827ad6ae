#pragma once

#include "gui/editor/RndButton.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_Sliders.h"
#include "gui/lookandfeel/NqCLAF_ToggleButtons.h"
#include "gui/modpanels/ModUnitPanel.h"
#include "gui/modpanels/stepseq/Mod_StepSeqKnobPanels.h"
#include "gui/modpanels/stepseq/StepSeqBars.h"
#include "gui/widgets/FrameTimer.h"
#include "gui/widgets/OwnedDelay.h"
#include "gui/widgets/RateCtrlPanel.h"

// The unit of one step sequencer (types 24 to 27): the range slider over the
// sixteen step bars, "Open", "Dice", "Bi" and "Show" beside them, the rate
// and the "Gate"/"Output" knobs below, and the "Shuffle", "Jitter" and
// "Smooth" column while "Show" is on. "Open" ("w0") shows the unit in the
// large editor window instead of its own bars.
class Mod_StepSeqPanel : public ModUnitPanel, public FrameMultiTimer
{
public:
    Mod_StepSeqPanel (int typeId, ModDataHandler* model);
    ~Mod_StepSeqPanel() override;

    void bindToModel (juce::ValueTree modMainTree, PropertyBinder& binder) override;
    void resetToDefaults() override;
    float getPanelHeightFactor() const override;
    void presetLoaded() override;
    void powerStateChanged() override;
    void refreshAfterStateChange() override;
    void closeAdvancedEditor() override;
    void resized() override;
    void timerCallback (int timerId) override;

    // Shapes and connections from the unit tree into the bars.
    void refreshStepDisplay();
    void refreshStepShape (int step);
    // Opens or closes the editor window after "Open" and swaps the unit's
    // bars, range and dice out for it.
    void updateEditorState();

    // Step suffixes: value "l"/"m", shape "s"/"t", connection "q"/"r" and a
    // digit (steps from 10 on take the second letter).
    static juce::String valueSuffix (int step);
    static juce::String shapeSuffix (int step);
    static juce::String connectionSuffix (int k);

    static constexpr float expandedSizeFactor = 1.82412f;
    static constexpr int gateTimer = 1, outputTimer = 2, presetTimer = 3;
    static constexpr int knobFollowMs = 10;

    Mslider& getStepBars() noexcept { return stepBars; }
    RangeSlider& getRangeSlider() noexcept { return rangeSlider; }
    RateCtrlPanel& getRateControl() noexcept { return rateControl; }
    Mod_StepSeqNumboxPanel& getNumboxPanel() noexcept { return numboxPanel; }
    Mod_StepSeqExpansionPanel& getExpansionPanel() noexcept { return expansionPanel; }
    juce::TextButton& getOpenButton() noexcept { return openButton; }
    juce::TextButton& getBipolarButton() noexcept { return bipolarButton; }
    juce::TextButton& getShowButton() noexcept { return showButton; }
    RndButton& getDiceButton() noexcept { return diceButton; }

private:
    void valueChanged (juce::Value& value) override;
    void diceClicked();
    bool isExpanded() const { return showButton.getToggleState(); }

    juce::SharedResourcePointer<NqCLAF_CircleArrowButton> circleArrowLook;
    juce::SharedResourcePointer<NqCLAF_LfoButton> lfoButtonLook;
    juce::SharedResourcePointer<NqCLAF_RangeSlider> rangeSliderLook;
    juce::SharedResourcePointer<NqCLAF_DiceButton> diceLook;

    Mslider stepBars;
    RangeSlider rangeSlider;
    RateCtrlPanel rateControl;
    Mod_StepSeqNumboxPanel numboxPanel;
    juce::TextButton openButton, bipolarButton, showButton;
    Mod_StepSeqExpansionPanel expansionPanel;
    RndButton diceButton;
    juce::DrawablePath backgroundShape;

    OwnedDelay storedStateRecheck;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_StepSeqPanel)
};
