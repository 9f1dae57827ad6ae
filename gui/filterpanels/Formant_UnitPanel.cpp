/*
 * Builds one vowel unit of the formant page and ties its widgets to parameters and tree properties
 * whose names are derived from the unit number. The constructor styles the widgets and leaves the
 * morph widgets hidden. bindToModel then fixes the unit number, on which applyTreeValues and
 * resetToDefaults both depend for their names or defaults. Every change of the Morph button's
 * state, whether from a click, a loaded tree or a reset, comes back through valueChanged to
 * updateMorphMode, which swaps the single vowel box for the morph widgets. resized places both
 * sets in the same region, so the swap only changes visibility.
 */
#include "gui/filterpanels/Formant_UnitPanel.h"
#include "gui/filterpanels/FilterPageStyle.h"
#include "gui/filterpanels/FilterPageTexts.h"
#include "model/PropertyBinder.h"
#include "gui/widgets/FollowingAttachment.h"

#include <cmath>

namespace
{
    juce::String letterPrefix (char first, int unit)
    {
        // The unit is added to the row's first letter, so 'e' with unit 2 gives "A5_g". Units
        // outside 0 to 3 are clamped, which keeps the rows a-d, e-h and q-t apart from each other
        // and from the "A5_p" and "A5_u" names used in bindToModel.
        return "A5_" + juce::String::charToString ((juce::juce_wchar) (first + juce::jlimit (0, 3, unit)));
    }

    // The cast drops the fraction before the sign is removed, so -14.7 gives 14, not 15.
    int magnitude (float v) { return std::abs ((int) v); }

    constexpr float pi = juce::MathConstants<float>::pi;
}

juce::String Formant_UnitPanel::vowelPrefix (int unit) { return letterPrefix ('a', unit); }
juce::String Formant_UnitPanel::morphPrefix (int unit) { return letterPrefix ('e', unit); }
juce::String Formant_UnitPanel::morphVowelPrefix (int unit) { return letterPrefix ('q', unit); }

