/*
 * Builds a small control block for a rotary motion: a two-button direction switch inside a panel
 * of power, sync, note value, speed, width and phase controls. The constructor styles the children
 * and listens to the power and sync toggles; bindToModel() then ties the controls to "A5_" tree
 * properties and gives the boxes their value texts. applyTreeValues() and resetToDefaults() push
 * values into the same controls with notifications on, so listeners hear of them. What shows
 * depends on the two toggle states alone: updateVisibility() applies the power and hands over to
 * updateSpeedKnobs(), which chooses between the free and the synced speed box.
 */
#include "gui/filterpanels/RotMotionPanel.h"
#include "gui/filterpanels/FilterPageStyle.h"
#include "gui/filterpanels/FilterPageTexts.h"
#include "gui/filterpanels/Formant_CenterPanel.h"
#include "gui/filterpanels/FreshSectionValue.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "model/PropertyBinder.h"

#include <cmath>

namespace
{
    namespace Style = ComponentStyleProperties;

    // Cuts the fraction off before dropping the sign, so -4.2 gives 4 and -0.9 gives 0. resized()
    // uses it to turn negative inset factors into whole pixels.
    int magnitude (float v) { return std::abs ((int) v); }
}

//==============================================================================
RotDirButton::RotDirButton() : TimerSelectorRow ({ "1", "2" }, shareLook<NqCLAF_RotDirButton>())
{
    for (auto* button : buttons)
        button->setOpaque (true);
    styleButtons ({ 0.9, {}, theme->getColour (3), {}, theme->getColour (3), juce::Colour (0xffe0e0e0),
                    juce::Colour (0xff555555), juce::Colour (0xff101010) });
    setConnectedEdges ({ juce::Button::ConnectedOnRight, juce::Button::ConnectedOnLeft });
    SelectorRow::setTooltips ({ "Sets the rotation direction" });
}

void RotDirButton::bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& property)
{
    bindSliderToTree (tree, binder, property, 0.0f, 1.0, 1);
}

// The button index doubles as the stored value: 0 is the first button, 1 the second.
void RotDirButton::selectButton (int index) { selectByValue ((float) index); }

void RotDirButton::resized()
{
    // Leaves 2 px free on each side, and falls to 0 for sizes under 5 so that no button gets a
    // negative size.
    const auto W = getWidth() < 5 ? 0 : getWidth() - 4;
    const auto H = getHeight() < 5 ? 0 : getHeight() - 4;
    const auto c = (int) ((float) W * 0.47f);
    // Centres the pair in the inner width, less 2 px. At a total width of 104, W is 100, c is 47
    // and x0 is 4, so the buttons cover 4 to 51 and 51 to 98 and touch without a gap.
    const auto x0 = 2 + (W - 2 * c - 2) / 2;
    buttons[0]->setBounds (x0, 2, c, H);
    buttons[1]->setBounds (x0 + c, 2, c, H);
}

