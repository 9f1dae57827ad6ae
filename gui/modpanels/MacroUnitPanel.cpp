/*
 * Builds a macro unit that is operated either by a knob or by a button with two slots, both laid
 * out in the same area. KnobBtnSelButton chooses between them and calls updateMode on the panel
 * around it, which switches their visibility. The power, bipolar and momentary switches are
 * watched through their toggle values, so clicks, undo and loaded states all end in valueChanged.
 * bindToModel ties the controls to properties and parameters; the panel must already be inside the
 * editor then, because the parameters are reached through it.
 */
#include "gui/modpanels/MacroUnitPanel.h"

#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "model/PropertyBinder.h"
#include "processor/NQVantorAudioProcessor.h"
#include "gui/widgets/FollowingAttachment.h"

namespace
{
    namespace Style = ComponentStyleProperties;

    // Cuts towards zero, so the sizes computed in the layout are rounded down: 28.8 gives 28.
    int trunc (float v)
    {
        return (int) v;
    }
} // namespace

//==============================================================================
KnobBtnSelButton::KnobBtnSelButton()
    : TimerSelectorRow ({ "Knob", "Button" }, shareLook<NqCLAF_DirButton>())
{
    const auto light = theme->getColour (16);
    styleButtons ({ (double) 0.74f,
                    {},
                    {},
                    light.darker (0.5f),
                    theme->getColour (17),
                    light,
                    theme->getColour (19),
                    theme->getColour (18).darker (0.4f) });
    // The two buttons are joined at their shared edge and look like one switch.
    setConnectedEdges ({ juce::Button::ConnectedOnRight, juce::Button::ConnectedOnLeft });
}

void KnobBtnSelButton::bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& property)
{
    bindSliderToTree (tree, binder, property, 0.0f, 1.0, 1);
}

void KnobBtnSelButton::resized()
{
    const int b = juce::jmax (getWidth() - 2, 0);
    // Each button takes 49 % of the width inside a one-pixel border, and half of what is left goes
    // in front of the first. At a width of 102, b is 100, c is 49 and the second argument is 1 + 1
    // = 2.
    const int c = trunc ((float) b * 0.49f);
    layOutInRow (c, 1 + (int) ((float) (b - 2 * c) * 0.5f));
}

void KnobBtnSelButton::buttonClicked (juce::Button* clicked)
{
    // A click updates the panel at once, but only if selectClicked accepts it.
    if (selectClicked (clicked, juce::sendNotification))
        updateOwnerMode();
}

void KnobBtnSelButton::mirrored()
{
    // The delayed counterpart of a click: the panel's mode is updated when modeTimer fires, not
    // inside this call.
    startTimer (modeTimer, modeDelayMs);
}

void KnobBtnSelButton::timerCallback (int timerId)
{
    if (timerId != modeTimer)
    {
        // Other timer ids belong to the base class and have to be passed on, or its own timers
        // would do nothing.
        TimerSelectorRow::timerCallback (timerId);
        return;
    }

    // Makes the delay a one-shot; left running, the timer would update the mode again at every
    // interval.
    stopTimer (modeTimer);
    updateOwnerMode();
}

void KnobBtnSelButton::updateOwnerMode()
{
    // Does nothing while the selector is not inside a MacroUnitPanel.
    if (auto* macro = findParentComponentOfClass<MacroUnitPanel>())
        macro->updateMode();
}

