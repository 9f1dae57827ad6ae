#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/widgets/FollowingAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

class Filter_ResoPanel;

// The three-way mode selector of the band-pass page ("A2_a0"): which LFO
// drives which band. Three stacked buttons over a hidden slider that carries
// the parameter attachment; a click sets the slider, and a change of the
// slider from elsewhere (automation, preset) shows on the buttons 100 ms
// later and in the page's mode-name text 10 ms after that.
class ResoModeButton : public NqGuiBase,
                       public juce::Slider::Listener,
                       public juce::Button::Listener,
                       public juce::Value::Listener,
                       public juce::MultiTimer
{
public:
    ResoModeButton();
    ~ResoModeButton() override;

    void attachToParameter (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId);

    // Switches mode button index (limited to 0..2) on with notification, as a click would.
    void selectMode (int index);

    // Sets the page's mode-name text to the current mode's name.
    void showSelectedModeName (Filter_ResoPanel& page);

    int getCurrentIndex() const noexcept { return currentIndex; }
    juce::TextButton& getButton (int index) { return buttons[(size_t) index]; }
    juce::Slider& getModeSlider() noexcept { return modeSlider; }

    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void valueChanged (juce::Value&) override;
    void timerCallback (int timerId) override;

    static const juce::StringArray& modeNames();

    enum TimerId
    {
        mirrorTimer = 0,
        nameTimer = 1
    };
    static constexpr int mirrorDelayMs = 100, nameDelayMs = 10;

private:
    void showModeNameOnPage();

    juce::SharedResourcePointer<NqCLAF_DirButtonNoBg> look;
    int currentIndex = 0;
    juce::Slider modeSlider;
    std::array<juce::TextButton, 3> buttons;
    std::unique_ptr<FollowingSliderAttachment> modeAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResoModeButton)
};