Formant_UnitPanel::Formant_UnitPanel()
{
    const auto velocityOffset = theme->knobVelocityOffset;

    FilterPageStyle::setUpCaption (*this, title, labelLook.get(),
                                   { "Vowel", juce::Justification::centredLeft, theme->getColour (37),
                                     juce::Colour (0xffd0d0d0), 0.95, "Medium" });

    addAndMakeVisible (morphButton);
    morphButton.setButtonText ("Morph");
    morphButton.setTooltip ("Activate the vowel morph mode");
    morphButton.setLookAndFeel (&buttonLook.get());
    morphButton.setClickingTogglesState (true);
    morphButton.getProperties().set ("fontsize", 0.87);
    morphButton.getProperties().set ("outlinecolor", "ff808080");
    morphButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffd0d0d0));
    morphButton.setColour (juce::TextButton::buttonColourId, theme->getColour (37));
    morphButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffa5a5a5));
    morphButton.setColour (juce::TextButton::textColourOnId, theme->getColour (18));

    addAndMakeVisible (vowelKnob);
    vowelKnob.numberBoxLayout = true;
    vowelKnob.knob.setName ("Vowel");
    vowelKnob.knob.setLookAndFeel (&vowelKnob.numboxLook.get());
    vowelKnob.setBackgroundColour (theme->getColour (5));
    vowelKnob.knob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffeeeeee));
    vowelKnob.label.setColour (juce::Label::textColourId, juce::Colour (0xffeeeeee));
    vowelKnob.knob.setColour (juce::Slider::thumbColourId, theme->getColour (35).brighter (0.5f).withAlpha (0.1f));
    vowelKnob.setSubKnobColour (theme->getColour (13));
    vowelKnob.setFontSize (1.6f);
    vowelKnob.slotsBeside = 1;
    vowelKnob.slotSizeFraction = 0.91f;
    vowelKnob.knob.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    vowelKnob.knob.getProperties().set ("fontface", "Medium");
    vowelKnob.knob.getProperties().set ("fontsize", 0.65);
    vowelKnob.knob.getProperties().set ("outline", true);
    vowelKnob.knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff777777));
    vowelKnob.knob.setColour (juce::Slider::textBoxBackgroundColourId, theme->getColour (5));
    // The last two arguments let the user hold Ctrl, Alt or Command to swap between normal and
    // velocity-based dragging.
    vowelKnob.knob.setVelocityModeParameters (1.0, 1, velocityOffset, true,
                                              juce::ModifierKeys::ctrlAltCommandModifiers);
    vowelKnob.setKnobTooltip ("Sets the vowel");

    addAndMakeVisible (voiceRow);
    voiceRow.applyStyle();
    voiceRow.setButtonColours (theme->getColour (5).darker (0.2f));

    // These boxes are added without being made visible, because the unit starts with morph off.
    // Their range of 0 to 4 in whole steps allows five vowels, shown by name once bindToModel has
    // set the text function.
    for (auto& box : morphVowels)
    {
        addChildComponent (box);
        box.setLookAndFeel (&numboxLook.get());
        box.setRange (0.0, 4.0, 1.0);
        box.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        box.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        box.setRotaryParameters (1.25f * pi, 2.75f * pi, true);
        box.setVelocityModeParameters (1.0, 1, velocityOffset, true, juce::ModifierKeys::ctrlAltCommandModifiers);
        box.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        box.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000));
        box.setColour (juce::Slider::thumbColourId, theme->getColour (34).brighter (0.5f));
        box.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffdddddd));
        box.setColour (juce::Slider::backgroundColourId, theme->getColour (5));
        box.setColour (juce::Slider::textBoxBackgroundColourId, theme->getColour (5).darker (0.1f));
        box.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff707070));
        box.getProperties().set ("outline", true);
        box.getProperties().set ("fontsize", 0.81);
        box.setTooltip ("Sets the vowel");
    }

    addChildComponent (morphSlots);
    morphSlots.setColours (theme->getColour (13), theme->getColour (5));

    addChildComponent (morphSlider);
    morphSlider.setLookAndFeel (&sliderLook.get());
    morphSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    morphSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    morphSlider.setRotaryParameters (1.05f * pi, 2.95f * pi, true);
    morphSlider.setColour (juce::Slider::backgroundColourId, theme->getColour (5));
    morphSlider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff202020));
    morphSlider.setColour (juce::Slider::thumbColourId, juce::Colour (0xffd0d0d0));
    morphSlider.setVelocityModeParameters (1.0, 1, velocityOffset, true,
                                           juce::ModifierKeys::ctrlAltCommandModifiers);
    morphSlider.setTooltip ("Morphs the 3 vowels");

    // Listening to the toggle's Value rather than to clicks also catches state changes made by
    // code. JUCE delivers these callbacks asynchronously, so the visible widgets follow slightly
    // after the state.
    morphButton.getToggleStateValue().addListener (this);
}

Formant_UnitPanel::~Formant_UnitPanel()
{
    // The look-and-feel pointers are declared after the widgets and so are destroyed before them.
    // Each widget must let go of its look here, or it would still refer to one that may already be
    // gone.
    morphButton.getToggleStateValue().removeListener (this);
    morphAttachment.reset();
    title.setLookAndFeel (nullptr);
    morphButton.setLookAndFeel (nullptr);
    vowelKnob.knob.setLookAndFeel (nullptr);
    for (auto& box : morphVowels)
        box.setLookAndFeel (nullptr);
    morphSlider.setLookAndFeel (nullptr);
}

