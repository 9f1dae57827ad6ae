/*
 * Builds rows of radio buttons over a hidden slider and keeps the two in step both ways. A click
 * puts the button's position into the slider, and the binding or attachment takes it from there.
 * Changes of the slider's value object come back through valueChanged, which only schedules a
 * mirror, by timer in one family of rows and by asynchronous update in the other. The mirror
 * switches buttons without notification, so it does not write back. Subclasses add texts, colours,
 * geometry and value range, and need their bind or attach call before outside changes reach the
 * buttons.
 */
#include "gui/widgets/SelectorButtonRows.h"
#include "gui/filterpanels/Filter_MainPanel.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "model/PropertyBinder.h"
#include "gui/widgets/FollowingAttachment.h"

#include <cmath>

namespace
{
    namespace Style = ComponentStyleProperties;

    // The rows can share one id because JUCE applies a radio group only among children of the same
    // parent.
    constexpr int radioGroup = 1000;

    // Cuts toward zero: 1.9 gives 1 and -0.5 gives 0, while -1 stays negative, which the mirrors
    // treat as "leave the buttons alone".
    int truncatedIndex (double value) { return (int) value; }

    const juce::StringArray clockOptions { "N", "T", "D" };
    const juce::StringArray clockTooltips { "The clock becomes normal notes", "The clock becomes triplet notes",
                                            "The clock becomes dotted notes" };
}

//==============================================================================
SelectorRow::SelectorRow (const juce::StringArray& optionTexts, HeldLook look, Kind kind) : options (optionTexts)
{
    // The look is stored before any button points to it, so the reference stays valid for the
    // whole loop.
    auto& buttonLook = holdLook (std::move (look));

    for (int i = 0; i < options.size(); ++i)
    {
        auto* button = buttons.add (new juce::TextButton());
        addAndMakeVisible (button);
        button->setButtonText (options[i]);
        button->setRadioGroupId (radioGroup);
        // In a radio group a click can switch a button on but not off, so clicking the selected
        // one leaves it on.
        button->setClickingTogglesState (true);
        button->setLookAndFeel (&buttonLook);

        if (kind == Kind::timer)
        {
            button->getProperties().set ("index", i);
            // buttonClicked is virtual and runs at click time, so a subclass override such as the
            // filter type's gets the click.
            button->onClick = [this, button] { buttonClicked (button); };
        }
        else
        {
            button->addListener (this);
        }
    }

    valueSlider.setName (kind == Kind::timer ? "ClockType" : "Waveform");
}

// The subclass part is already gone here and this class does not implement valueChanged, so the
// listener is removed before anything else. The buttons then let go of their looks before the
// members that hold those looks are destroyed.
SelectorRow::~SelectorRow()
{
    valueSlider.getValueObject().removeListener (this);
    attachment.reset();
    for (auto* button : buttons)
        button->setLookAndFeel (nullptr);
}

// Moving the holder out leaves the raw look pointer intact, and the stored holder keeps its target
// alive for as long as the row exists.
juce::LookAndFeel& SelectorRow::holdLook (HeldLook look)
{
    heldLooks.push_back (std::move (look.holder));
    return *look.look;
}

// The flags add up from left 1, right 2, top 4 and bottom 8, so { 2, 3, 1 } joins three buttons in
// a line. Surplus flags are ignored, and buttons without one keep their edges.
void SelectorRow::setConnectedEdges (std::initializer_list<int> edgeFlags)
{
    int i = 0;
    for (auto f : edgeFlags)
        if (i < buttons.size())
            buttons.getUnchecked (i++)->setConnectedEdges (f);
}

