#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/lookandfeel/NqCLAF_ToggleButtons.h"
#include "gui/widgets/SelectorButtonRows.h"
#include "gui/widgets/FollowingAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

// The SVF's stereo offset range: 1, 2 or 3 octaves, a column of three buttons
// on the host parameter "A1_h0". Like every timer row it follows the
// parameter 100 ms after its last change and then lets its timer rest.
class SvfRangeButton : public TimerSelectorRow
{
public:
    SvfRangeButton();
    ~SvfRangeButton() override;

    void attachToParameter (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId);

    // Lights button clamp(int(value), 0, 2) as a click would, so the
    // parameter follows.
    void setSelectedIndex (float value);

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SvfRangeButton)
};

// The SVF page's control column: where the drive stage sits ("A1_g0", a
// Pre/Post slide switch) and the offset range ("A1_h0").
class Filter_SvfCtrlPanel : public NqGuiBase
{
public:
    Filter_SvfCtrlPanel();
    ~Filter_SvfCtrlPanel() override;

    void bindToModel (juce::AudioProcessorValueTreeState& parameters);

    // From a preset's "svf" child: the switch on when "A1_g0" is above 0.5,
    // the range from "A1_h0" (clamped to 0..2); both write their parameters.
    void applyTreeValues (const juce::ValueTree& svfTree);
    void resetToDefaults();

    void resized() override;

    juce::Label& getLabel (int index) { return labels[(size_t) index]; }
    juce::TextButton& getDrivePositionButton() noexcept { return drivePositionButton; }
    SvfRangeButton& getRangeButton() noexcept { return rangeButton; }

private:
    void setUpLabel (juce::Label& label, const juce::String& text);
    void setUpDrivePositionButton();

    juce::SharedResourcePointer<NqCLAF_LabelNoBg> labelLook;
    juce::SharedResourcePointer<NqCLAF_PrePostButton> switchLook;
    std::array<juce::Label, 2> labels;
    juce::TextButton drivePositionButton;
    SvfRangeButton rangeButton;
    std::unique_ptr<FollowingButtonAttachment> drivePositionAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_SvfCtrlPanel)
};
