/*
 * Builds, wires and lays out a resonator page: an input-filter column at the left, a row of units
 * over a step sequence in the middle, and the Decay, Color and Gain knobs at the right. The
 * constructor styles the controls, then bindControls ties them to the host parameters and the
 * filter tree. Later, loadFromTree and resetToDefaults push a whole set of values into the same
 * controls. The input filter's power button decides whether its type selector and Freq knob are
 * enabled; the button's listener, a delayed start-up pass and the reset all lead to that one
 * update.
 */
#include "gui/filterpanels/Filter_ResonatorPanel.h"

#include "gui/filterpanels/FilterPageStyle.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "model/PropertyBinder.h"

#include <cmath>

namespace
{
    namespace Style = ComponentStyleProperties;

    // Read with the same index as knobDefaults and the knobs array, so the three must keep one
    // order. A prefix plus "0" names the knob's value in a preset, as in "A6_w0".
    const char* const knobPrefixes[] = { "A6_w", "A6_x", "A6_y", "A6_z" };
    constexpr double knobDefaults[] = { 1.0, 0.5, 0.8, 0.5 };

    // The cast drops the fraction, so sizes round down: part (205, 0.12) is 24.6 and gives 24.
    int part (int length, double fraction) { return (int) ((double) length * fraction); }

    // A missing property, or one that reads as NaN or infinity, gives the fallback. Finite numbers
    // come through unchanged, whatever their range.
    double numberIn (const juce::ValueTree& tree, const juce::Identifier& id, double fallback)
    {
        const auto v = (double) tree.getProperty (id, fallback);
        return std::isfinite (v) ? v : fallback;
    }
} // namespace

Filter_ResonatorPanel::Filter_ResonatorPanel (juce::AudioProcessorValueTreeState& parameters,
                                              juce::ValueTree filterMainTree, PropertyBinder& binder,
                                              FilterEngineData& filterData)
    : sequence (filterData), filterTree (filterMainTree)
{
    // JUCE paints children in the order they were added, so the background and its outline go in
    // before the units that sit on them.
    for (auto& path : unitArea)
        addAndMakeVisible (path);
    unitArea[0].setFill (theme->getColour (7));
    unitArea[1].setFill (juce::Colour (0xff000000));

    for (auto& unit : units)
        addAndMakeVisible (unit);
    addAndMakeVisible (typeSelector);
    addAndMakeVisible (sequence);

    addAndMakeVisible (inputLabel);
    inputLabel.setText ("Input Filter", juce::dontSendNotification);
    inputLabel.setLookAndFeel (&labelLook.get());
    inputLabel.setJustificationType (juce::Justification::centred);
    inputLabel.setEditable (false, false, false);
    inputLabel.setColour (juce::Label::backgroundColourId, theme->getColour (7));
    inputLabel.setColour (juce::Label::textColourId, juce::Colour (0xff999999));
    Style::setColour (inputLabel, "bgcolor", theme->getColour (5));
    inputLabel.getProperties().set ("fontsize", 0.75);
    inputLabel.getProperties().set ("fontface", "Medium");

    addAndMakeVisible (inputPowerButton);
    styleResonatorPowerButton (inputPowerButton, powerLook.get(), theme->getColour (5), "Input filter On/Off");

    setUpKnob (knobs[freqKnob], "Freq", 1.4, "Sets the cutoff frequency");
    setUpKnob (knobs[decayKnob], "Decay", 1.25, "Sets the decay time of resonators");
    setUpKnob (knobs[colorKnob], "Color", 1.25, "Controls the sound color (brighter/darker)");
    setUpKnob (knobs[gainKnob], "Gain", 1.25, "Sets the gain level");
    knobs[gainKnob].setCentreSnap (0.5, 0.01); // 0 dB

    bindControls (parameters, binder);
}

Filter_ResonatorPanel::~Filter_ResonatorPanel()
{
    // The panel registered itself on the button's Value in bindControls. The looks are detached as
    // well, because a JUCE component must not keep pointing at a LookAndFeel that has been
    // destroyed.
    inputPowerButton.getToggleStateValue().removeListener (this);
    inputLabel.setLookAndFeel (nullptr);
    inputPowerButton.setLookAndFeel (nullptr);
    for (auto& knob : knobs)
        knob.knob.setLookAndFeel (nullptr);
}

