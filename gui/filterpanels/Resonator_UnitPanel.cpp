/*
 * Shows one resonator unit as a numbered header with a power button above four value boxes, each
 * with its modulation slots. bindToModel() must come first, since it fixes unitIndex, from which
 * the ids, defaults and pitch display follow. The pitch box and power button are attached to host
 * parameters, while the other three boxes are bound to the state tree. loadFromTree() and
 * resetToDefaults() then push values through the controls with notification, so the bindings and
 * the power button's callback see them. The power state and the panel's own enablement together
 * decide whether the boxes respond.
 */
#include "gui/filterpanels/Resonator_UnitPanel.h"

#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "model/PropertyBinder.h"
#include "gui/widgets/FollowingAttachment.h"

#include <cmath>

namespace
{
    namespace Style = ComponentStyleProperties;

    const char* const noteNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    const juce::StringArray boxLabels { "Note", "Fine", "Pan", "Gain" };

    const char* const boxTooltips[] = { "Sets the root pitch", "Sets the fine", "Controls the pan position",
                                        "Sets the gain level" };
    constexpr const char* intervalTooltip = "Adjusts the pitch relative to the root pitch";

    // Truncated, as juce::Rectangle takes integer amounts.
    int part (int length, double fraction) { return (int) ((double) length * fraction); }
} // namespace

//==============================================================================
namespace ResonatorUnitTexts
{
    juce::String noteName (double value)
    {
        // 36 gives 36 / 12 - 1 = 2 and remainder 0, so C2; 61 gives C#4. Fractions are cut off,
        // and the double remainder keeps the name index within 0 to 11 even for a negative value.
        const auto note = (int) value;
        const auto octave = note / 12 - 1;
        return juce::String (noteNames[((note % 12) + 12) % 12]) + juce::String (octave);
    }

    juce::String semitones (double value)
    {
        // 24 means no shift: 31 is 7 semitones up and gets a plus sign, while 17 gives -7 with the
        // sign from the number itself. Fractions round down, so 23.5 reads as -1.
        return juce::String (value > 24.0 ? "+" : "") + juce::String (std::floor (value - 24.0)) + "st";
    }

    juce::String cents (double value)
    {
        // The range 0 to 1 covers -50 to +50 cents, so 0.75 is +25. The cast to float matters:
        // 0.57 comes out a hair under 7 in double, and without the cast floor would show 6.
        return juce::String (value > 0.5 ? "+" : "") + juce::String (std::floor ((float) ((value - 0.5) * 100.0)))
               + " ct";
    }

    juce::String pan (double value)
    {
        if (value == 0.5)
            return "C";
        // 0.75 gives 150 - 100 = 50 on the right, and 0 gives 100 on the left. The sign is dropped
        // before rounding down, so both sides round towards the centre.
        return juce::String (value > 0.5 ? "R: " : "L: ") + juce::String (std::floor (std::abs (value * 200.0 - 100.0)));
    }

    juce::String decibels (double value)
    {
        // Counted in tenths of a decibel from -120 to +120: 0.75 gives 60 tenths, so +6 dB.
        // Rounding down happens on the tenths, before they are scaled.
        const auto tenths = std::floor (value * 240.0 - 120.0);
        return juce::String (value > 0.5 ? "+" : "") + juce::String (tenths * (double) 0.1f) + " dB";
    }
} // namespace ResonatorUnitTexts

//==============================================================================
Resonator_UnitBoxPanel::Resonator_UnitBoxPanel() : boxColour (theme->getColour (7))
{
    addAndMakeVisible (label);
    // A placeholder; Resonator_UnitPanel sets the real caption for each box.
    label.setText ("Text", juce::dontSendNotification);
    label.setLookAndFeel (&labelLook.get());
    label.setJustificationType (juce::Justification::centredLeft);
    label.setEditable (false, false, false);
    label.setColour (juce::Label::backgroundColourId, theme->getColour (7));
    label.setColour (juce::Label::textColourId, juce::Colour (0xffc0c0c0));
    Style::setColour (label, "bgcolor", boxColour);
    label.getProperties().set ("fontsize", 0.97);
    label.getProperties().set ("fontface", "Medium");

    addAndMakeVisible (modSlots);
    modSlots.setFontSize (0.85f);
    modSlots.setColours (theme->getColour (13), boxColour);

    addAndMakeVisible (value);
    value.setName ({});
    value.setLookAndFeel (&numboxLook.get());
    value.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    value.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    value.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    auto& props = value.getProperties();
    props.set ("barflag", 1);
    props.set ("dispbipolar", 1);
    props.set ("maxval", 1.0);
    props.set ("outline", 1);
    props.set ("fontsize", 0.7);
    value.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff262626));
    value.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffcccccc));
    value.setColour (juce::Slider::thumbColourId, juce::Colour (0x50a0a0a0));
    value.setColour (juce::Slider::trackColourId, juce::Colour (0xff707070));
    value.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff606060));
    value.setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0xff909090));
    value.setColour (juce::Slider::textBoxBackgroundColourId, theme->getColour (7));
}