//==============================================================================
RotMotionPanel::RotMotionPanel() : panelColour (theme->getColour (7))
{
    const juce::Colour captionText (0xff959595);
    FilterPageStyle::setUpCaption (*this, title, labelLook.get(),
                                   { "RM", juce::Justification::centred, panelColour, captionText, 0.72, "Medium" });
    for (auto* label : { &speedLabel, &widthLabel, &phaseLabel })
        FilterPageStyle::setUpCaption (
            *this, *label, labelLook.get(),
            { label == &speedLabel ? "Speed" : label == &widthLabel ? "Width" : "Phase",
              juce::Justification::centredLeft, panelColour, captionText, 0.68, "Medium" });

    addAndMakeVisible (powerButton);
    powerButton.setButtonText ("Power");
    powerButton.setLookAndFeel (&svgButtonLook.get());
    powerButton.setClickingTogglesState (true);
    powerButton.getProperties().set ("reducefactor", 0.18);
    powerButton.getProperties().set ("svgname", "power");
    powerButton.setTooltip ("Rotary Motion On/Off");
    powerButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffffffff));
    powerButton.setColour (juce::TextButton::buttonColourId, panelColour);
    powerButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff444444));
    powerButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffffff));
    // Runs within the click itself. The listener added at the end of the constructor also leads to
    // updateVisibility(), but JUCE calls Value listeners asynchronously, so it comes a moment
    // later.
    powerButton.onClick = [this] { updateVisibility(); };

    addAndMakeVisible (directionButton);

    addAndMakeVisible (syncButton);
    syncButton.setButtonText ("sync");
    syncButton.setLookAndFeel (&syncLook.get());
    syncButton.setClickingTogglesState (true);
    syncButton.getProperties().set ("svgname", "sync");
    Style::setColour (syncButton, "bgcolor", panelColour);
    Style::setColour (syncButton, "outlinecolor", juce::Colour (0xffa0a0a0));
    syncButton.setColour (juce::TextButton::buttonOnColourId, theme->getColour (3).brighter (0.1f));
    syncButton.setColour (juce::TextButton::buttonColourId, panelColour);
    syncButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff909090));
    syncButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff121212));

    addAndMakeVisible (clockType);
    clockType.setButtonColour (panelColour);

    // The three knobs with modulation slots share one number box style. phaseKnob is a plain
    // FxKnob without slots and gets its look by hand below.
    for (auto* knob : { &syncSpeedKnob, &freeSpeedKnob, &widthKnob })
    {
        addAndMakeVisible (*knob);
        Formant_CenterPanel::styleNumberBox (*knob, *theme);
        knob->slotsBeside = 1;
        knob->slotSizeFraction = 0.82f;
    }
    syncSpeedKnob.setKnobTooltip ("Sets the rotary speed");
    freeSpeedKnob.setKnobTooltip ("Sets the rotary speed");
    widthKnob.setKnobTooltip ("Sets the rotary width");

    addAndMakeVisible (phaseKnob);
    phaseKnob.setName ({});
    phaseKnob.setTooltip ("Sets the phase start position");
    phaseKnob.setLookAndFeel (&numboxLook.get());
    phaseKnob.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    phaseKnob.getProperties().set ("barflag", true);
    phaseKnob.getProperties().set ("dispbipolar", true);
    phaseKnob.getProperties().set ("maxval", 1.0);
    phaseKnob.getProperties().set ("outline", true);
    phaseKnob.getProperties().set ("fontsize", 0.75);
    phaseKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    phaseKnob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    phaseKnob.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff262626));
    phaseKnob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffcccccc));
    phaseKnob.setColour (juce::Slider::thumbColourId, theme->getColour (21).withAlpha (0.12f));
    phaseKnob.setColour (juce::Slider::trackColourId, juce::Colour (0xff707070));
    phaseKnob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff606060));
    phaseKnob.setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0xff909090));
    phaseKnob.setColour (juce::Slider::textBoxBackgroundColourId, panelColour);

    // The listeners also catch toggle changes that come without a click, such as a bound value
    // changing. The first updateVisibility() brings the children in line with the toggles before
    // anything is bound.
    syncButton.getToggleStateValue().addListener (this);
    powerButton.getToggleStateValue().addListener (this);
    updateVisibility();
}

// The look pointers are declared after the controls, so they are released first. Each control has
// to let go of its look here, or it would hold a pointer to a look that may already be deleted.
RotMotionPanel::~RotMotionPanel()
{
    syncButton.getToggleStateValue().removeListener (this);
    powerButton.getToggleStateValue().removeListener (this);
    for (auto* label : { &title, &speedLabel, &widthLabel, &phaseLabel })
        label->setLookAndFeel (nullptr);
    powerButton.setLookAndFeel (nullptr);
    syncButton.setLookAndFeel (nullptr);
    phaseKnob.setLookAndFeel (nullptr);
}

void RotMotionPanel::bindToModel (juce::ValueTree tree, PropertyBinder& binder)
{
    binder.bindButton (tree, "A5_v0", false, powerButton, true);
    binder.bindButton (tree, "A5_w0", false, syncButton, true);
    clockType.bindToTree (tree, binder, "A5_x0", (int) freshSectionValue ("A5_x0"));
    binder.bindSlider (tree, "A5_v2", 0.0f, { 0.0, 1.0, 0.0, 1.0 }, phaseKnob);
    phaseKnob.textFromValueFunction = [] (double v) { return FilterPageTexts::phase (v); };
    directionButton.bindToTree (tree, binder, "A5_v1");

    // The prefix gets a digit appended: the free speed itself is stored in "A5_k0" and the synced
    // one in "A5_l0", which is where applyTreeValues() reads them.
    freeSpeedKnob.bindToTree (tree, binder, "A5_k", 0.3f, { 0.0, 1.0, 0.0, 1.0 }, {});
    freeSpeedKnob.knob.textFromValueFunction = [] (double v) { return FilterPageTexts::rotarySpeedHz (v); };
    // Both speed boxes show and edit the same two modulation slots.
    syncSpeedKnob.bindToTree (tree, binder, "A5_l", 8.0f, { 0.0, 13.0, 1.0, 1.0 }, "A5_k");
    // The text depends on two controls, the step 0 to 13 and the selected note value, hence the
    // captured panel. A change of the note value alone does not move this slider;
    // handleCommandMessage() covers that case.
    syncSpeedKnob.knob.textFromValueFunction = [this] (double v) {
        return FilterPageTexts::syncDivision (v, clockType.getSelectedIndex());
    };
    widthKnob.bindToTree (tree, binder, "A5_m", 0.5f, { 0.0, 1.0, 0.0, 1.0 }, {});
    widthKnob.knob.textFromValueFunction = [] (double v) { return FilterPageTexts::percent (v); };

    // Applies the toggle states as they are right after binding, then once more after 800 ms to
    // take in what has changed by then.
    updateVisibility();
    visibilityUpdate.start (visibilityDelayMs, [this] { updateVisibility(); });
}