// The optional settings are tested for presence, not value, so a font size of 0 would still be
// set. The four plain colours are set regardless.
void SelectorRow::styleButtons (const ButtonStyle& style)
{
    for (auto* button : buttons)
    {
        if (style.fontSize)
            button->getProperties().set ("fontsize", *style.fontSize);
        if (style.cornerFactor)
            button->getProperties().set ("cornerfactor", *style.cornerFactor);
        if (style.bgColour)
            Style::setColour (*button, "bgcolor", *style.bgColour);
        if (style.outlineColour)
            Style::setColour (*button, "outlinecolor", *style.outlineColour);
        button->setColour (juce::TextButton::buttonColourId, style.body);
        button->setColour (juce::TextButton::buttonOnColourId, style.bodyOn);
        button->setColour (juce::TextButton::textColourOffId, style.textOff);
        button->setColour (juce::TextButton::textColourOnId, style.textOn);
    }
}

// A single text goes to all the buttons. With a longer list each takes its own, and a button past
// the end of the list gets an empty tooltip.
void SelectorRow::setTooltips (const juce::StringArray& tooltips)
{
    for (int i = 0; i < buttons.size(); ++i)
        buttons.getUnchecked (i)->setTooltip (tooltips.size() == 1 ? tooltips[0] : tooltips[i]);
}

// The slider moves in whole steps from 0 to maxIndex, which may lie above the last button. The
// index shown is limited separately, so a larger stored value shows the last button without being
// changed. The value is read after the binding, so the buttons start from what the binding left in
// the slider.
void SelectorRow::bindSliderToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& property,
                                    float defaultIndex, double maxIndex, int lastShownIndex)
{
    binder.bindSlider (tree, property, defaultIndex, { 0.0, maxIndex, 1.0 }, valueSlider);
    valueSlider.getValueObject().addListener (this);
    showIndex (juce::jlimit (0, lastShownIndex, truncatedIndex (valueSlider.getValue())));
}

// Can be called again to move the row to another parameter; the value listener is off while the
// attachments change over.
void SelectorRow::attachSliderToParameter (juce::AudioProcessorValueTreeState& parameters,
                                           const juce::String& parameterId, int lastShownIndex)
{
    valueSlider.getValueObject().removeListener (this);
    // Without this reset the assignment below would build the new attachment while the old one
    // still held the slider.
    attachment.reset();
    attachment = std::make_unique<FollowingSliderAttachment> (parameters, parameterId, valueSlider);
    showIndex (juce::jlimit (0, lastShownIndex, truncatedIndex (valueSlider.getValue())));
    valueSlider.getValueObject().addListener (this);
}

// Sends no click, so showing a value does not write it to the model again. An index without a
// button is still recorded, but the array then returns null and the buttons stay as they are.
void SelectorRow::showIndex (int index)
{
    selectedIndex = index;
    if (auto* button = buttons[index])
        button->setToggleState (true, juce::dontSendNotification);
}

// Changes only the body colour of the off state; the selected button keeps its own.
void SelectorRow::colourButtons (juce::Colour colour)
{
    for (auto* button : buttons)
        button->setColour (juce::TextButton::buttonColourId, colour);
    repaint();
}

// Leaves one pixel free above and below, so a height of 24 gives buttons of 22. The limit at 0
// keeps the height from going negative before the row has a size.
void SelectorRow::layOutInRow (int step, int firstX)
{
    const auto h = juce::jmax (0, getHeight() - 2);
    for (int i = 0; i < buttons.size(); ++i)
        buttons.getUnchecked (i)->setBounds (firstX + i * step, 1, step, h);
}

// The same with the axes exchanged: the free pixel is on the left and right.
void SelectorRow::layOutInColumn (int step, int firstY)
{
    const auto w = juce::jmax (0, getWidth() - 2);
    for (int i = 0; i < buttons.size(); ++i)
        buttons.getUnchecked (i)->setBounds (1, firstY + i * step, w, step);
}

namespace
{
    // The first position of n buttons of a step centred in a span, after a
    // one-pixel margin.
    int centredStart (int span, int n, int step)
    {
        // A span of 198 with three buttons of 63 leaves 9, half of that is 4.5, and the start is 1
        // + 4 = 5. floor also rounds down when the buttons are wider than the span, where a cast
        // alone would round toward zero.
        return 1 + (int) std::floor ((double) (span - n * step) / 2.0);
    }