//==============================================================================
MacroUnitPanel::MacroUnitPanel()
    : dragItem ({}, juce::Colour (0xffb0b0b0))
{
    // Added first so that the outline lies behind the other children.
    addAndMakeVisible (outline);
    outline.setFill (juce::Colour (0xff7a7a7a));

    addAndMakeVisible (dragItem);
    addAndMakeVisible (modeSelector);

    addAndMakeVisible (powerButton);
    powerButton.getProperties().set ("svgname", "power");
    powerButton.getProperties().set ("scale", (double) 0.85f);
    powerButton.setLookAndFeel (&iconLook.get());
    powerButton.setClickingTogglesState (true);
    powerButton.setTooltip ("Macro unit on/off");
    powerButton.setColour (juce::TextButton::buttonOnColourId, theme->getColour (5));
    powerButton.setColour (juce::TextButton::buttonColourId, theme->getColour (5));
    powerButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff000000));
    powerButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffdddddd));
    // Listening to the toggle value and not to clicks also catches changes made by the bound
    // property.
    powerButton.getToggleStateValue().addListener (this);

    addAndMakeVisible (bipolarButton);
    bipolarButton.setButtonText ("Bi");
    bipolarButton.setLookAndFeel (&toggleLook.get());
    bipolarButton.setClickingTogglesState (true);
    bipolarButton.setTooltip ("Bipolar switch, output signal becomes -1 ~ +1 range");
    Style::setColour (bipolarButton, "outlinecolor", theme->getColour (16).darker (0.6f));
    bipolarButton.setColour (juce::TextButton::buttonOnColourId, theme->getColour (16));
    bipolarButton.setColour (juce::TextButton::buttonColourId, theme->getColour (17));
    bipolarButton.setColour (juce::TextButton::textColourOffId, theme->getColour (19));
    bipolarButton.setColour (juce::TextButton::textColourOnId, theme->getColour (18));
    bipolarButton.getToggleStateValue().addListener (this);

    // The knob, with its two slots beside it.
    addAndMakeVisible (knob);
    knob.knob.setName ("1");
    knob.setBackgroundColour (theme->getColour (5));
    knob.knob.setColour (juce::Slider::textBoxTextColourId, theme->getColour (20));
    if (knob.labelMode == 1)
        knob.label.setColour (juce::Label::textColourId, theme->getColour (20));
    knob.knob.setColour (juce::Slider::thumbColourId, theme->getColour (32));
    knob.setSubKnobColour (theme->getColour (13));
    knob.setFontSize (1.6f);
    knob.slotSizeFraction = 0.25f;
    knob.slotsBeside = 1;
    // Assigning slotSizeFraction and slotsBeside lays nothing out, so the knob is told to do it
    // here.
    knob.resized();
    knob.knob.setLookAndFeel (&knobLook.get());
    knob.knob.setColour (juce::Slider::rotarySliderOutlineColourId, theme->getColour (5).brighter (0.9f));
    knob.knob.getProperties().set ("fontface", "Medium");
    knob.knob.getProperties().set ("fontsize", (double) 1.7f);
    knob.velocityOffset = theme->knobVelocityOffset;
    // Holding ctrl or alt while dragging swaps between velocity and normal dragging. The offset is
    // the same theme value that the knob keeps in velocityOffset.
    knob.knob.setVelocityModeParameters (
        1.0, 1, theme->knobVelocityOffset, true,
        static_cast<juce::ModifierKeys::Flags> (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier));
    knob.setKnobTooltip ("Sets the knob value");

    addAndMakeVisible (button);
    button.setLookAndFeel (&buttonLook.get());
    button.getProperties().set ("fontsize", 0.9);
    Style::setColour (button, "bgcolor", theme->getColour (5));
    button.setColour (juce::TextButton::buttonOnColourId, theme->getColour (32));
    button.setColour (juce::TextButton::buttonColourId, theme->getColour (7));
    button.setColour (juce::TextButton::textColourOffId, theme->getColour (19));
    button.setColour (juce::TextButton::textColourOnId, theme->getColour (18).darker (0.4f));

    for (int j = 0; j < 2; ++j)
    {
        auto& slot = buttonSlots[(size_t) j];
        addAndMakeVisible (slot);
        slot.setSlotIndex (j);
        slot.getProperties().set ("fontsize", 0.5);
        slot.setBackgroundColour (theme->getColour (5));
        slot.getAmountKnob().setColour (juce::Slider::rotarySliderOutlineColourId, theme->getColour (13));
    }

    button.setTooltip ("Controls the button on/off. Right-click to change the button mode");

    addAndMakeVisible (nameLabel);
    nameLabel.setLookAndFeel (&nameLook.get());
    nameLabel.setJustificationType (juce::Justification::centred);
    // A single click starts editing, a double click has no role of its own, and losing the focus
    // keeps the typed text.
    nameLabel.setEditable (true, false, false);
    nameLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0xffc5c5c5));
    nameLabel.setColour (juce::Label::textColourId, juce::Colour (0xff101010));
    nameLabel.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0xff000000));
    nameLabel.getProperties().set ("fontface", "Medium");
    nameLabel.setTooltip ("Clicks to rename the knob name label");
    // The same text is the default of the label's property in bindToModel.
    nameLabel.setText ("Macro", juce::dontSendNotification);
    nameLabel.getProperties().set ("fontsize", 0.9);

    // modeHolder is never made visible; it only holds the button's momentary flag so that it can
    // be bound like any other toggle.
    modeHolder.getToggleStateValue().addListener (this);
}

