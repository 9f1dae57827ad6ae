/*
 * Lets the user set a clock speed either as a note division or as a free rate in Hz. The sync
 * button decides which of two knobs is shown. Its toggle state and the clock type both report to
 * valueChanged, which switches visibility and schedules a repaint of the division text. bindToTree
 * connects the controls to their properties and calls valueChanged itself to set the first state.
 */
#include "gui/widgets/RateCtrlPanel.h"

#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "model/PropertyBinder.h"

#include <cmath>

namespace
{
    const juce::StringArray& noteDivisionNames()
    {
        // The position in this list is the value the sync knob stores, 0 to 13, so reordering the
        // names would change the meaning of stored settings.
        static const juce::StringArray names { "128/1", "64/1", "32/1", "16/1", "8/1", "4/1", "2/1",
                                               "1/1",   "1/2",  "1/4",  "1/8",  "1/16", "1/32", "1/64" };
        return names;
    }
}

RateCtrlPanel::RateCtrlPanel (juce::Colour accent) : divisionNames (noteDivisionNames())
{
    addAndMakeVisible (clockType);

    addAndMakeVisible (syncButton);
    syncButton.setButtonText ("sync");
    syncButton.setLookAndFeel (&syncLook.get());
    syncButton.setClickingTogglesState (true);
    syncButton.setTooltip ("BPM synced speed");
    syncButton.getProperties().set ("svgname", "sync");
    ComponentStyleProperties::setColour (syncButton, "outlinecolor", theme->buttonLight.darker (0.4f));
    syncButton.getProperties().set ("reducefactor", 0.1);
    syncButton.setColour (juce::TextButton::buttonOnColourId, theme->buttonLight);
    syncButton.setColour (juce::TextButton::buttonColourId, theme->buttonGrey);
    syncButton.setColour (juce::TextButton::textColourOffId, theme->buttonText);
    syncButton.setColour (juce::TextButton::textColourOnId, theme->buttonTextOn);
    syncButton.getToggleStateValue().addListener (this);

    setUpRateKnob (syncRateKnob, "SyncRate", accent);
    setUpRateKnob (freeRateKnob, "FreeRate", accent);
}

RateCtrlPanel::~RateCtrlPanel()
{
    stopTimer (repaintTimer);
    clockTypeValue.removeListener (this);
    syncButton.getToggleStateValue().removeListener (this);
    syncButton.setLookAndFeel (nullptr);
}

void RateCtrlPanel::setUpRateKnob (NqModulatableKnob& rateKnob, const juce::String& name, juce::Colour accent)
{
    addAndMakeVisible (rateKnob);
    rateKnob.setName (name);
    auto& slider = rateKnob.knob;
    slider.setName (name);

    rateKnob.setBackgroundColour (theme->controlGrey);
    slider.setColour (juce::Slider::textBoxTextColourId, theme->valueText);
    slider.setColour (juce::Slider::thumbColourId, accent.brighter (0.5f).withAlpha (0.1f));
    rateKnob.setSubKnobColour (theme->numboxBackground);
    rateKnob.slotSizeFraction = 0.25f;

    slider.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    slider.setColour (juce::Slider::textBoxBackgroundColourId, theme->numboxTextBoxBackground);
    slider.getProperties().set ("fontface", "Medium");
    slider.getProperties().set ("fontsize", 0.69);

    // The knob's constructor has already passed its default offset to the slider, so the new one
    // is both recorded here and handed over again below.
    rateKnob.velocityOffset = theme->knobVelocityOffset;
    slider.setVelocityModeParameters (1.0, 1, theme->knobVelocityOffset, true,
                                      static_cast<juce::ModifierKeys::Flags> (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier));

    rateKnob.setKnobTooltip ("Sets the clock speed");
    rateKnob.numberBoxLayout = true;
    // Has to be in place before bindToTree, which binds just the active slots.
    rateKnob.slotCount = 2;
    rateKnob.slotsBeside = 0;
    slider.setLookAndFeel (&rateKnob.numboxLook.get());
}