    int innerWidth (const juce::Component& c) { return juce::jmax (0, c.getWidth() - 2); }
    int innerHeight (const juce::Component& c) { return juce::jmax (0, c.getHeight() - 2); }
}

//==============================================================================
TimerSelectorRow::TimerSelectorRow (const juce::StringArray& optionTexts, HeldLook look)
    : SelectorRow (optionTexts, std::move (look), Kind::timer)
{
    valueSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    valueSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
}

// Stops the mirror timer and timer 1, which the filter type row uses, so neither can fire while
// the rest of the row is taken down.
TimerSelectorRow::~TimerSelectorRow()
{
    for (int id : { 0, 1 })
        stopTimer (id);
}

// Starting a running timer begins its delay anew, so changes at 0, 60 and 120 ms lead to one
// mirror at about 220 ms.
void TimerSelectorRow::sliderValueChanged (juce::Slider*) { startTimer (mirrorTimer, mirrorDelayMs); }

void TimerSelectorRow::valueChanged (juce::Value&) { startTimer (mirrorTimer, mirrorDelayMs); }

void TimerSelectorRow::buttonClicked (juce::Button* button) { selectClicked (button, juce::sendNotification); }

// JUCE also reports a click for the button that a radio switch turns off, and for a second click
// on the selected one. The toggle test drops the first and the index comparison the second, so
// neither sets the slider.
bool TimerSelectorRow::selectClicked (juce::Button* button, juce::NotificationType notification)
{
    if (button == nullptr || ! button->getToggleState())
        return false;

    const int index = button->getProperties()["index"];
    if (index == selectedIndex || index < 0)
        return false;

    // Recorded before the slider moves, so code that reacts to the value already finds the new
    // index, and the later mirror sees no difference.
    selectedIndex = index;
    valueSlider.setValue (index, notification);
    return true;
}

// With three buttons 1.9 selects 1, 5 selects 2 and -3 selects 0. If that button is already on,
// JUCE reports no click and the slider is not touched.
void TimerSelectorRow::selectByValue (float value)
{
    // Switched on with notification: the click path writes the model.
    buttons.getUnchecked (juce::jlimit (0, buttons.size() - 1, (int) value))->setToggleState (true, juce::sendNotification);
}

void TimerSelectorRow::timerCallback (int timerId)
{
    // JUCE timers repeat until stopped, so this makes each start a single shot.
    stopTimer (timerId);
    if (timerId != mirrorTimer)
        return;

    // Beyond the last button shows the last one; negative leaves all as it is.
    const auto index = juce::jmin (truncatedIndex (valueSlider.getValue()), buttons.size() - 1);
    // After a click the index already matches, so the buttons are not touched again.
    if (index != selectedIndex && index >= 0)
        showIndex (index);

    // Comes last so that an override reads the index just mirrored.
    mirrored();
}

//==============================================================================
UpdateSelectorRow::UpdateSelectorRow (const juce::StringArray& optionTexts, HeldLook look)
    : SelectorRow (optionTexts, std::move (look), Kind::update)
{
}

// An AsyncUpdater must not be destroyed with an update still pending.
UpdateSelectorRow::~UpdateSelectorRow() { cancelPendingUpdate(); }

