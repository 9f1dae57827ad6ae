#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/lookandfeel/NqCLAF_ComboBoxes.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_Numbox.h"
#include "gui/lookandfeel/NqCLAF_Sliders.h"
#include "gui/widgets/FrameTimer.h"
#include "gui/widgets/SelectorButtonRows.h"
#include "gui/widgets/SliderRowForwarder.h"
#include "gui/widgets/FollowingAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class FilterEngineData;

// The round power switch of the resonator page's input filter and step
// sequence: the power icon, toggling, white when on over the given body.
void styleResonatorPowerButton (juce::TextButton& button, juce::LookAndFeel& look, juce::Colour body,
                                const juce::String& tooltip);

// The sixteen transpose bars of the resonator's step sequence (-12 .. +12
// semitones each). The bars take no mouse events themselves: the row hands
// each press, drag, double-click and wheel turn to the bar under the
// pointer, so one drag across the row draws the steps it passes. Steps past
// the last active one keep their values but are disabled.
class ResonatorMslider : public juce::Component
{
public:
    static constexpr int numSteps = 16;

    ResonatorMslider();
    ~ResonatorMslider() override;

    // Steps 1 to 10 follow host parameters f + "0" .. "9", steps 11 to 16 g + "0" .. "5".
    void attachToParameters (juce::AudioProcessorValueTreeState& parameters, const juce::String& f,
                             const juce::String& g);

    void setLastActiveStep (int n);
    int getLastActiveStep() const noexcept { return lastActiveStep; }

    // The visible step under a point of this component; nullptr for none.
    juce::Slider* getStepSliderAt (juce::Point<int> point);
    juce::Slider& getStep (int index) { return steps[(size_t) index]; }
    juce::Rectangle<int> getCell (int index) const { return cells[(size_t) index]; }

    void resized() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    const juce::Colour barColour{ 0xffd0d0d0 };
    const juce::Colour beatColour;

private:
    // Only enabled steps take the forwarded events.
    juce::Slider* enabledStepAt (juce::Point<int> point);
    juce::SharedResourcePointer<NqCLAF_MSliderTp> look;
    juce::SharedResourcePointer<GuiColourTheme> theme;
    std::array<juce::Rectangle<int>, numSteps> cells;
    std::array<juce::Slider, numSteps> steps;
    int lastActiveStep = numSteps - 1;
    SliderRowForwarder forwarder;
    std::array<std::unique_ptr<FollowingSliderAttachment>, numSteps> attachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResonatorMslider)
};

// The highlight over the step the resonator's sequence is playing. Polls
// the step the engine publishes every 50 ms while it is visible (it is
// hidden while the sequence is off) and moves only when it changes.
class Resonator_MsliderLed : public juce::Component, public FrameMultiTimer
{
public:
    explicit Resonator_MsliderLed (FilterEngineData& filterData);
    ~Resonator_MsliderLed() override;

    void resized() override;
    void visibilityChanged() override;
    void timerCallback (int timerId) override;

    int getShownStep() const noexcept { return lastShownStep; }
    juce::Rectangle<float> getCell (int index) const { return cells[(size_t) index]; }
    const juce::DrawablePath& getHighlight() const noexcept { return highlight; }

    static constexpr int pollTimer = 0, pollIntervalMs = 50;
    static constexpr juce::uint32 highlightArgb = 0x40efa1d2;

private:
    FilterEngineData& filterData;
    int lastShownStep = -1;
    std::array<juce::Rectangle<float>, ResonatorMslider::numSteps> cells;
    juce::DrawablePath highlight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Resonator_MsliderLed)
};

// The strip under the resonator units that edits the pitch sequence: power,
// step count, direction, clock type and speed on the left, the step bars
// with the playing-step highlight on the right. Every control is a host
// parameter.
class Filter_ResonatorSeqPanel : public NqGuiBase
{
public:
    explicit Filter_ResonatorSeqPanel (FilterEngineData& filterData);
    ~Filter_ResonatorSeqPanel() override;

    void bindToParameters (juce::AudioProcessorValueTreeState& parameters);
    void updateEnablement();
    void applyStepSize();
    void resetToDefaults();

    void enablementChanged() override;
    void resized() override;

    juce::TextButton& getPowerButton() noexcept { return powerButton; }
    juce::ComboBox& getDirectionBox() noexcept { return directionBox; }
    juce::Slider& getStepSizeBox() noexcept { return stepSizeBox; }
    juce::Slider& getSpeedBox() noexcept { return speedBox; }
    ResonatorMslider& getStepBars() noexcept { return stepBars; }
    Resonator_MsliderLed& getOverlay() noexcept { return overlay; }
    ClockTypeButton& getClockTypeRow() noexcept { return clockType; }

private:
    void setUpNumberBox (juce::Slider& box, const juce::String& name, const juce::String& tooltip);

    juce::SharedResourcePointer<NqCLAF_SvgButtonNoBg> powerLook;
    juce::SharedResourcePointer<NqCLAF_FlatMenu> menuLook;
    juce::SharedResourcePointer<NqCLAF_SizeBox> sizeBoxLook;
    juce::SharedResourcePointer<NqCLAF_NumboxNoBg> numboxLook;

    juce::TextButton powerButton;
    juce::ComboBox directionBox;
    juce::Slider stepSizeBox;
    ResonatorMslider stepBars;
    Resonator_MsliderLed overlay;
    juce::Slider speedBox;
    ClockTypeButton clockType;

    std::unique_ptr<FollowingButtonAttachment> powerAttachment;
    std::unique_ptr<FollowingSliderAttachment> stepSizeAttachment, speedAttachment;
    std::unique_ptr<FollowingComboBoxAttachment> directionAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_ResonatorSeqPanel)
};