void Formant_UnitPanel::bindToModel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree tree,
                                     PropertyBinder& binder, int unit)
{
    // Stored before anything is bound, because every name below is built from it, as are the later
    // lookups in applyTreeValues.
    unitIndex = juce::jlimit (0, 3, unit);

    vowelKnob.attachToParameter (parameters, tree, binder, vowelPrefix (unitIndex));
    // Dropping the old attachment first matters when binding again: make_unique would otherwise
    // build the new one while the old one was still tied to the same slider.
    morphAttachment.reset();
    morphAttachment =
        std::make_unique<FollowingSliderAttachment> (parameters, morphPrefix (unitIndex) + "0", morphSlider);
    morphSlots.bindToTree (tree, binder, morphPrefix (unitIndex));

    for (int k = 0; k < 3; ++k)
    {
        auto& box = morphVowels[(size_t) k];
        // For unit 1 the three boxes use "A5_r0", "A5_r1" and "A5_r2", with defaults 0, 1 and 3.
        binder.bindSlider (tree, morphVowelPrefix (unitIndex) + juce::String (k), morphVowelDefaults[k],
                           { 0.0, 4.0, 1.0, 1.0 }, box);
        box.textFromValueFunction = [] (double v) { return FilterPageTexts::vowelName (v); };
    }
    vowelKnob.knob.textFromValueFunction = [] (double v) { return FilterPageTexts::vowelName (v); };

    voiceRow.bindToTree (tree, binder, "A5_u" + juce::String (unitIndex));
    binder.bindButton (tree, "A5_p" + juce::String (unitIndex), false, morphButton, true);
    // Called directly so that the right widgets show at once; the listener would act only later,
    // and not at all if binding left the toggle unchanged.
    updateMorphMode();
}

// Loads the unit from a tree, using the same defaults as resetToDefaults for properties that are
// absent. The vowel falls back to the unit number, so the four units start on four different
// vowels. Call it after bindToModel, or the names of unit 0 are read.
void Formant_UnitPanel::applyTreeValues (const juce::ValueTree& tree)
{
    vowelKnob.setValueAndClearModulation (tree.getProperty (vowelPrefix (unitIndex) + "0", (float) unitIndex));
    // The synchronous notification makes the slider's listeners run before this call returns, so
    // they see the loaded value straight away.
    morphSlider.setValue (tree.getProperty (morphPrefix (unitIndex) + "0", 0.0), juce::sendNotificationSync);
    morphSlots.clearModulation();
    for (int k = 0; k < 3; ++k)
        morphVowels[(size_t) k].setValue (
            tree.getProperty (morphVowelPrefix (unitIndex) + juce::String (k), morphVowelDefaults[k]),
            juce::sendNotificationSync);
    voiceRow.setSelectedIndex ((int) tree.getProperty ("A5_u" + juce::String (unitIndex), 0));
    // Reading the property as a number accepts a stored bool, integer or float alike; anything but
    // zero turns morph on. The switch of widgets follows through valueChanged.
    morphButton.setToggleState ((double) tree.getProperty ("A5_p" + juce::String (unitIndex), 0) != 0.0,
                                juce::sendNotification);
}

// Writes the defaults through the widgets with notifications on, so their listeners hear of the
// reset as they would of a user's change. The unit number serves as the default vowel here too.
void Formant_UnitPanel::resetToDefaults()
{
    for (int k = 0; k < 3; ++k)
        morphVowels[(size_t) k].setValue (morphVowelDefaults[k], juce::sendNotificationSync);
    vowelKnob.setValueAndClearModulation ((float) unitIndex);
    voiceRow.setSelectedIndex (0);
    morphButton.setToggleState (false, juce::sendNotification);
    morphSlider.setValue (0.0, juce::sendNotificationSync);
    morphSlots.clearModulation();
}

void Formant_UnitPanel::connectModSlots()
{
    vowelKnob.connectSlotsToEditorValues();
    for (auto& slot : morphSlots.slots)
        slot.connectToEditorValues();
}

// Changes visibility only. The title, Morph button and voice row stay visible in both modes.
void Formant_UnitPanel::updateMorphMode()
{
    const auto morphOn = morphButton.getToggleState();
    vowelKnob.setVisible (! morphOn);
    for (auto& box : morphVowels)
        box.setVisible (morphOn);
    morphSlots.setVisible (morphOn);
    morphSlider.setVisible (morphOn);
}

// Only the Morph button's Value is listened to, so the argument needs no check.
void Formant_UnitPanel::valueChanged (juce::Value&) { updateMorphMode(); }