// However many changes arrive before the message loop gets to the update, only one stays pending.
void UpdateSelectorRow::sliderValueChanged (juce::Slider*)
{
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void UpdateSelectorRow::valueChanged (juce::Value&)
{
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

// These buttons carry no index, so the position is found by looking for the one that is on. While
// a radio switch is turning the old button off none is on yet; that call finds nothing and leaves
// the slider alone.
void UpdateSelectorRow::buttonClicked (juce::Button*)
{
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons.getUnchecked (i)->getToggleState())
        {
            valueSlider.setValue (i, juce::sendNotification);
            selectedIndex = i;
            return;
        }
}

// -1 keeps the present selection. Another value without a button switches them all off and is
// still recorded, unlike in the timer rows, which limit it to the last button.
void UpdateSelectorRow::handleAsyncUpdate()
{
    const auto index = truncatedIndex (valueSlider.getValue());
    if (index == -1)
        return;

    for (int i = 0; i < buttons.size(); ++i)
        buttons.getUnchecked (i)->setToggleState (i == index, juce::dontSendNotification);
    selectedIndex = index;
}

//==============================================================================
FilterTypeButton::FilterTypeButton (bool isVertical)
    : TimerSelectorRow ({ "SVF", "3BP", "Dual", "Xover", "Formant", "Resonator" }, shareLook<NqCLAF_FiltTypeButton>()),
      vertical (isVertical)
{
    styleButtons ({ 0.72, 2.0, theme->controlGrey, theme->darkBackground.darker (0.2f), theme->controlGrey.darker (0.3f),
                    theme->lightForeground.brighter (0.3f), theme->lightForeground.darker (0.1f),
                    juce::Colour (0xff121212) });
    // The two longest names get a smaller font. This has to follow styleButtons, which gives all
    // six the same size.
    buttons[4]->getProperties().set ("fontsize", 0.67);
    buttons[5]->getProperties().set ("fontsize", 0.6);
    setTooltips ({ "State variable filter", "3 parallel bandpass filters", "Dual filter", "Crossover filter",
                   "Formant filter", "Resonators" });
    // In a column the first button is joined below (8), the middle ones on both sides (4 + 8 = 12)
    // and the last above (4). In a row the same pattern is 2, 3 and 1.
    if (vertical)
        setConnectedEdges ({ 8, 12, 12, 12, 12, 4 });
    else
        setConnectedEdges ({ 2, 3, 3, 3, 3, 1 });
}

FilterTypeButton::~FilterTypeButton() = default;

void FilterTypeButton::attachToParameter (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId)
{
    attachSliderToParameter (parameters, parameterId, 5);
}

void FilterTypeButton::setSelectedIndex (float value) { selectByValue (value); }

// A click that changes the type updates the section at once instead of waiting for the mirror.
// Comparing the index before and after keeps repeated clicks and the button being switched off
// from doing so.
void FilterTypeButton::buttonClicked (juce::Button* button)
{
    const auto before = selectedIndex;
    TimerSelectorRow::buttonClicked (button);
    if (selectedIndex != before)
        showTypeInSection();
}

// Runs after the mirror even when the index is the same, so the section follows about 110 ms after
// the last change.
void FilterTypeButton::mirrored() { startTimer (showTimer, showDelayMs); }

// Timer 1 belongs to this class; other ids go to the base, which stops and handles them itself.
void FilterTypeButton::timerCallback (int timerId)
{
    if (timerId != showTimer)
    {
        TimerSelectorRow::timerCallback (timerId);
        return;
    }

    stopTimer (timerId);
    showTypeInSection();
}

// Does nothing when the row is not inside a filter panel.
void FilterTypeButton::showTypeInSection()
{
    if (auto* section = findParentComponentOfClass<Filter_MainPanel>())
        section->showFilterType();
}

// The factor is just under a sixth, so six truncated steps fit. A width of 302 leaves 300 inside,
// the step is 49, the buttons take 294 and the first starts at 1 + 3 = 4.
void FilterTypeButton::resized()
{
    if (vertical)
    {
        const auto step = (int) ((float) innerHeight (*this) * 0.1665f);
        layOutInColumn (step, centredStart (innerHeight (*this), 6, step));
    }
    else
    {
        const auto step = (int) ((float) innerWidth (*this) * 0.1665f);
        layOutInRow (step, centredStart (innerWidth (*this), 6, step));
    }
}

//==============================================================================
VowelModeButton::VowelModeButton()
    : UpdateSelectorRow ({ "Men", "Women", "Children" }, shareLook<NqCLAF_DirButton>()),
      buttonColour (theme->controlBackground)
{
    styleButtons ({ 0.72, {}, theme->controlBackground, {}, theme->controlBackground, theme->buttonLight,
                    theme->buttonText, theme->buttonTextOn });
    SelectorRow::setTooltips ({ "Selects the vowel character" });
    setConnectedEdges ({ 2, 3, 1 });
}

void VowelModeButton::bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& property)
{
    bindSliderToTree (tree, binder, property, 0.0f, 2.0, 2);
}