// Pushes stored values into the controls; a missing property gets the fallback written beside it.
// For "A5_x0" that is 0, while bindToModel() asks freshSectionValue() for its default.
void RotMotionPanel::applyTreeValues (const juce::ValueTree& tree)
{
    // Comparing with 0.5 accepts both a stored bool and a number: 1 is on, 0 and exactly 0.5 are
    // off. JUCE notifies only if the state really changes.
    powerButton.setToggleState ((double) tree.getProperty ("A5_v0", 0) > 0.5, juce::sendNotification);
    syncButton.setToggleState ((double) tree.getProperty ("A5_w0", 0) > 0.5, juce::sendNotification);
    // Limits the index to the three note values, so a stored 7 selects 2 and -1 selects 0. The
    // direction below is limited to 0 and 1 in the same way.
    clockType.setSelectedIndex ((float) juce::jlimit (0, 2, (int) tree.getProperty ("A5_x0", 0)));
    phaseKnob.setValue (tree.getProperty ("A5_v2", 0.0), juce::sendNotificationSync);
    directionButton.selectButton (juce::jlimit (0, 1, (int) tree.getProperty ("A5_v1", 0)));
    freeSpeedKnob.setValueAndClearModulation (tree.getProperty ("A5_k0", 0.3f));
    syncSpeedKnob.setValueAndClearModulation (tree.getProperty ("A5_l0", 8.0f));
    widthKnob.setValueAndClearModulation (tree.getProperty ("A5_m0", 0.5f));
}

// Uses the same figures as the fallbacks in applyTreeValues(): synced speed 8, free speed 0.3,
// width 0.5 and the rest 0 or off. Keep the two in step when changing one.
void RotMotionPanel::resetToDefaults()
{
    directionButton.getValueSlider().setValue (0.0, juce::sendNotification);
    powerButton.setToggleState (false, juce::sendNotification);
    phaseKnob.setValue (0.0, juce::sendNotificationSync);
    syncSpeedKnob.setValueAndClearModulation (8.0f);
    freeSpeedKnob.setValueAndClearModulation (0.3f);
    widthKnob.setValueAndClearModulation (0.5f);
    syncButton.setToggleState (false, juce::sendNotification);
    // The hidden value is already 0 from the first line; this selects the button belonging to it.
    directionButton.selectButton (0);
    clockType.setSelectedIndex (0.0f);
}

void RotMotionPanel::connectModSlots()
{
    for (auto* knob : { &syncSpeedKnob, &freeSpeedKnob, &widthKnob })
        knob->connectSlotsToEditorValues();
}

void RotMotionPanel::updateVisibility()
{
    const auto on = powerButton.getToggleState();
    // The list needs its element type spelled out because the pointers are of different classes.
    // The speed boxes and the note value are left out, as they depend on sync too and are set by
    // updateSpeedKnobs().
    for (juce::Component* c : std::initializer_list<juce::Component*> { &directionButton, &widthKnob, &phaseKnob,
                                                                         &syncButton, &speedLabel, &widthLabel,
                                                                         &phaseLabel })
        c->setVisible (on);
    updateSpeedKnobs();
}

// With the power on, sync off shows the free box alone, and sync on shows the synced box and the
// note value. With the power off, none of the three shows.
void RotMotionPanel::updateSpeedKnobs()
{
    const auto on = powerButton.getToggleState(), synced = syncButton.getToggleState();
    freeSpeedKnob.setVisible (on && ! synced);
    syncSpeedKnob.setVisible (on && synced);
    clockType.setVisible (on && synced);
}

void RotMotionPanel::valueChanged (juce::Value& value)
{
    // JUCE may pass a temporary Value, so the sources are compared and not the addresses. Sync
    // only swaps the speed boxes; the other registered source is the power, which affects the
    // whole panel.
    if (value.refersToSameSourceAs (syncButton.getToggleStateValue()))
        updateSpeedKnobs();
    else
        updateVisibility();
}