MacroUnitPanel::~MacroUnitPanel()
{
    // The attachments connect parameters to the knob and the button, so they are released while
    // both controls still exist.
    buttonAttachment.reset();
    knob.attachment.reset();
    for (auto* source : { &powerButton, &bipolarButton, &modeHolder })
        source->getToggleStateValue().removeListener (this);
    // JUCE expects no component to be using a look-and-feel when that object is deleted, so the
    // controls let go of theirs first.
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{ &powerButton, &bipolarButton, &button, &nameLabel, &knob.knob })
        c->setLookAndFeel (nullptr);
}

void MacroUnitPanel::bindToModel (juce::ValueTree tree, PropertyBinder& binder, const juce::String& p,
                                  const juce::String& dragName, int macroIndex)
{
    dragItem.setDragDescription (dragName);

    // The prefix p plus a short suffix names each property. The power switch and the momentary
    // flag default to on, the bipolar switch to off.
    binder.bindButton (tree, p + "c0", true, powerButton, true);
    binder.bindButton (tree, p + "d0", false, bipolarButton, true);
    binder.bindLabel (tree, p + "g0", "Macro", nameLabel);

    // Macros are indexed from 0 and shown from 1: index 0 names the knob and the button "1".
    const auto number = juce::String (macroIndex + 1);
    knob.knob.setName (number);

    if (auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>())
    {
        auto& parameters = editor->getProcessor().valueTreeState;
        knob.attachToParameterWithoutID (parameters, tree, binder, p + "e");
        // The old attachment is destroyed before the new one is made. Assigning alone would build
        // the new one first and leave two attachments on the button for a moment.
        buttonAttachment.reset();
        buttonAttachment = std::make_unique<FollowingButtonAttachment> (parameters, p + "f0", button);
    }

    button.setButtonText (number);

    // Each slot takes two properties, the first slot "f1" and "f2", the second "f3" and "f4"; "f0"
    // is the button's own parameter.
    for (int j = 0; j < 2; ++j)
        buttonSlots[(size_t) j].bindToTree (tree, binder, p + "f" + juce::String (2 * j + 1),
                                            p + "f" + juce::String (2 * j + 2));

    binder.bindButton (tree, p + "i0", true, modeHolder, true);
    // The flag is applied by hand once, after the binding has loaded it. From then on the button's
    // mode value and modeHolder share one source, so a change on either side reaches the property.
    button.setMomentary (modeHolder.getToggleState());
    button.getModeValue().referTo (modeHolder.getToggleStateValue());

    modeSelector.bindToTree (tree, binder, p + "h0");

    // Brings the knob's snap and the visible controls in line with the loaded state without
    // waiting for a change.
    valueChanged (bipolarButton.getToggleStateValue());
    updateMode();
}

void MacroUnitPanel::resetValues()
{
    // Both values are set whichever control is showing. The notifications let the attached
    // parameters follow; the knob goes to the middle of 0..1.
    button.setToggleState (false, juce::sendNotification);
    knob.knob.setValue (0.5, juce::sendNotificationSync);
}

void MacroUnitPanel::setValues (double knobValue, double buttonValue)
{
    // A button value of 0.5 or more switches it on, so 0.5 is on and 0.49 is off.
    button.setToggleState (buttonValue >= 0.5, juce::sendNotification);
    knob.knob.setValue (knobValue, juce::sendNotificationSync);
}

void MacroUnitPanel::updateMode()
{
    // Index 0 is "Knob". The knob and the button overlap in the layout, so exactly one of them may
    // be visible; the two slots go with the button.
    const bool knobMode = modeSelector.getSelectedIndex() == 0;
    knob.setVisible (knobMode);
    button.setVisible (! knobMode);
    for (auto& slot : buttonSlots)
        slot.setVisible (! knobMode);
}

void MacroUnitPanel::valueChanged (juce::Value& value)
{
    // The sources are compared because a listener gets a copy of the Value. This also lets
    // bindToModel and enablementChanged call the method directly to apply a state again.
    if (value.refersToSameSourceAs (bipolarButton.getToggleStateValue()))
    {
        knob.setCentreSnap (0.0, bipolarButton.getToggleState() ? 0.01 : 0.0);
        knob.repaint();
    }
    else if (value.refersToSameSourceAs (powerButton.getToggleStateValue()))
    {
        const bool on = powerButton.getToggleState();
        // The power button is left out of the list: disabled along with the rest, it could not
        // switch the unit on again.
        for (juce::Component* c : std::initializer_list<juce::Component*>{ &bipolarButton, &dragItem, &knob, &button,
                                                                           &nameLabel, &modeSelector })
            c->setEnabled (on);
    }
    else if (value.refersToSameSourceAs (modeHolder.getToggleStateValue()))
    {
        // "i0" changed by undo, a preset or a state load.
        button.setMomentary (modeHolder.getToggleState());
    }
}