Resonator_UnitBoxPanel::~Resonator_UnitBoxPanel()
{
    // The attachment is released while the slider it refers to still exists, and both controls
    // drop their looks before those can be destroyed.
    attachment.reset();
    label.setLookAndFeel (nullptr);
    value.setLookAndFeel (nullptr);
}

void Resonator_UnitBoxPanel::attachToParameter (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree tree,
                                                PropertyBinder& binder, const juce::String& prefix)
{
    // The prefix names the whole box: with A6_b the main value is A6_b0, and the modulation slots
    // derive their own ids from the bare prefix.
    value.setParameterID (prefix + "0");
    // The old attachment is released before the new one is made, so a second bind never leaves two
    // driving the slider.
    attachment.reset();
    attachment = std::make_unique<FollowingSliderAttachment> (parameters, prefix + "0", value);
    modSlots.bindToTree (tree, binder, prefix);
}

void Resonator_UnitBoxPanel::bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix,
                                         float defaultValue, juce::NormalisableRange<double> range)
{
    // The tree counterpart of attachToParameter(), for values held in the state tree. It uses the
    // same id scheme but must be given the default and range.
    binder.bindSlider (tree, prefix + "0", defaultValue, range, value);
    modSlots.bindToTree (tree, binder, prefix);
}

void Resonator_UnitBoxPanel::setValueAndClearModulation (double newValue)
{
    // Sent synchronously, so the new value has reached its listeners before the modulation is
    // cleared.
    value.setValue (newValue, juce::sendNotificationSync);
    modSlots.clearModulation();
}

void Resonator_UnitBoxPanel::connectModSlots()
{
    for (auto& slot : modSlots.slots)
        slot.connectToEditorValues();
}

void Resonator_UnitBoxPanel::resized()
{
    const auto w = juce::jmax (0, getWidth() - 2);
    const auto h = juce::jmax (0, getHeight() - 2);
    // At 202 x 102 the slots take 48 pixels on the right. The left column is 152 less a gap of 9,
    // so 143 wide; the caption is 34 high and the value starts at y = 42, after a gap of 7, with
    // the remaining 59.
    const auto m = juce::jmin (w, part (w, 0.24));
    modSlots.setBounds (w - m + 1, 1, m, h);

    const auto q = (w - m) - juce::jmin (w - m, part (m, 0.2));
    const auto a = juce::jmin (h, part (h, 0.34));
    label.setBounds (1, 1, q, a);
    const auto c = juce::jmin (h - a, part (a, 0.22));
    value.setBounds (1, a + c + 1, q, h - a - c);
}

//==============================================================================
Resonator_UnitPanel::Resonator_UnitPanel() : unitColour (theme->getColour (7))
{
    addAndMakeVisible (numberLabel);
    numberLabel.setText ("1", juce::dontSendNotification);
    numberLabel.setLookAndFeel (&labelLook.get());
    numberLabel.setJustificationType (juce::Justification::centredLeft);
    numberLabel.setEditable (false, false, false);
    numberLabel.setColour (juce::Label::backgroundColourId, theme->getColour (7));
    numberLabel.setColour (juce::Label::textColourId, juce::Colour (0xff999999));
    Style::setColour (numberLabel, "bgcolor", unitColour);
    numberLabel.getProperties().set ("fontsize", 0.95);
    numberLabel.getProperties().set ("fontface", "Medium");

    addAndMakeVisible (powerButton);
    powerButton.setButtonText ("ON");
    powerButton.setLookAndFeel (&buttonLook.get());
    powerButton.setClickingTogglesState (true);
    Style::setColour (powerButton, "bgcolor", unitColour);
    Style::setColour (powerButton, "outlinecolor", unitColour.brighter (0.2f));
    powerButton.getProperties().set ("fontsize", 0.85);
    powerButton.setTooltip ("Resonator unit on/off");
    powerButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
    powerButton.setColour (juce::TextButton::buttonColourId, unitColour.brighter (0.15f));
    powerButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff909090));
    powerButton.setColour (juce::TextButton::textColourOnId, unitColour);
    // Runs for a click and also when setToggleState() changes the state with notification, so
    // loading and resetting need no separate refresh of the boxes or the button text.
    powerButton.onClick = [this] {
        updateBoxEnablement();
        showPowerText();
    };

    for (int b = 0; b < numBoxes; ++b)
    {
        auto& box = boxes[(size_t) b];
        addAndMakeVisible (box);
        box.label.setText (boxLabels[b], juce::dontSendNotification);
        // The pitch box gets its tooltip in bindToModel(), where it is known whether this unit
        // holds the root note or an interval.
        if (b != pitchBox)
            box.value.setTooltip (boxTooltips[b]);
    }
}