void RotMotionPanel::handleCommandMessage (int commandId)
{
    // The note value changed: the synced speed's text carries it.
    if (commandId == ClockTypeButton2::clockChangedCommand)
        syncSpeedKnob.knob.repaint();
}

void RotMotionPanel::parentHierarchyChanged() { updateVisibility(); }

// Places the rows from the top down to the phase, then the speed and width blocks against the
// bottom edge. Sizes are cut to whole pixels and limited to the space left, within a 1 px border.
void RotMotionPanel::resized()
{
    const auto W = getWidth() < 3 ? 0 : getWidth() - 2;
    const auto H = getHeight() < 3 ? 0 : getHeight() - 2;

    // The title row is 14% of the height and sets the scale for the gaps and the phase row. For a
    // panel of 202 x 302, r is 42, the power button takes 38 px, the direction 88, and the title
    // keeps the 72 between them.
    const auto r = juce::jmin (H, (int) (0.14f * (float) H));
    const auto i = magnitude (-0.1f * (float) r);
    const auto pw = juce::jmin (W, (int) (0.91f * (float) r));
    powerButton.setBounds (1 + i, 1 + i, juce::jmax (0, pw - 2 * i), juce::jmax (0, r - 2 * i));
    const auto g = juce::jmin (W - pw, 2);
    const auto dw = juce::jmin (W - pw - g, (int) (2.1f * (float) r));
    title.setBounds (pw + g + 1, 1, (W - pw - g) - dw, r);
    directionButton.setBounds (pw + g + 1 + (W - pw - g) - dw, 1, dw, r);

    auto rest = H - r;
    // Each call takes a fifth of a row out of rest and returns it, so the order of the calls
    // matters. With r at 42 a gap is 8 px, or whatever is left if that is less.
    const auto gap = [&rest, r] {
        const auto step = juce::jmin (rest, (int) (0.2f * (float) r));
        rest -= step;
        return step;
    };
    const auto gapA = gap();
    const auto gapB = gap();
    const auto y2 = 1 + r + gapA + gapB;
    const auto phaseRow = juce::jmin (rest, r);
    const auto ph = phaseRow - 1 < 1 ? 0 : phaseRow - 1;
    const auto lw = juce::jmin (W, (int) (0.48f * (float) W));
    const auto e = juce::jmin (W - lw, 2);
    phaseLabel.setBounds (1, y2, lw, ph);
    phaseKnob.setBounds (lw + e + 1, y2, W - lw - e, ph);

    rest -= phaseRow;
    // The result is not needed: the call only shrinks rest, so that the blocks below stay clear of
    // the phase row.
    gap();
    const auto K = juce::jmin (rest, (int) (0.95f * (float) rest));
    const auto yK = 1 + H - K;

    // N is the height of the speed block and P that of its label line. In the example K is 182, N
    // is 84 and P is 37.
    const auto N = juce::jmin (K, (int) (0.465f * (float) K));
    const auto P = juce::jmin (N, (int) (0.45f * (float) N));
    const auto sw = juce::jmin (W, (int) (0.65f * (float) W));
    speedLabel.setBounds (1, yK, W - sw, P);
    const auto m = juce::jmin (sw, (int) (0.1f * (float) sw));
    const auto a = sw - m;
    const auto b = juce::jmin (a, (int) (0.71f * (float) a));
    const auto q = magnitude (-0.15f * (float) P);
    const auto rowX = m + W - sw + 1;
    syncButton.setBounds (rowX, yK + q, a - b, juce::jmax (0, P - 2 * q));
    const auto c = juce::jmin (b, (int) (0.12f * (float) b));
    clockType.setBounds (rowX + (a - b) + c, yK + q, b - c, juce::jmax (0, P - 2 * q));
    const auto t = juce::jmin (N - P, (int) (0.2f * (float) P));
    // Both speed boxes get the same place, since updateSpeedKnobs() never shows them together.
    for (auto* knob : { &freeSpeedKnob, &syncSpeedKnob })
        knob->setBounds (1, yK + P + t, W, N - P - t);

    // The width block is as high as the speed block if there is room and ends at the bottom of the
    // area. In the example it starts at 217, leaving 14 px below the speed boxes, which end at
    // 203.
    const auto V = juce::jmin (N, K - N);
    const auto yw = yK + K - V;
    const auto lh = juce::jmin (V, (int) (0.45f * (float) V));
    widthLabel.setBounds (1, yw, juce::jmin (W, (int) (0.5f * (float) W)), lh);
    const auto u = juce::jmin (V - lh, (int) (0.2f * (float) lh));
    widthKnob.setBounds (1, yw + lh + u, W, V - lh - u);
}