// Moves only the slider. The buttons follow through the value listener that bindToTree adds.
void VowelModeButton::setSelectedIndex (int index) { valueSlider.setValue (index, juce::sendNotification); }

// Replaces part of the constructor's style; the selected body and both text colours stay.
void VowelModeButton::applyStyle()
{
    buttonColour = theme->controlGrey;
    for (auto* button : buttons)
    {
        button->setColour (juce::TextButton::buttonColourId, theme->controlGrey);
        Style::setColour (*button, "outlinecolor", juce::Colour (0xff909090));
        button->getProperties().set ("fontsize", 0.6);
    }
}

// The given colour is for the unselected body only. Selected body, selected text and outline get
// fixed colours, and the unselected text keeps its own.
void VowelModeButton::setButtonColours (juce::Colour colour)
{
    for (auto* button : buttons)
    {
        button->setColour (juce::TextButton::textColourOnId, juce::Colour (0xff101010));
        button->setColour (juce::TextButton::buttonColourId, colour);
        button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffcccccc));
        Style::setColour (*button, "outlinecolor", juce::Colour (0xff060606));
    }
}

// Three steps of 0.32 take at most 96 percent of the inside: a width of 102 gives steps of 32 and
// a start at 3.
void VowelModeButton::resized()
{
    const auto step = (int) ((float) innerWidth (*this) * 0.32f);
    layOutInRow (step, centredStart (innerWidth (*this), 3, step));
}

//==============================================================================
ModVerbModButton::ModVerbModButton()
    : UpdateSelectorRow ({ "Input", "Tail" }, shareLook<NqCLAF_DirButton>()), buttonColour (theme->controlBackground)
{
    styleButtons ({ 0.78, {}, theme->controlBackground, {}, theme->controlBackground, theme->buttonLight,
                    theme->buttonText, theme->buttonTextOn });
    // Qualified because this class's own setTooltips, which takes two texts, hides the list
    // version of the base.
    SelectorRow::setTooltips ({ "Modulation effect will be applied into input or tail signal" });
    // No edges are joined, so the two are drawn as separate buttons.
    setConnectedEdges ({ 0, 0 });
}

void ModVerbModButton::bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& property)
{
    bindSliderToTree (tree, binder, property, 0.0f, 1.0, buttonCount - 1);
}

// Only the captions change; the first button still stands for 0 and the second for 1.
void ModVerbModButton::setButtonTexts (const juce::String& first, const juce::String& second)
{
    buttons[0]->setButtonText (first);
    buttons[1]->setButtonText (second);
}

void ModVerbModButton::setTooltips (const juce::String& first, const juce::String& second)
{
    buttons[0]->setTooltip (first);
    buttons[1]->setTooltip (second);
}

// A width of 102 gives two steps of 48, starting at 3.
void ModVerbModButton::resized()
{
    const auto step = (int) ((float) innerWidth (*this) * 0.48f);
    layOutInRow (step, centredStart (innerWidth (*this), 2, step));
}