void RateCtrlPanel::bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix,
                                bool syncOn, int division, float maxRateHz, float freeRate, SyncedSlots syncedSlots)
{
    syncDefault = syncOn;
    divisionDefault = division;
    freeRateDefault = freeRate;

    binder.bindButton (tree, prefix + "h0", syncOn, syncButton, true);
    clockType.bindToTree (tree, binder, prefix + "i0");

    // Detached while the value is pointed at another source, so that the switch does not run
    // valueChanged halfway through the binding.
    clockTypeValue.removeListener (this);
    clockTypeValue.referTo (clockType.getValueSlider().getValueObject());
    clockTypeValue.addListener (this);

    // The value is kept under "j0" after the prefix. The slots use "j1" to "j4" when they are its
    // own; otherwise they use "k1" to "k4", the same properties as the free rate knob's slots, so
    // both knobs share one modulation setup.
    syncRateKnob.bindToTree (tree, binder, prefix + "j", (float) division, { 0.0, 13.0, 1.0, 1.0 },
                             prefix + (syncedSlots == SyncedSlots::own ? "j" : "k"));
    syncRateKnob.knob.textFromValueFunction = [this] (double v) { return divisionText (v, clockType.getSelectedIndex()); };

    freeRateKnob.bindToTree (tree, binder, prefix + "k", freeRate, { 0.0, 1.0, 0.0, 1.0 }, {});
    const auto maximum = (double) maxRateHz;
    freeRateKnob.knob.textFromValueFunction = [maximum] (double x) { return hertzText (x, maximum); };

    valueChanged (clockTypeValue);
}

juce::String RateCtrlPanel::divisionText (double value, int clockIndex)
{
    // The value is truncated and clamped before the lookup, so 9 gives "1/4", and clock index 1
    // makes it "1/4T".
    auto text = noteDivisionNames()[juce::jlimit (0, numDivisions - 1, (int) value)];
    if (clockIndex == 1)
        text << "T";
    else if (clockIndex == 2)
        text << "D";
    return text;
}

juce::String RateCtrlPanel::hertzText (double x, double maxRateHz)
{
    // Works in hundredths of a hertz along the curve (300^x - 1) / 299, which gives fine control
    // at low rates. It runs from 0.01 Hz at x = 0 towards maxRateHz at x = 1. With a maximum of
    // 20, x = 0.5 gives about 1.1 Hz.
    const auto m = maxRateHz * 100.0;
    const auto hz = std::floor ((m - 1.0) * (std::exp (x * std::log (300.0)) - 1.0) / 299.0 + 1.0) * 0.01;
    auto text = juce::String (hz);
    while (text.length() < 5)
        text << " ";
    return text + "Hz";
}

void RateCtrlPanel::valueChanged (juce::Value&)
{
    const auto sync = syncButton.getToggleState();
    syncRateKnob.setVisible (sync);
    clockType.setVisible (sync);
    freeRateKnob.setVisible (! sync);

    // The division text depends on the clock type, but a new clock type leaves the knob's own
    // value unchanged, so the knob needs a repaint from here. A further change restarts the delay.
    if (sync)
        startTimer (repaintTimer, repaintDelayMs);
}

void RateCtrlPanel::timerCallback (int timerId)
{
    if (timerId != repaintTimer)
        return;

    stopTimer (repaintTimer);
    syncRateKnob.knob.repaint();
}

void RateCtrlPanel::resized()
{
    const auto w = juce::jmax (0, getWidth() - 2);
    const auto h = juce::jmax (0, getHeight() - 2);

    // At 102 by 102 the inner area is 100 square: the button is 25 by 25, the clock type starts at
    // x = 31 and is 70 wide, and the knobs start at y = 37 and are 64 high. Both knobs share these
    // bounds because just one is visible at a time.
    const auto top = juce::jmin (h, (int) (0.25f * (float) h));
    const auto b = juce::jmin (w, top);
    syncButton.setBounds (1, 1, b, top);

    const auto g = juce::jmin (w - b, (int) (0.2f * (float) b));
    clockType.setBounds (b + g + 1, 1, w - b - g, top);

    const auto r = h - top;
    const auto l = juce::jmin (r, (int) (0.15f * (float) r));
    syncRateKnob.setBounds (1, top + l + 1, w, r - l);
    freeRateKnob.setBounds (1, top + l + 1, w, r - l);
}
