#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/editor/SnapButtonBase.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/widgets/FollowingAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

// The twelve pattern buttons "A" .. "L" of a CTRL SEQ panel, two rows of six
// joined into one block, bound to the host parameter "S_i0". A click selects
// a pattern and writes the parameter; a parameter change (automation, a
// state load, the other panel's selector) is followed 90 ms later. Dragging
// one button onto another copies the pattern after a question.
class TrigSeqPatternButton : public NqGuiBase,
                             private juce::MultiTimer,
                             private juce::Slider::Listener,
                             private juce::Button::Listener,
                             private juce::Value::Listener
{
public:
    TrigSeqPatternButton();
    ~TrigSeqPatternButton() override;

    void attachToParameter (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId);

    int getSelectedIndex() const noexcept { return selectedIndex; }

    // Called whenever the selected index changed, by a click or by the
    // parameter, after the buttons show it: the owner reloads its view.
    std::function<void()> onIndexChanged;

    SnapButtonBase& getButton (int index) { return *snapButtons[(size_t) index]; }

    void resized() override;

    // Timer 0's work: follows the parameter's value.
    void followParameter();

    static constexpr int followTimer = 0, followDelayMs = 90;
    static constexpr int radioGroup = 1000;
    static constexpr const char* tooltipText = "Changes the pattern snapshots";

private:
    void timerCallback (int timerId) override;
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button* button) override;
    void valueChanged (juce::Value&) override;

    juce::SharedResourcePointer<NqCLAF_DirButton> buttonLook;
    int selectedIndex = 0;
    juce::Slider patternSlider;
    std::array<std::unique_ptr<SnapButtonBase>, 12> snapButtons;
    std::unique_ptr<FollowingSliderAttachment> patternAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrigSeqPatternButton)
};