//==============================================================================
ChorusWaveButton::ChorusWaveButton() : TimerSelectorRow ({ "Sin", "Tri" }, shareLook<NqCLAF_WaveformButton>())
{
    // Held from construction beside the first look, so setDirectionLabels only has to switch
    // pointers.
    directionLook = &holdLook (shareLook<NqCLAF_BbpWaveformButton>());
    styleButtons ({ 1.0, {}, {}, theme->buttonLight.darker (0.5f), theme->controlBackground, theme->buttonLight,
                    theme->buttonText, theme->buttonTextOn });
    SelectorRow::setTooltips ({ "Selects the waveform of the modulation signal" });
    setConnectedEdges ({ 2, 1 });
}

void ChorusWaveButton::bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& property,
                                   float defaultIndex)
{
    // The range reaches 2 although there are two buttons, so a stored 2 shows the second one.
    bindSliderToTree (tree, binder, property, defaultIndex, 2.0, 1);
}

// Changes captions and look, not the numbering: 0 is now "Down" and 1 "Up". No method here changes
// them back.
void ChorusWaveButton::setDirectionLabels()
{
    buttons[0]->setButtonText ("Down");
    buttons[1]->setButtonText ("Up");
    for (auto* button : buttons)
        button->setLookAndFeel (directionLook);
}

void ChorusWaveButton::resized()
{
    const auto step = (int) ((float) innerWidth (*this) * 0.49f);
    layOutInRow (step, centredStart (innerWidth (*this), 2, step));
}

//==============================================================================
ClockTypeButton2::ClockTypeButton2()
    : TimerSelectorRow (clockOptions, shareLook<NqCLAF_DirButton>()), buttonColour (theme->controlBackground)
{
    styleButtons ({ 1.0, 1.0, {}, theme->buttonLight.darker (0.5f), buttonColour, theme->buttonLight, theme->buttonText,
                    theme->buttonTextOn });
    SelectorRow::setTooltips (clockTooltips);
    setConnectedEdges ({ 2, 3, 1 });
}

void ClockTypeButton2::bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& property,
                                   int defaultIndex)
{
    bindSliderToTree (tree, binder, property, (float) defaultIndex, 2.0, 2);
}

void ClockTypeButton2::setSelectedIndex (float value) { selectByValue (value); }

// Sets the outer colours as well as the body and text. A later setButtonColour replaces only the
// unselected body.
void ClockTypeButton2::applyStyle()
{
    for (auto* button : buttons)
    {
        Style::setColour (*button, "bgcolor", theme->controlGrey);
        Style::setColour (*button, "outlinecolor", theme->controlBackground);
        button->setColour (juce::TextButton::buttonOnColourId, theme->lightForeground.brighter (0.1f));
        button->setColour (juce::TextButton::buttonColourId, theme->controlGrey.darker (0.2f));
        button->setColour (juce::TextButton::textColourOffId, theme->lightForeground.darker (0.2f));
        button->setColour (juce::TextButton::textColourOnId, juce::Colour (0xff121212));
    }
}

void ClockTypeButton2::setButtonColour (juce::Colour colour)
{
    buttonColour = colour;
    colourButtons (colour);
}

// The command is posted, so the parent handles it later from the message loop, after the index has
// been updated. It is also sent when the index did not change.
void ClockTypeButton2::mirrored()
{
    if (auto* parent = getParentComponent())
        parent->postCommandMessage (clockChangedCommand);
}

void ClockTypeButton2::resized()
{
    // The whole width, without the side margin of the other rows.
    const auto w = juce::jmax (0, getWidth());
    const auto step = (int) ((float) w * 0.32f);
    // A width of 100 gives steps of 32 and a start at 2. Truncation keeps three steps within the
    // width, so the start cannot be negative.
    layOutInRow (step, (w - 3 * step) / 2);
}

//==============================================================================
ClockTypeButton::ClockTypeButton()
    : TimerSelectorRow (clockOptions, shareLook<NqCLAF_DirButton>()), buttonColour (juce::Colour (0x00000000))
{
    // The unselected body starts with zero alpha, so it is fully transparent until setButtonColour
    // gives it a colour.
    styleButtons ({ 1.0, {}, buttonColour, theme->buttonLight.darker (0.5f), theme->buttonGrey, theme->buttonLight,
                    theme->buttonText, theme->buttonTextOn });
    SelectorRow::setTooltips (clockTooltips);
    setConnectedEdges ({ 2, 3, 1 });
}