Resonator_UnitPanel::~Resonator_UnitPanel()
{
    powerAttachment.reset();
    numberLabel.setLookAndFeel (nullptr);
    powerButton.setLookAndFeel (nullptr);
}

juce::String Resonator_UnitPanel::boxPrefix (int index, int box)
{
    // Each unit takes four letters in a row from b on: unit 0 has b to e, unit 1 has f to i, and
    // box 3 of unit 2 is b + 11, which is m. Stored states are read by these ids, so the order of
    // units and boxes must not change.
    return "A6_" + juce::String::charToString ((juce::juce_wchar) ('b' + 4 * index + box));
}

juce::String Resonator_UnitPanel::powerParameterId (int index) { return "A6_a" + juce::String (index); }

// The first unit holds a note number, where 36 reads as C2. The others hold an interval, where 24
// is no shift from the root.
double Resonator_UnitPanel::defaultPitch (int index) { return index == 0 ? 36.0 : 24.0; }

double Resonator_UnitPanel::defaultPan (int index)
{
    // The units fan out from the centre: 0, then half left, half right, full left and full right.
    constexpr double pans[] = { 0.5, 0.25, 0.75, 0.0, 1.0 };
    return pans[juce::jlimit (0, numUnits - 1, index)];
}

double Resonator_UnitPanel::missingPanOnLoad (int index)
{
    // Stored states have always read a missing pan this way, mirrored
    // against a fresh unit's spread; kept so older states load as they did.
    constexpr double pans[] = { 0.5, 0.75, 0.25, 1.0, 0.0 };
    return pans[juce::jlimit (0, numUnits - 1, index)];
}

void Resonator_UnitPanel::bindToModel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree tree,
                                       PropertyBinder& binder, int index)
{
    // Set before anything is bound, because the ids and defaults below are built from it. The
    // limit keeps it valid for the pan tables.
    unitIndex = juce::jlimit (0, numUnits - 1, index);
    numberLabel.setText (juce::String (unitIndex + 1), juce::dontSendNotification);

    powerAttachment.reset();
    powerAttachment =
        std::make_unique<FollowingButtonAttachment> (parameters, powerParameterId (unitIndex), powerButton);
    // The attachment may have set the button from the parameter, so the text is refreshed after
    // it.
    showPowerText();

    auto& pitch = boxes[pitchBox];
    pitch.label.setText (unitIndex == 0 ? "Note" : "Pitch", juce::dontSendNotification);
    pitch.value.setTooltip (unitIndex == 0 ? boxTooltips[pitchBox] : intervalTooltip);
    pitch.attachToParameter (parameters, tree, binder, boxPrefix (unitIndex, pitchBox));
    // After the attachment, which installs the parameter's own text.
    if (unitIndex == 0)
    {
        pitch.value.textFromValueFunction = [] (double v) { return ResonatorUnitTexts::noteName (v); };
    }
    else
    {
        pitch.value.getProperties().set ("biflag", 1.0);
        pitch.value.textFromValueFunction = [] (double v) { return ResonatorUnitTexts::semitones (v); };
    }

    auto& fine = boxes[fineBox];
    fine.bindToTree (tree, binder, boxPrefix (unitIndex, fineBox), 0.5f, { 0.0, 1.0 });
    fine.value.getProperties().set ("biflag", 1.0);
    fine.value.textFromValueFunction = [] (double v) { return ResonatorUnitTexts::cents (v); };

    auto& pan = boxes[panBox];
    pan.bindToTree (tree, binder, boxPrefix (unitIndex, panBox), (float) defaultPan (unitIndex), { 0.0, 1.0 });
    pan.value.centreSnapOn = true;
    // The window from 0.47 to 0.53 surrounds 0.5, the one value that the pan text shows as C.
    pan.value.centreValue = 0.5;
    pan.value.snapLow = 0.47;
    pan.value.snapHigh = 0.53;
    pan.value.getProperties().set ("biflag", 1.0);
    pan.value.textFromValueFunction = [] (double v) { return ResonatorUnitTexts::pan (v); };

    auto& gain = boxes[gainBox];
    gain.bindToTree (tree, binder, boxPrefix (unitIndex, gainBox), 0.5f, { 0.0, 1.0 });
    gain.value.getProperties().set ("biflag", 1.0);
    gain.value.textFromValueFunction = [] (double v) { return ResonatorUnitTexts::decibels (v); };

    // Binding may have written texts before the functions above were in place, so each box is
    // formatted again.
    for (auto& box : boxes)
        box.value.updateText();

    updateBoxEnablement();
}

