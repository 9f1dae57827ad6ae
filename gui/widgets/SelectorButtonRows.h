#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/lookandfeel/NqCLAF_FilterButtons.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_WaveformButtons.h"
#include "gui/widgets/FollowingAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

class PropertyBinder;

// A strip of mutually exclusive text buttons that shows and sets one small
// integer of the model. The integer lives in a hidden slider (never a child,
// never shown) whose value object is bound to a unit property or attached to
// a host parameter; a click writes the clicked position into it and the
// binding carries it on. Every change of the slider's value, whoever made it
// (click, automation, undo, preset), is mirrored back into the buttons later
// on the message thread.
class SelectorRow : public NqGuiBase,
                    public juce::Slider::Listener,
                    public juce::Button::Listener,
                    public juce::Value::Listener
{
public:
    ~SelectorRow() override;

    int getSelectedIndex() const noexcept { return selectedIndex; }
    int getNumButtons() const noexcept { return buttons.size(); }
    juce::TextButton& getButton (int index) { return *buttons.getUnchecked (index); }
    juce::Slider& getValueSlider() noexcept { return valueSlider; }

protected:
    // Timer rows mark each button with its "index" and route clicks through
    // onClick; update rows listen to their buttons.
    enum class Kind { timer, update };

    // A shared look held for as long as the row's buttons use it.
    struct HeldLook
    {
        std::shared_ptr<void> holder;
        juce::LookAndFeel* look = nullptr;
    };
    template <typename Look>
    static HeldLook shareLook()
    {
        auto holder = std::make_shared<juce::SharedResourcePointer<Look>>();
        return { holder, &holder->get() };
    }

    SelectorRow (const juce::StringArray& options, HeldLook look, Kind kind);

    // Keeps a further look alive for the buttons and returns it.
    juce::LookAndFeel& holdLook (HeldLook look);

    // Per button, in index order (juce::Button::ConnectedEdgeFlags).
    void setConnectedEdges (std::initializer_list<int> edgeFlags);

    // The style every button gets at construction; absent values stay unset.
    struct ButtonStyle
    {
        std::optional<double> fontSize, cornerFactor;
        std::optional<juce::Colour> bgColour, outlineColour;
        juce::Colour body, bodyOn, textOff, textOn;
    };
    void styleButtons (const ButtonStyle& style);
    void setTooltips (const juce::StringArray& tooltips);

    void bindSliderToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& property, float defaultIndex,
                           double maxIndex, int lastShownIndex);
    void attachSliderToParameter (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId,
                                  int lastShownIndex);

    // Switches one button on without notification; the radio group turns the
    // others off.
    void showIndex (int index);

    void colourButtons (juce::Colour colour);

    // Lays the buttons edge to edge along one line, centred.
    void layOutInRow (int step, int firstX);
    void layOutInColumn (int step, int firstY);

    std::vector<std::shared_ptr<void>> heldLooks; // outlive the buttons
    int selectedIndex = 0;
    juce::Slider valueSlider;
    juce::OwnedArray<juce::TextButton> buttons;
    juce::StringArray options;

private:
    std::unique_ptr<FollowingSliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SelectorRow)
};

// Rows that mirror the model 100 ms after the last change (timer 0).
class TimerSelectorRow : public SelectorRow, public juce::MultiTimer
{
public:
    ~TimerSelectorRow() override;

    void sliderValueChanged (juce::Slider*) override;
    void valueChanged (juce::Value&) override;
    void buttonClicked (juce::Button*) override;
    void timerCallback (int timerId) override;

    static constexpr int mirrorTimer = 0, mirrorDelayMs = 100;

protected:
    TimerSelectorRow (const juce::StringArray& options, HeldLook look);

    // Switches on the button of the truncated, limited value as a click would.
    void selectByValue (float value);

    // A click's work: takes the clicked button's index and sets the hidden
    // slider with the given notification. False when nothing changed.
    bool selectClicked (juce::Button* button, juce::NotificationType notification);

    // After each mirror, whether or not the index changed.
    virtual void mirrored() {}
};

// Rows that mirror the model with one asynchronous update after a burst.
class UpdateSelectorRow : public SelectorRow, public juce::AsyncUpdater
{
public:
    ~UpdateSelectorRow() override;

    void sliderValueChanged (juce::Slider*) override;
    void valueChanged (juce::Value&) override;
    void buttonClicked (juce::Button*) override;
    void handleAsyncUpdate() override;

protected:
    UpdateSelectorRow (const juce::StringArray& options, HeldLook look);
};

//==============================================================================
// The filter section's model: SVF, 3BP, Dual, Xover, Formant, Resonator.
class FilterTypeButton : public TimerSelectorRow
{
public:
    explicit FilterTypeButton (bool vertical);
    ~FilterTypeButton() override;

    void attachToParameter (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId);
    void setSelectedIndex (float value);

    void resized() override;
    void buttonClicked (juce::Button*) override;
    void timerCallback (int timerId) override;

    // After a mirrored value change the filter section shows the new page
    // this long later.
    static constexpr int showTimer = 1, showDelayMs = 10;

private:
    void mirrored() override;
    void showTypeInSection();

    const bool vertical;
};

// The vowel set of a formant filter: Men, Women, Children.
class VowelModeButton : public UpdateSelectorRow
{
public:
    VowelModeButton();

    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& property);
    void setSelectedIndex (int index);
    void applyStyle();
    void setButtonColours (juce::Colour colour);

    void resized() override;

private:
    juce::Colour buttonColour;
};

// Whether a reverb's modulation acts on its input or on its tail.
class ModVerbModButton : public UpdateSelectorRow
{
public:
    ModVerbModButton();

    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& property);
    void setButtonTexts (const juce::String& first, const juce::String& second);
    void setTooltips (const juce::String& first, const juce::String& second);

    void resized() override;

private:
    const int buttonCount = 2;
    juce::Colour buttonColour;
};

// The waveform of a chorus-type effect: sine or triangle, or the two ramp
// directions once setDirectionLabels was called.
class ChorusWaveButton : public TimerSelectorRow
{
public:
    ChorusWaveButton();

    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& property, float defaultIndex);
    void setDirectionLabels();

    void resized() override;

private:
    juce::LookAndFeel* directionLook = nullptr;
};

// Note value of a synced clock (normal, triplet, dotted), using the row's
// whole width; tells its parent (command 1000) after each mirror.
class ClockTypeButton2 : public TimerSelectorRow
{
public:
    ClockTypeButton2();

    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& property, int defaultIndex);
    void setSelectedIndex (float value);
    void applyStyle();
    void setButtonColour (juce::Colour colour);

    void resized() override;

    static constexpr int clockChangedCommand = 1000;

private:
    void mirrored() override;

    juce::Colour buttonColour;
};

// Note value of a synced clock, bound to a unit property or a host parameter.
class ClockTypeButton : public TimerSelectorRow
{
public:
    ClockTypeButton();

    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& property);
    void attachToParameter (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId);
    void setSelectedIndex (float value);
    void setButtonColour (juce::Colour colour);

    void resized() override;

private:
    juce::Colour buttonColour;
};

// The eight LFO waveforms, in two rows of four or two columns of four.
class LFO_WaveformButton : public UpdateSelectorRow
{
public:
    explicit LFO_WaveformButton (bool twoColumns);

    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& property);
    void setSelectedIndex (int index);
    void setButtonColour (juce::Colour colour);

    void resized() override;

private:
    const bool twoColumns;
    juce::Colour buttonColour;
};