void Filter_ResonatorPanel::setUpKnob (NqModulatableKnob& knob, const juce::String& name, double fontSize,
                                       const juce::String& tooltip)
{
    addAndMakeVisible (knob);
    knob.setKnobTooltip (tooltip);
    knob.knob.setName (name);
    FilterPageStyle::colourSectionKnob (knob, *theme);
    knob.slotSizeFraction = 0.25f;
    // Lays the knob out again now that the slot fraction has been set.
    knob.resized();

    auto& rotary = knob.knob;
    rotary.setLookAndFeel (&knobLook.get());
    rotary.setColour (juce::Slider::rotarySliderOutlineColourId, theme->getColour (3));
    rotary.setColour (juce::Slider::textBoxBackgroundColourId, theme->getColour (22));
    rotary.getProperties().set ("fontface", "Medium");
    rotary.getProperties().set ("fontsize", fontSize);
    // Holding Ctrl or Alt swaps between velocity-based and plain dragging; either key alone is
    // enough.
    rotary.setVelocityModeParameters (1.0, 1, theme->knobVelocityOffset, true,
                                      (juce::ModifierKeys::Flags) (juce::ModifierKeys::ctrlModifier
                                                                   | juce::ModifierKeys::altModifier));
}

void Filter_ResonatorPanel::bindControls (juce::AudioProcessorValueTreeState& parameters, PropertyBinder& binder)
{
    for (int i = 0; i < (int) units.size(); ++i)
        units[(size_t) i].bindToModel (parameters, filterTree, binder, i);

    sequence.bindToParameters (parameters);

    binder.bindButton (filterTree, "A6_v0", false, inputPowerButton, true);
    inputPowerButton.getToggleStateValue().addListener (this);

    typeSelector.bindToTree (filterTree, binder, "A6_v1");

    for (int i = 0; i < numKnobs; ++i)
        knobs[(size_t) i].attachToParameter (parameters, filterTree, binder, knobPrefixes[i]);

    // Adding a Value listener reports nothing by itself, so this pass brings the type selector and
    // Freq knob in line with the button's starting state.
    enablementUpdate.start (enablementDelayMs, [this] { updateInputFilterEnablement(); });
}

// Both the button and the panel itself must be on. The Decay, Color and Gain knobs are left alone,
// as they don't belong to the input filter.
void Filter_ResonatorPanel::updateInputFilterEnablement()
{
    const auto enabled = inputPowerButton.getToggleState() && isEnabled();
    typeSelector.setEnabled (enabled);
    knobs[freqKnob].setEnabled (enabled);
}

void Filter_ResonatorPanel::valueChanged (juce::Value& value)
{
    // JUCE hands listeners a Value that may be another object on the same source, so the sources
    // are compared, not the addresses.
    if (value.refersToSameSourceAs (inputPowerButton.getToggleStateValue()))
        updateInputFilterEnablement();
}

// Properties the preset lacks fall back to defaults, so an older setting does not linger in those
// controls. The step sequence is not touched here, unlike in resetToDefaults.
void Filter_ResonatorPanel::loadFromTree (const juce::ValueTree& resoTree)
{
    for (auto& unit : units)
        unit.loadFromTree (resoTree);

    inputPowerButton.setToggleState (numberIn (resoTree, "A6_v0", 0.0) > 0.5, juce::sendNotificationSync);
    // Limits the index to 0 to 2: a stored 5 selects 2, and a missing entry selects 0.
    typeSelector.setSelectedIndex ((float) juce::jlimit (0.0, 2.0, numberIn (resoTree, "A6_v1", 0.0)));

    for (int i = 0; i < numKnobs; ++i)
        knobs[(size_t) i].setValueAndClearModulation (
            (float) numberIn (resoTree, juce::String (knobPrefixes[i]) + "0", knobDefaults[i]));
}

void Filter_ResonatorPanel::resetToDefaults()
{
    for (auto& unit : units)
        unit.resetToDefaults();

    inputPowerButton.setToggleState (false, juce::dontSendNotification);
    typeSelector.setSelectedIndex (0.0f);

    for (int i = 0; i < numKnobs; ++i)
        knobs[(size_t) i].setValueAndClearModulation ((float) knobDefaults[i]);

    // The button was switched without notification and JUCE delivers Value changes asynchronously,
    // so the enablement is refreshed directly.
    updateInputFilterEnablement();
    sequence.resetToDefaults();
}

// The constructor does not call this, so whoever owns the panel has to.
void Filter_ResonatorPanel::connectModSlots()
{
    for (auto& knob : knobs)
        knob.connectSlotsToEditorValues();

    for (auto& unit : units)
        unit.connectModSlots();
}