// Works down from the top, taking each row as a share of the height still left and capping it at
// that remainder, so small sizes give empty rows rather than negative ones. The numbers below
// follow a panel of 212 by 122 pixels, which gives W = 210 and H = 120 inside a one-pixel border.
void Formant_UnitPanel::resized()
{
    const auto W = getWidth() < 3 ? 0 : getWidth() - 2;
    const auto H = getHeight() < 3 ? 0 : getHeight() - 2;

    // The top gap is 9 here and the header row 17. The gap is at least one pixel unless H is zero.
    auto t = (int) (0.08f * (float) H);
    if (t < 2)
        t = 1;
    t = juce::jmin (t, H);
    const auto hh = juce::jmin (H - t, (int) (0.16f * (float) (H - t)));
    const auto bw = juce::jmin (W, (int) (0.35f * (float) W));
    morphButton.setBounds (W - bw + 1, t + 1, bw, hh);
    // The button takes the right 73 pixels; the title gets the other 137 less one pixel of space
    // between them.
    title.setBounds (1, t + 1, (W - bw) - juce::jmin (W - bw, 1), hh);

    // With 94 left, the gap is 16, the vowel row starts at y1 = 43 and its height kr is 29.
    const auto r1 = H - t - hh;
    const auto gap1 = juce::jmin (r1, (int) (0.18f * (float) r1));
    const auto y1 = t + 1 + hh + gap1;
    const auto r2 = r1 - gap1;
    const auto kr = juce::jmin (r2, (int) (0.38f * (float) r2));

    // The vowel box is inset by 14 pixels at each side and 2 at top and bottom.
    const auto a = magnitude (-0.07f * (float) W);
    const auto b = magnitude (-0.1f * (float) kr);
    vowelKnob.setBounds (1 + a, y1 + b, juce::jmax (0, W - 2 * a), juce::jmax (0, kr - 2 * b));

    // The right 39 pixels are set aside for the modulation slots, leaving lw = 171 for the boxes
    // and the bar.
    const auto rs = juce::jmin (W, (int) (0.19f * (float) W));
    const auto lw = W - rs;
    const auto bx = (int) (0.21f * (float) lw);
    // The morph area is taller than the vowel row, 34 against 29, and borrows the difference from
    // the gap above the voice row. Its boxes are 17 high, and the bar takes the 13 pixels from y =
    // 64 down.
    const auto ah = juce::jmax (0, (int) (1.2f * (float) kr));
    const auto br = juce::jmin (ah, (int) (0.62f * (float) ah));
    const auto bb = br - juce::jmin (br, (int) (0.2f * (float) br));
    // The three boxes sit at the left, middle and right of lw, at x = 1, 69 and 137, each 35 wide.
    morphVowels[0].setBounds (1, y1, bx, bb);
    morphVowels[1].setBounds (lw / 2 - bx / 2 + 1, y1, bx, bb);
    morphVowels[2].setBounds (lw - bx + 1, y1, bx, bb);
    morphSlider.setBounds (1, y1 + br, lw, ah - br);
    const auto m = juce::jmin (rs, (int) (0.22f * (float) rs));
    // The slots start 8 pixels above the boxes, at 35, and end level with the bar at 77.
    const auto top = juce::jmin (y1 + ah, y1 - (int) (0.25f * (float) ah));
    morphSlots.setBounds (lw + m + 1, top, rs - m, y1 + ah - top);

    const auto r3 = r2 - kr;
    // This gap is measured from r1, not r3, so it matches the one above the vowel row, 16 pixels,
    // while there is room. The voice row then starts at 88 and is 24 high.
    const auto gap2 = juce::jmin (r3, (int) (0.18f * (float) r1));
    const auto r4 = r3 - gap2;
    const auto vr = juce::jmin (r4, (int) (0.73f * (float) r4));
    const auto v = magnitude (-0.02f * (float) vr);
    voiceRow.setBounds (1, y1 + kr + gap2 + v, juce::jmax (0, W), juce::jmax (0, vr - 2 * v));
}
