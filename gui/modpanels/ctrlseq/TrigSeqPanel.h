#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/lookandfeel/NqCLAF_Numbox.h"
#include "gui/lookandfeel/NqCLAF_ToggleButtons.h"
#include "gui/modpanels/ctrlseq/CtrlSeqStyle.h"
#include "gui/modpanels/ctrlseq/TrigSeqPatternButton.h"
#include "gui/modpanels/ctrlseq/TrigSeqStepLed.h"
#include "gui/widgets/DdItem.h"
#include "gui/widgets/OwnedDelay.h"
#include "gui/widgets/SelectorButtonRows.h"
#include "gui/widgets/FollowingAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class GateCtrlSeqData;
class PropertyBinder;

// The middle of the CTRL SEQ section: the "Open" button of the editor
// window, the pattern buttons, the step LEDs and a read-only grid of 16
// tracks by 32 steps showing the selected pattern's blocks.
class TrigSeq_CenterPanel : public NqGuiBase, private juce::Value::Listener
{
public:
    explicit TrigSeq_CenterPanel (GateCtrlSeqData* sequencerData);
    ~TrigSeq_CenterPanel() override;

    void bindToModel (juce::AudioProcessorValueTreeState& parameters, PropertyBinder& binder,
                      juce::ValueTree trigSeqTree);

    // Draws the blocks of the selected pattern.
    void updatePatternOverlay();

    // Opens or closes the editor window as the "Open" button says.
    void syncEditorWindow();

    void resized() override;

    juce::TextButton& getOpenButton() noexcept { return openButton; }
    TrigSeqPatternButton& getPatternButtons() noexcept { return patternButtons; }
    TrigSeqStepLed& getStepLeds() noexcept { return stepLeds; }
    const juce::DrawablePath& getOverlayPath() const noexcept { return overlayPath; }
    juce::Rectangle<float> getCell (int track, int step) const { return trackCells[(size_t) track][(size_t) step]; }
    juce::Rectangle<float> getGridBounds() const noexcept { return gridBounds; }

    static constexpr int reopenDelayMs = 500;

private:
    void valueChanged (juce::Value& value) override;
    void rebuildGrid();

    juce::SharedResourcePointer<NqCLAF_LfoButton> buttonLook;
    juce::Rectangle<float> gridBounds;
    std::array<std::array<juce::Rectangle<float>, 32>, 16> trackCells;
    juce::DrawablePath gridPath, overlayPath;
    juce::TextButton openButton;
    TrigSeqPatternButton patternButtons;
    TrigSeqStepLed stepLeds;
    juce::ValueTree trigSeqTree;

    OwnedDelay editorReopen;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrigSeq_CenterPanel)
};

// The control sequencer ("CTRL SEQ") section of the main window: title and
// power switch, the tempo controls (sync, clock type, rate, "Shuffle",
// "Size"), the centre panel and the sixteen track handles that are dragged
// onto a unit's target box. Patterns are edited in the editor window, which
// the centre panel's "Open" button shows.
class TrigSeqPanel : public NqGuiBase, private juce::Value::Listener
{
public:
    TrigSeqPanel (juce::AudioProcessorValueTreeState& parameters, PropertyBinder& binder, juce::ValueTree trigSeqTree,
                  GateCtrlSeqData& seqData);
    ~TrigSeqPanel() override;

    void bindToModel (juce::AudioProcessorValueTreeState& parameters, PropertyBinder& binder,
                      juce::ValueTree trigSeqTree);

    // Every CTRL SEQ parameter, name, probability and pattern back to its
    // default; the editor window closes.
    void resetToDefaults();

    // After the state was replaced or the patterns changed.
    void refreshFromState();

    // How many times the views were refreshed from the state.
    int getRefreshCount() const noexcept { return refreshCount; }

    void resized() override;

    TrigSeq_CenterPanel& getCenterPanel() noexcept { return centerPanel; }
    juce::TextButton& getPowerButton() noexcept { return powerButton; }
    juce::TextButton& getSyncButton() noexcept { return syncButton; }
    ClockTypeButton& getClockType() noexcept { return clockTypeButton; }
    juce::Slider& getSyncRateBox() noexcept { return syncRateBox; }
    juce::Slider& getFreeRateBox() noexcept { return freeRateBox; }
    juce::Slider& getShuffleBox() noexcept { return shuffleBox; }
    juce::Slider& getSizeBox() noexcept { return sizeBox; }
    juce::Label& getTitle() noexcept { return titleLabel; }
    juce::Label& getShuffleLabel() noexcept { return shuffleLabel; }
    juce::Label& getSizeLabel() noexcept { return sizeLabel; }
    DdItem2& getTrackHandle (int track) { return *trackHandles[(size_t) track]; }

    static constexpr juce::uint32 handleArgb = 0xff5aa0fb;
    const juce::DrawablePath& getFramePart (int index) const { return frameParts[(size_t) index]; }

private:
    void valueChanged (juce::Value& value) override;
    void updateRateVisibility();
    void powerStateChanged();
    CtrlSeqStyle::TempoControls tempoControls();

    juce::SharedResourcePointer<NqCLAF_LabelNoBg> labelLook;
    juce::SharedResourcePointer<NqCLAF_SvgButtonNoBg> svgButtonLook;
    juce::SharedResourcePointer<NqCLAF_SyncButton> syncLook;
    juce::SharedResourcePointer<NqCLAF_NumboxNoBg> numboxLook;
    const juce::Colour panelColour, bandColour;
    juce::Label titleLabel;
    juce::TextButton powerButton;
    std::array<juce::DrawablePath, 4> frameParts;
    juce::DrawableComposite frameComposite;
    std::array<std::unique_ptr<DdItem2>, 16> trackHandles;
    ClockTypeButton clockTypeButton;
    juce::TextButton syncButton;
    juce::Slider syncRateBox, freeRateBox;
    juce::Label shuffleLabel;
    juce::Slider shuffleBox;
    juce::Label sizeLabel;
    juce::Slider sizeBox;
    TrigSeq_CenterPanel centerPanel;
    juce::ValueTree trigSeqTree;

    std::unique_ptr<FollowingButtonAttachment> powerAttachment, syncAttachment;
    CtrlSeqStyle::SliderAttachments sliderAttachments;
    int refreshCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrigSeqPanel)
};