// Each removeFrom call shrinks the rectangle it is called on, so later fractions apply to what is
// left and the order of the steps matters.
void Filter_ResonatorPanel::resized()
{
    const auto W = getWidth(), H = getHeight();
    auto area = getLocalBounds();

    // The input-filter column.
    auto col = area.removeFromLeft (part (W, 0.12));
    col = col.reduced (0, part (H, 0.05));
    col.removeFromLeft (part (col.getWidth(), 0.06));
    col.removeFromRight (part (col.getWidth(), 0.07));

    // For a panel 500 high the column is 450: the power row takes 39, the label row 49 and the gap
    // below it 4. Of the remaining 358, the type area gets 186 and the Freq knob 172.
    auto powerRow = col.removeFromTop (part (col.getHeight(), 0.087));
    inputPowerButton.setBounds (powerRow.reduced (part (col.getWidth(), 0.12), 1));

    auto labelRow = col.removeFromTop (part (col.getHeight(), 0.12));
    labelRow.removeFromTop (part (labelRow.getHeight(), 0.2));
    const auto label = labelRow.reduced (part (col.getWidth(), 0.05), 0).reduced (1, 0);
    inputLabel.setBounds (label);
    col.removeFromTop (part (label.getHeight(), 0.1));

    const auto typeArea = col.removeFromTop (part (col.getHeight(), 0.52));
    const auto t = typeArea.reduced (0, part (typeArea.getHeight(), 0.13));
    typeSelector.setBounds (t.reduced (part (col.getWidth(), 0.1), part (t.getHeight(), 0.04)));
    knobs[freqKnob].setBounds (col.reduced (part (col.getWidth(), 0.12), part (t.getHeight(), 0.16)));

    // The knob column.
    auto r = area.removeFromRight (part (area.getWidth(), 0.13));
    r.removeFromRight (part (r.getWidth(), 0.02));
    r = r.reduced (part (r.getWidth(), 0.08), part (H, 0.01));
    r = r.reduced (part (r.getWidth(), 0.03), part (r.getHeight(), 0.01));
    // Three cells of 0.31 and two gaps of 0.025 fill 0.98 of the height, and the rest is split
    // above and below. At height 400, cells are 124, gaps 10, and the first starts 4 down. y stays
    // a double so rounding does not add up.
    const auto c = (double) r.getHeight() * 0.31;
    const auto g = (double) r.getHeight() * 0.025;
    auto y = (double) r.getY() + ((double) r.getHeight() - 3.0 * c - 2.0 * g) * 0.5;
    for (auto index : { decayKnob, colorKnob, gainKnob })
    {
        const auto inset = c * 0.055;
        knobs[(size_t) index].setBounds (r.getX(), (int) (y + inset), r.getWidth(), (int) (c - 2.0 * inset));
        y += c + g;
    }

    // The middle: units over the step sequence.
    auto m = area.toFloat().reduced ((float) juce::jlimit (1, 12, part (area.getWidth(), 0.01)),
                                     (float) juce::jlimit (1, 10, part (H, 0.006)));
    // The sequence strip must be cut off before the background is drawn from m. With m 400 high
    // the strip is 66, its top 6.6 being the gap.
    auto s = m.removeFromBottom (m.getHeight() * 0.165f);
    s.removeFromTop (s.getHeight() * 0.1f);
    sequence.setBounds (s.toNearestInt());

    juce::Path background;
    background.addRoundedRectangle (m, 4.0f);
    unitArea[0].setPath (background);
    juce::Path outline;
    // Turns the outline into a shape of its own, since unitArea[1] is coloured through its fill.
    juce::PathStrokeType (0.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (outline, background);
    unitArea[1].setPath (outline);

    const auto H1 = juce::jmax (0, H - 2 * part (H, 0.01));
    auto u = m.toNearestInt().reduced (juce::jmax (2, part (H1, 0.038)), juce::jmax (2, part (H1, 0.02)));
    u.removeFromTop (part (u.getHeight(), 0.03));
    const auto w = part (u.getWidth(), 0.168);
    const auto gap = part (u.getWidth(), 0.028);
    // Centres a row of exactly five units; another count would need this sum changed. At width
    // 800, w is 134 and gap 22, so the row takes 758 and starts 21 in.
    const auto x = u.getX() + (int) ((double) (u.getWidth() - 5 * w - 4 * gap) * 0.5);
    for (int i = 0; i < (int) units.size(); ++i)
        units[(size_t) i].setBounds (x + i * (w + gap), u.getY(), w, u.getHeight());
}