void ClockTypeButton::bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& property)
{
    bindSliderToTree (tree, binder, property, 0.0f, 2.0, 2);
}

// Use this or bindToTree for a row. Attaching first removes the value listener and any earlier
// attachment.
void ClockTypeButton::attachToParameter (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId)
{
    attachSliderToParameter (parameters, parameterId, 2);
}

void ClockTypeButton::setSelectedIndex (float value) { selectByValue (value); }

void ClockTypeButton::setButtonColour (juce::Colour colour)
{
    buttonColour = colour;
    colourButtons (colour);
}

void ClockTypeButton::resized()
{
    const auto step = (int) ((float) innerWidth (*this) * 0.32f);
    layOutInRow (step, centredStart (innerWidth (*this), 3, step));
}

//==============================================================================
LFO_WaveformButton::LFO_WaveformButton (bool columns)
    : UpdateSelectorRow ({ "Sin", "Tri", "ExpLog", "Up", "UpC1", "UpDown", "RectUp", "Rnd" },
                         shareLook<NqCLAF_WaveformButton>()),
      twoColumns (columns), buttonColour (theme->controlGrey)
{
    // Only colours are set here; unlike the other rows, these buttons get no font, corner or
    // outline properties.
    for (auto* button : buttons)
    {
        button->setColour (juce::TextButton::buttonColourId, theme->buttonGrey);
        button->setColour (juce::TextButton::buttonOnColourId, theme->buttonLight);
        button->setColour (juce::TextButton::textColourOffId, theme->buttonText);
        button->setColour (juce::TextButton::textColourOnId, theme->buttonTextOn);
    }
    SelectorRow::setTooltips ({ "Selects the waveform" });
    // The flags join the block on its inside edges only. In columns the top left button has right
    // and bottom (10) and the one below it also top (14); in rows the second button has left,
    // right and bottom (11).
    if (twoColumns)
        setConnectedEdges ({ 10, 14, 14, 6, 9, 13, 13, 5 });
    else
        setConnectedEdges ({ 10, 11, 11, 9, 6, 7, 7, 5 });

    valueSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    valueSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
}

void LFO_WaveformButton::bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& property)
{
    bindSliderToTree (tree, binder, property, 0.0f, 7.0, 7);
}

// The slider tells its listeners later from the message loop, and the buttons change with the
// mirror after that.
void LFO_WaveformButton::setSelectedIndex (int index) { valueSlider.setValue (index, juce::sendNotificationAsync); }

void LFO_WaveformButton::setButtonColour (juce::Colour colour)
{
    buttonColour = colour;
    colourButtons (colour);
}

// Positions run down the left column and then the right, or along the upper row and then the
// lower. Index 5 is thus second from the top in the right column, or second from the left in the
// lower row.
void LFO_WaveformButton::resized()
{
    const auto w = innerWidth (*this), h = innerHeight (*this);
    if (twoColumns)
    {
        const auto height = (int) ((float) h * 0.245f), width = (int) ((float) w * 0.5f);
        // A height of 200 inside gives steps of 49, four take 196, and the column starts at 2 + 1
        // = 3.
        const auto y0 = (h - 4 * height) / 2 + 1;
        for (int i = 0; i < 8; ++i)
            buttons.getUnchecked (i)->setBounds (i < 4 ? 1 : width + 1, y0 + (i % 4) * height, width, height);
    }
    else
    {
        const auto width = (int) ((float) w * 0.245f), height = (int) ((float) h * 0.5f);
        const auto x0 = centredStart (w, 4, width);
        for (int i = 0; i < 8; ++i)
            buttons.getUnchecked (i)->setBounds (x0 + (i % 4) * width, i < 4 ? 1 : height + 1, width, height);
    }
}
