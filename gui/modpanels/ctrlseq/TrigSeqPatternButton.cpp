/*
 * Keeps twelve radio buttons, an internal slider and one host parameter on the same pattern index,
 * with selectedIndex as the last index acted on. A click runs through buttonClicked into
 * patternSlider, whose attachment links it to the parameter. A change from the parameter side
 * arrives at the slider first, and its Value listener starts a one-shot timer that ends in
 * followParameter. Both directions compare with selectedIndex before acting, so a click does not
 * come back as a second change. Until attachToParameter has run, clicks reach the slider only.
 */
#include "gui/modpanels/ctrlseq/TrigSeqPatternButton.h"

#include "gui/editor/Plugin_MainPanel.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/widgets/FollowingAttachment.h"

TrigSeqPatternButton::TrigSeqPatternButton()
{
    patternSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    patternSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);

    const auto off = theme->getColour (7);
    const auto onColour = theme->getColour (3).brighter (0.1f);

    for (int v = 0; v < 12; ++v)
    {
        auto& button = snapButtons[(size_t) v];
        button = std::make_unique<SnapButtonBase> (v);
        addAndMakeVisible (*button);
        button->setRadioGroupId (radioGroup);
        button->setLookAndFeel (&buttonLook.get());
        button->setClickingTogglesState (true);
        button->getProperties().set ("fontsize", 0.95);
        button->getProperties().set ("cornerfactor", 2.0);
        button->getProperties().set ("bgcolor", ComponentStyleProperties::colourText (off));
        button->getProperties().set ("outlinecolor", ComponentStyleProperties::colourText (juce::Colour (0xff606060)));
        button->setTooltip (tooltipText);
        button->setColour (juce::TextButton::buttonOnColourId, onColour);
        button->setColour (juce::TextButton::buttonColourId, off);
        button->setColour (juce::TextButton::textColourOffId, theme->getColour (3).darker (0.1f));
        button->setColour (juce::TextButton::textColourOnId, juce::Colour (0xff121212));
        button->setButtonText (juce::String::charToString ((juce::juce_wchar) ('A' + v)));
        // buttonClicked reads this property back to learn the pattern, so it must equal the
        // button's position in snapButtons.
        button->getProperties().set ("index", v);
        button->addListener (this);
    }

    // One block of two rows: inner edges are joined.
    using B = juce::Button;
    for (int column = 0; column < 6; ++column)
    {
        const auto sides = (column > 0 ? B::ConnectedOnLeft : 0) | (column < 5 ? B::ConnectedOnRight : 0);
        snapButtons[(size_t) column]->setConnectedEdges (sides | B::ConnectedOnBottom);
        snapButtons[(size_t) (6 + column)]->setConnectedEdges (sides | B::ConnectedOnTop);
    }
}

TrigSeqPatternButton::~TrigSeqPatternButton()
{
    stopTimer (followTimer);
    patternSlider.getValueObject().removeListener (this);
    patternAttachment.reset();

    for (auto& button : snapButtons)
        button->setLookAndFeel (nullptr);
}

void TrigSeqPatternButton::attachToParameter (juce::AudioProcessorValueTreeState& parameters,
                                              const juce::String& parameterId)
{
    // The old attachment goes before the new one is made, so two never drive the slider at once.
    patternSlider.getValueObject().removeListener (this);
    patternAttachment.reset();
    patternAttachment = std::make_unique<FollowingSliderAttachment> (parameters, parameterId, patternSlider);

    // The index goes straight into a twelve-element array, hence the clamp: 14 selects 11.
    // onIndexChanged is not called here, so an owner that needs the starting index reads
    // getSelectedIndex.
    selectedIndex = juce::jlimit (0, 11, (int) patternSlider.getValue());
    snapButtons[(size_t) selectedIndex]->setToggleState (true, juce::dontSendNotification);
    patternSlider.getValueObject().addListener (this);
}

void TrigSeqPatternButton::resized()
{
    const auto w = juce::jmax (getWidth() - 2, 0), h = juce::jmax (getHeight() - 2, 0);
    // Six columns take about 96% of the width and the rest is split evenly: a width of 212 gives w
    // = 210, bw = 33 and x0 = 12 / 2 + 1 = 7.
    const auto bw = (int) (0.16f * (float) w);
    const auto x0 = (int) ((float) (w - 6 * bw) * 0.5f) + 1;
    // Rounds the row height up for an odd h: 41 gives 41 - 20 = 21, and the second row then ends
    // exactly at the component's lower edge.
    const auto bh = h - juce::jmin ((int) (0.5f * (float) h), h);

    for (int i = 0; i < 6; ++i)
    {
        snapButtons[(size_t) i]->setBounds (x0 + i * bw, 1, bw, bh);
        snapButtons[(size_t) (6 + i)]->setBounds (x0 + i * bw, bh + 1, bw, bh);
    }
}

void TrigSeqPatternButton::buttonClicked (juce::Button* button)
{
    // The radio group also reports the button it switches off; only the one switched on selects a
    // pattern.
    if (button == nullptr || ! button->getToggleState())
        return;

    const int index = button->getProperties()["index"];

    if (index == selectedIndex || index < 0)
        return;

    // Set before the slider moves, so that the delayed followParameter finds nothing new. The
    // synchronous notification lets the slider's listeners finish before a view reloads below.
    selectedIndex = index;
    patternSlider.setValue (index, juce::sendNotificationSync);

    // Both CTRL SEQ views (the main window's pattern view and an open editor
    // window) show the new pattern; without the main panel only this
    // selector's owner does.
    if (auto* mainPanel = findParentComponentOfClass<Plugin_MainPanel>())
        mainPanel->showSelectedCtrlSeqPattern();
    else if (onIndexChanged)
        onIndexChanged();
}

void TrigSeqPatternButton::sliderValueChanged (juce::Slider*)
{
    startTimer (followTimer, 100);
}

void TrigSeqPatternButton::valueChanged (juce::Value&)
{
    // Each further change restarts the delay, so a burst of automation causes one reload, after
    // the value has rested for 90 ms.
    startTimer (followTimer, followDelayMs);
}

void TrigSeqPatternButton::timerCallback (int timerId)
{
    if (timerId == followTimer)
        followParameter();
}

void TrigSeqPatternButton::followParameter()
{
    stopTimer (followTimer);
    const auto v = (int) patternSlider.getValue();

    if (v == selectedIndex || v < 0 || v > 11)
        return;

    selectedIndex = v;
    // Switches the previous button off through the radio group, but without a click message, so
    // nothing is written back to the parameter.
    snapButtons[(size_t) v]->setToggleState (true, juce::dontSendNotification);

    // The view follows too, so that an edit made next lands in the pattern
    // that is shown.
    if (onIndexChanged)
        onIndexChanged();
}
