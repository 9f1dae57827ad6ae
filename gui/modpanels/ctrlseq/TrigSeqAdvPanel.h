#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/editor/RndButton.h"
#include "gui/lookandfeel/NqBgComp.h"
#include "gui/lookandfeel/NqCLAF_KnobLooks.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/lookandfeel/NqCLAF_Numbox.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_ToggleButtons.h"
#include "gui/modpanels/ctrlseq/CtrlSeqStyle.h"
#include "gui/modpanels/ctrlseq/TrigSeqGridPanel.h"
#include "gui/modpanels/ctrlseq/TrigSeqPatternButton.h"
#include "gui/modpanels/ctrlseq/TrigSeqStepLed.h"
#include "gui/modpanels/ctrlseq/TrigSeqTrackColumns.h"
#include "gui/widgets/DdItem.h"
#include "gui/widgets/SelectorButtonRows.h"
#include "gui/widgets/FollowingAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class GateCtrlSeqData;
class PropertyBinder;

// The dice column of the CTRL SEQ editor window: a left click fills its
// track of the shown pattern with random blocks, a right click empties it.
class TrigSeqRndRstPanel : public juce::Component, private juce::Button::Listener
{
public:
    TrigSeqRndRstPanel();
    ~TrigSeqRndRstPanel() override;

    RndButton& getButton (int track) { return buttons[(size_t) track]; }

    void resized() override;

    static constexpr const char* tooltipText = "Left click: randomize, Right click: clear";

private:
    void buttonClicked (juce::Button* button) override;

    juce::SharedResourcePointer<GuiColourTheme> theme;
    juce::SharedResourcePointer<NqCLAF_LfoButton> buttonLook;
    std::array<RndButton, 16> buttons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrigSeqRndRstPanel)
};

// The CTRL SEQ editor window, shown by the main panel over its upper
// sections: track names, track handles, probabilities, dice and the pattern
// grid on sixteen rows, the step LEDs above the grid, and on the right the
// tempo controls, the pattern selector and "Close".
class TrigSeqAdvPanel : public NqGuiBase, private juce::Value::Listener
{
public:
    explicit TrigSeqAdvPanel (GateCtrlSeqData* playingStepSource);
    ~TrigSeqAdvPanel() override;

    void bindToModel (juce::ValueTree trigSeqTree, juce::AudioProcessorValueTreeState& parameters,
                      PropertyBinder& binder);

    // After the state was replaced or patterns were copied, or the shown
    // pattern changed: the grid and the probabilities show the current
    // pattern again. An edit still waiting is written first where it was
    // made, unless that pattern was replaced since. (Both panels notice a
    // replaced pattern themselves at once; this refresh comes later.)
    void refreshFromState();

    void updateRateControls();

    // The pattern shown (0..11) and the "Size" box's value (steps - 1).
    int getPatternIndex() const noexcept { return patternButtons.getSelectedIndex(); }
    double getSizeValue() const { return sizeBox.getValue(); }

    void resized() override;

    TrigSeqGridPanel& getGrid() noexcept { return grid; }
    TrigSeqProbPanel& getProbabilities() noexcept { return probabilities; }
    TrigSeqLabelPanel& getTrackNames() noexcept { return trackNames; }
    TrigSeqRndRstPanel& getDice() noexcept { return dice; }
    TrigSeqPatternButton& getPatternButtons() noexcept { return patternButtons; }
    TrigSeqStepLed& getStepLeds() noexcept { return stepLeds; }
    DdItem2& getTrackHandle (int track) { return *trackHandles[(size_t) track]; }

    static constexpr juce::uint32 handleArgb = 0xff1f1f1f;
    static constexpr float handleNumberHeightFactor = 0.85f;
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    juce::TextButton& getSyncButton() noexcept { return syncButton; }
    ClockTypeButton& getClockType() noexcept { return clockType; }
    juce::Slider& getSyncRateBox() noexcept { return syncRateBox; }
    juce::Slider& getFreeRateBox() noexcept { return freeRateBox; }
    juce::Slider& getShuffleBox() noexcept { return shuffleBox; }
    juce::Slider& getSizeBox() noexcept { return sizeBox; }
    juce::Label& getShuffleLabel() noexcept { return shuffleLabel; }
    juce::Label& getSizeLabel() noexcept { return sizeLabel; }

    static constexpr const char* prefix = "A6_";

private:
    void valueChanged (juce::Value& value) override;
    CtrlSeqStyle::TempoControls tempoControls();

    juce::SharedResourcePointer<NqCLAF_LabelNoBg> labelLook;
    juce::SharedResourcePointer<NqCLAF_MasterKnob> masterKnobLook;
    juce::SharedResourcePointer<NqCLAF_SvgButtonNoBg> svgButtonLook;
    juce::SharedResourcePointer<NqCLAF_SyncButton> syncLook;
    juce::SharedResourcePointer<NqCLAF_NumboxNoBg> numboxLook;
    juce::SharedResourcePointer<NqCLAF_LfoButton> lfoButtonLook;
    const juce::Colour panelColour;
    NqBgComp background;
    juce::TextButton closeButton;
    std::array<std::unique_ptr<DdItem2>, 16> trackHandles;
    ClockTypeButton clockType;
    juce::TextButton syncButton;
    juce::Slider syncRateBox, freeRateBox;
    juce::Label shuffleLabel;
    juce::Slider shuffleBox;
    juce::Label sizeLabel;
    juce::Slider sizeBox;
    TrigSeqPatternButton patternButtons;
    TrigSeqGridPanel grid;
    TrigSeqRndRstPanel dice;
    TrigSeqLabelPanel trackNames;
    TrigSeqStepLed stepLeds;
    TrigSeqProbPanel probabilities;
    juce::Rectangle<float> handleColumn;
    juce::ValueTree trigSeqTree;

    std::unique_ptr<FollowingButtonAttachment> syncAttachment;
    CtrlSeqStyle::SliderAttachments sliderAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrigSeqAdvPanel)
};