void MacroUnitPanel::enablementChanged()
{
    // Applies the power state to the controls again; a disabled panel disables its children
    // anyway, since JUCE also checks the parents.
    valueChanged (powerButton.getToggleStateValue());
}

void MacroUnitPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    const int w2 = juce::jmax (w - 2, 0), h2 = juce::jmax (h - 2, 0);

    juce::Path frame, stroke;
    // The one-pixel inset leaves room for the outer half of the stroke, which would otherwise be
    // clipped at the edge.
    frame.addRoundedRectangle (1.0f, 1.0f, (float) w2, (float) h2, 2.0f);
    juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (stroke, frame);
    outline.setPath (stroke);

    // The margins are 4 % of the size, held between 1 and 8 pixels. A panel of 110 x 210 gets mx =
    // 4 and my = 8, which leaves an inner area of 100 x 192 starting at (5, 9).
    const int my = juce::jlimit (1, 8, trunc ((float) h * 0.04f));
    const int mx = juce::jlimit (1, 8, trunc ((float) w * 0.04f));
    const int left = mx + 1, top = my + 1;
    const int iw = juce::jmax (w2 - 2 * mx, 0), ih = juce::jmax (h2 - 2 * my, 0);

    const int rowH = juce::jmin (trunc ((float) ih * 0.15f), ih);
    const int bw = trunc ((float) iw * 0.28f);
    const int bg = trunc ((float) iw * 0.07f);
    // Centres the three buttons as a group. In the 110 x 210 panel they are 28 wide with gaps of
    // 7, filling 98 of 100 pixels, so they start at 6, 41 and 76.
    const int x = left + (int) ((float) (iw - 3 * bw - 2 * bg) * 0.5f);
    powerButton.setBounds (x, top, bw, rowH);
    bipolarButton.setBounds (x + bw + bg, top, bw, rowH);
    dragItem.setBounds (x + 2 * (bw + bg), top, bw, rowH);

    // rest is the height not yet given out. Each share is limited to it, so it cannot go below
    // zero in a very small panel. In the example it starts at 192 - 28 = 164, and the gap of 17
    // and the control area of 77 leave 70.
    int rest = ih - rowH;
    const int g1 = juce::jmin (trunc ((float) rowH * 0.62f), rest);
    const int y2 = top + rowH + g1;
    rest -= g1;
    const int kh = juce::jmin (trunc ((float) rest * 0.53f), rest);
    rest -= kh;

    const int k = trunc ((float) iw * 0.035f);
    knob.setBounds (left + k, y2 + k, juce::jmax (iw - 2 * k, 0), juce::jmax (kh - 2 * k, 0));

    // The button shares the knob's area: 31 % of the width goes to the slots and the remainder,
    // less a gap, to the button. With 100 pixels that is 31 for the slots and 69 - 4 = 65 for the
    // button.
    const int sw = juce::jmin (trunc ((float) iw * 0.31f), iw);
    const int lw = iw - sw;
    const int g2 = juce::jmin (juce::jlimit (1, 10, trunc ((float) lw * 0.06f)), lw);
    button.setBounds (left, y2, lw - g2, kh);
    const int g3 = juce::jmin (juce::jlimit (1, 8, trunc ((float) kh * 0.09f)), sw);
    const int e = trunc ((float) kh * 0.05f);
    const int sh = juce::jmax (kh - 2 * e, 0);
    const int s1 = juce::jmin (trunc ((float) sh * 0.5f), sh);
    buttonSlots[0].setBounds (left + lw, y2 + e, juce::jmax (sw - g3, 0), s1);
    // The second slot takes what the first leaves, so an odd height loses no pixel: 71 is split
    // into 35 and 36.
    buttonSlots[1].setBounds (left + lw, y2 + e + s1, juce::jmax (sw - g3, 0), sh - s1);

    const int g4 = juce::jmin (trunc ((float) rowH * 0.4f), rest);
    const int y3 = y2 + kh + g4;
    rest -= g4;
    const int lh = juce::jmin (trunc ((float) rest * 0.39f), rest);
    rest -= lh;
    const int e2 = trunc ((float) iw * 0.05f);
    nameLabel.setBounds (left + e2, y3, juce::jmax (iw - 2 * e2, 0), lh);

    const int g5 = juce::jmin (trunc ((float) rowH * 0.45f), rest);
    rest -= g5;
    // The selector gets the whole remainder, including what rounding down left over. In the
    // example it starts at 177 with a height of 24 and ends at 201, exactly the bottom of the
    // inner area.
    modeSelector.setBounds (left, y3 + lh + g5, iw, rest);
}
