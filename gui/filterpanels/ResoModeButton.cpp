/*
 * Keeps three radio buttons, a slider carrying the parameter and the page's mode name in
 * agreement. A click goes from buttonClicked() to the slider and straight to the name. A slider
 * change starts mirrorTimer, which updates the buttons silently, and then nameTimer, which updates
 * the name. currentIndex is the shared record of the mode, and comparing against it stops a change
 * from echoing between buttons and slider.
 */
#include "gui/filterpanels/ResoModeButton.h"

#include "gui/filterpanels/Filter_ResoPanel.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/widgets/FollowingAttachment.h"

ResoModeButton::ResoModeButton()
{
    modeSlider.setName ("ClockType");
    modeSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    modeSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    modeSlider.setRange (0.0, 2.0, 1.0);

    const int edges[] = { juce::Button::ConnectedOnBottom, juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom,
                          juce::Button::ConnectedOnTop };

    for (int i = 0; i < 3; ++i)
    {
        auto& button = buttons[(size_t) i];
        addAndMakeVisible (button);
        button.setLookAndFeel (&look.get());
        // The shared group id makes the buttons exclusive: switching one on switches the others
        // off.
        button.setRadioGroupId (1000);
        button.setClickingTogglesState (true);
        button.setButtonText ("Mode" + juce::String (i + 1));
        button.getProperties().set ("index", i);
        button.setTooltip (modeNames()[i]);
        button.getProperties().set ("fontsize", 0.73);
        button.getProperties().set ("cornerfactor", 4.0);
        ComponentStyleProperties::setColour (button, "bgcolor", juce::Colour (0xff4e4e4e));
        ComponentStyleProperties::setColour (button, "outlinecolor", juce::Colour (0xff161819));
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffd4d4d4));
        button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff464646));
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffadadad));
        button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff121212));
        button.setConnectedEdges (edges[i]);
        button.onClick = [this, &button] { buttonClicked (&button); };
    }
}

ResoModeButton::~ResoModeButton()
{
    // Timers, listener and attachment go before the buttons and slider they act on, and the
    // buttons let go of the shared look before it can be destroyed.
    stopTimer (mirrorTimer);
    stopTimer (nameTimer);
    modeSlider.removeListener (this);
    modeAttachment.reset();
    for (auto& button : buttons)
        button.setLookAndFeel (nullptr);
}

const juce::StringArray& ResoModeButton::modeNames()
{
    static const juce::StringArray names { "LFO1 > BP1, BP2, BP3", "LFO1 > BP1, BP3, LFO2 > BP2",
                                           "LFO1 > BP1, LFO1(inv) > BP2, LFO2 > BP3" };
    return names;
}

void ResoModeButton::attachToParameter (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId)
{
    // The listener is off while the attachment sets the slider, so binding starts no timer. The
    // old attachment goes first, or two would drive one slider. The index and button are then set
    // directly, and the page's name is left to showSelectedModeName().
    modeSlider.removeListener (this);
    modeAttachment.reset();
    modeAttachment = std::make_unique<FollowingSliderAttachment> (parameters, parameterId, modeSlider);
    modeSlider.addListener (this);

    currentIndex = juce::jlimit (0, 2, (int) modeSlider.getValue());
    buttons[(size_t) currentIndex].setToggleState (true, juce::dontSendNotification);
}

void ResoModeButton::selectMode (int index)
{
    buttons[(size_t) juce::jlimit (0, 2, index)].setToggleState (true, juce::sendNotification);
}

void ResoModeButton::buttonClicked (juce::Button* button)
{
    // A button switched off by its radio group can report a click too, and only the one now on may
    // choose the mode.
    if (button == nullptr || ! button->getToggleState())
        return;

    const auto index = (int) button->getProperties().getWithDefault ("index", -1);
    if (index == currentIndex || index < 0)
        return;

    // Stored before the slider moves, so the mirror tick that follows finds the buttons already
    // right.
    currentIndex = index;
    modeSlider.setValue (index, juce::sendNotification);
    showModeNameOnPage();
}

void ResoModeButton::sliderValueChanged (juce::Slider*)
{
    // Each change restarts the wait, so during a quick run of changes the buttons move once the
    // slider has rested for 100 ms.
    startTimer (mirrorTimer, mirrorDelayMs);
}

void ResoModeButton::valueChanged (juce::Value&)
{
    startTimer (mirrorTimer, mirrorDelayMs);
}

void ResoModeButton::timerCallback (int timerId)
{
    // Stopping the timer that fired makes both timers one-shot.
    stopTimer (timerId);

    if (timerId == mirrorTimer)
    {
        const auto index = (int) modeSlider.getValue();
        if (index != currentIndex && index >= 0)
        {
            currentIndex = index;
            // No notification here, or the button would write the value back to the slider.
            if (index < (int) buttons.size())
                buttons[(size_t) index].setToggleState (true, juce::dontSendNotification);
        }
        startTimer (nameTimer, nameDelayMs);
    }
    else if (timerId == nameTimer)
    {
        showModeNameOnPage();
    }
}

void ResoModeButton::showModeNameOnPage()
{
    if (auto* page = findParentComponentOfClass<Filter_ResoPanel>())
        showSelectedModeName (*page);
}

void ResoModeButton::showSelectedModeName (Filter_ResoPanel& page)
{
    // The index comes from the page's own selector, not from this object's currentIndex.
    const auto index = juce::jlimit (0, 2, page.modeSelector.getCurrentIndex());
    page.modeLabel.setText (modeNames()[index], juce::dontSendNotification);
}

void ResoModeButton::resized()
{
    const auto h = juce::jmax (0, getHeight() - 2);
    // At height 102, h is 100 and b is 32; the 4 pixels left over are split, so the buttons start
    // at 3, 35 and 67.
    const auto b = (int) (0.32f * (float) h);
    const auto y0 = 1 + (h - 3 * b) / 2;
    for (int i = 0; i < 3; ++i)
        buttons[(size_t) i].setBounds (1, y0 + i * b, juce::jmax (0, getWidth() - 2), b);
}