void Resonator_UnitPanel::loadFromTree (const juce::ValueTree& tree)
{
    const auto number = [&tree] (const juce::String& id, double fallback) {
        return (double) tree.getProperty (id, fallback);
    };

    // A tree without the power value loads as on.
    powerButton.setToggleState (number (powerParameterId (unitIndex), 1.0) > 0.5, juce::sendNotificationSync);

    // Listed in box order: pitch, fine, pan, gain. Pan takes its load fallback here, whereas
    // resetToDefaults() uses defaultPan(), so for unit 1 a missing pan loads as 0.75 but a reset
    // gives 0.25.
    const double missing[] = { defaultPitch (unitIndex), 0.5, missingPanOnLoad (unitIndex), 0.5 };
    for (int b = 0; b < numBoxes; ++b)
        boxes[(size_t) b].setValueAndClearModulation (number (boxPrefix (unitIndex, b) + "0", missing[b]));
}

void Resonator_UnitPanel::resetToDefaults()
{
    const double defaults[] = { defaultPitch (unitIndex), 0.5, defaultPan (unitIndex), 0.5 };
    for (int b = 0; b < numBoxes; ++b)
        boxes[(size_t) b].setValueAndClearModulation (defaults[b]);

    powerButton.setToggleState (true, juce::sendNotificationSync);
}

void Resonator_UnitPanel::updateBoxEnablement()
{
    // The power button is left out, since it must still respond in order to switch the unit back
    // on. Disabling the boxes does not call this panel's enablementChanged(), so there is no loop.
    const auto enabled = powerButton.getToggleState() && isEnabled();
    for (auto& box : boxes)
        box.setEnabled (enabled);
}

void Resonator_UnitPanel::showPowerText()
{
    powerButton.setButtonText (powerButton.getToggleState() ? "ON" : "OFF");
}

void Resonator_UnitPanel::connectModSlots()
{
    for (auto& box : boxes)
        box.connectModSlots();
}

void Resonator_UnitPanel::enablementChanged() { updateBoxEnablement(); }

void Resonator_UnitPanel::resized()
{
    const auto W = getWidth(), H = getHeight();

    // At 102 x 402 the margin v is 3 and the inset e is 7, so the content starts at y0 = 10 with
    // 389 pixels left, 35 of them for the header. The margin is at least one pixel even on a very
    // small panel.
    const auto v = juce::jmax (1, part (H, 0.009));
    auto d = juce::jmax (0, H - 2 * v);
    const auto e = juce::jmin (d, part (d, 0.018));
    const auto y0 = v + e;
    d -= e;
    const auto b = juce::jmax (0, W - 2);

    const auto o = juce::jmin (d, part (d, 0.09));

    auto l = b - juce::jmin (b, part (b, 0.85));
    l -= juce::jmin (l, part (l, 0.2));
    numberLabel.setBounds (1, y0, l, o);

    // The button takes the right 85 percent of the header, less a gap of half the number's width
    // on its left and a tenth of the rest on its right. In the same example it starts at x = 23
    // and is 70 wide.
    const auto R = juce::jmin (b, part (b, 0.85));
    const auto g = juce::jmin (R, part (l, 0.5));
    const auto k = part (o, 0.05);
    const auto width = juce::jmax (0, (R - g) - juce::jmin (R - g, part (R - g, 0.1)) - 2 * k);
    powerButton.setBounds (1 + (b - R) + g + k, y0 + k, width, juce::jmax (0, o - 2 * k));

    // The 351 pixels left below the header give boxes of 73 with gaps of 13. Truncation leaves 20
    // over, and half of that goes on top, so the boxes start at 58, 144, 230 and 316.
    const auto F = juce::jmin (d - o, part (o, 0.09));
    const auto r = d - o - F;
    const auto G = part (r, 0.21);
    const auto s = part (r, 0.038);
    const auto firstY = y0 + o + F + (int) ((double) (r - 4 * G - 3 * s) * 0.5);
    for (int j = 0; j < numBoxes; ++j)
        boxes[(size_t) j].setBounds (1, firstY + j * (G + s), b, G);
}
