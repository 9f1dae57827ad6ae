/*
 * Builds the state-variable filter page, feeds it values and lays it out by fractions of its own
 * size. The constructor styles the six knobs, then ties each to the parameter whose letter follows
 * its index. After that, values come from a preset tree, from the defaults, or from a point that
 * writes Cutoff and Reso together. Captions, tooltips, defaults and parameter letters all rely on
 * the KnobIndex order, so they must change together.
 */
#include "gui/filterpanels/Filter_SvfPanel.h"

#include "gui/filterpanels/FilterPageStyle.h"
#include "model/FilterEngineData.h"
#include "model/PropertyBinder.h"

#include <cmath>

namespace
{
    const char* const knobCaptions[] = { "Cutoff", "Reso", "Morph", "Drive", "Offset", "Smooth" };
    const char* const knobTooltips[] = { "Sets the cutoff frequency",
                                         "Sets the resonance level",
                                         "Morphs the filter type between LP-BP-HP",
                                         "Sets the drive amount",
                                         "Controls the frequency offset of left and right",
                                         "Sets the smoothness of the cutoff changes" };

    // A knob value from a preset: finite and within 0..1, else the default.
    float knobValue (const juce::ValueTree& tree, const juce::Identifier& property, float defaultValue)
    {
        const auto v = (float) (double) tree.getProperty (property, defaultValue);
        // The finite test has to come before jlimit, since comparisons with NaN are false and
        // jlimit would pass it through. 1.7 becomes 1.0, while infinity gives the default.
        return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : defaultValue;
    }

    int truncated (float v) { return (int) v; }
} // namespace

Filter_SvfPanel::Filter_SvfPanel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree filterMainTree,
                                  PropertyBinder& binder, FilterEngineData& filterData)
    : displayBackground (theme->getColour (5)), display (filterData), tree (std::move (filterMainTree))
{
    columnBackground.setFill (theme->getColour (4));
    columnOutline.setFill (theme->getColour (4).darker (0.6f));
    // Children added later are drawn on top, so the opaque background goes in before the curve
    // display that covers the same area.
    addAndMakeVisible (columnBackground);
    addAndMakeVisible (columnOutline);
    addAndMakeVisible (displayBackground);
    addAndMakeVisible (display);
    addAndMakeVisible (controlColumn);

    for (int i = 0; i < numKnobs; ++i)
        setUpKnob (knobs[(size_t) i], knobCaptions[i], 1.4);

    // setUpKnob gives each knob slotsBeside = 1, so this exception and the one for Smooth must
    // follow that loop.
    knobs[offsetKnob].slotsBeside = 0;
    // The offset's "0" is the middle of its 0..1 range: it rests there.
    knobs[offsetKnob].setCentreSnap (0.5, 0.01);
    knobs[smoothKnob].slotsBeside = 0;

    for (int i = 0; i < numKnobs; ++i)
        knobs[(size_t) i].setKnobTooltip (knobTooltips[i]);

    // Index 0 (Cutoff) gives the prefix A1_a and index 5 (Smooth) gives A1_f. applyTreeValues
    // builds the same prefix and adds a 0.
    for (int i = 0; i < numKnobs; ++i)
        knobs[(size_t) i].attachToParameter (parameters, tree, binder, "A1_" + juce::String::charToString ((juce::juce_wchar) ('a' + i)));

    controlColumn.bindToModel (parameters);
}

Filter_SvfPanel::~Filter_SvfPanel()
{
    // knobLook is shared and goes away with its last holder, which may be this page, so no slider
    // may still use it then.
    for (auto& knob : knobs)
        knob.knob.setLookAndFeel (nullptr);
}

void Filter_SvfPanel::setUpKnob (NqModulatableKnob& knob, const juce::String& caption, double labelFontSize)
{
    addAndMakeVisible (knob);
    knob.knob.setName (caption);

    FilterPageStyle::colourSectionKnob (knob, *theme);
    knob.slotSizeFraction = 0.25f;
    knob.resized();
    knob.slotsBeside = 1;

    auto& slider = knob.knob;
    slider.setLookAndFeel (&knobLook.get());
    slider.setColour (juce::Slider::rotarySliderOutlineColourId, theme->getColour (3));
    slider.setColour (juce::Slider::textBoxBackgroundColourId, theme->getColour (22));
    slider.getProperties().set ("fontface", "Medium");
    slider.getProperties().set ("fontsize", labelFontSize);
    // Tunes the velocity drag without switching it on; holding ctrl or alt swaps the drag mode.
    // The cast is needed because combining two flags yields an int.
    slider.setVelocityModeParameters (1.0, 1, theme->knobVelocityOffset, true,
                                      (juce::ModifierKeys::Flags) (juce::ModifierKeys::ctrlModifier
                                                                   | juce::ModifierKeys::altModifier));
}

void Filter_SvfPanel::applyTreeValues (const juce::ValueTree& svfTree)
{
    controlColumn.applyTreeValues (svfTree);

    for (int i = 0; i < numKnobs; ++i)
    {
        const auto property = "A1_" + juce::String::charToString ((juce::juce_wchar) ('a' + i)) + "0";
        knobs[(size_t) i].setValueAndClearModulation (knobValue (svfTree, property, knobDefaults[(size_t) i]));
    }
}

void Filter_SvfPanel::resetToDefaults()
{
    for (int i = 0; i < numKnobs; ++i)
        knobs[(size_t) i].setValueAndClearModulation (knobDefaults[(size_t) i]);

    controlColumn.resetToDefaults();
}

void Filter_SvfPanel::connectModSlots()
{
    for (auto& knob : knobs)
        knob.connectSlotsToEditorValues();
}

void Filter_SvfPanel::refreshDisplay() { display.requestCurveUpdate(); }

void Filter_SvfPanel::setCutoffAndResonance (float cutoff, float resonance)
{
    // Slider::setValue changes the value at once, but sendNotification delivers the listener calls
    // later on the message thread, so both knobs already hold the new point when listeners hear of
    // it.
    knobs[cutoffKnob].knob.setValue (cutoff, juce::sendNotification);
    knobs[resoKnob].knob.setValue (resonance, juce::sendNotification);
}

void Filter_SvfPanel::enablementChanged()
{
    const auto enabled = isEnabled();
    display.setEnabled (enabled);
    controlColumn.setEnabled (enabled);
    for (auto& knob : knobs)
        knob.setEnabled (enabled);
}

// Splits the page into a left column, a middle with the display over four knobs, and a right
// column of two knobs. The middle width is the remainder after truncating the others, so the three
// add up to iw, and the jmin and jmax guards keep sizes from going negative on a tiny page. At 850
// by 402, iw is 834, cw 112, rw 81 and dw 641.
void Filter_SvfPanel::resized()
{
    const auto width = getWidth(), height = getHeight();
    const auto scaled = [] (int v, float f) { return truncated ((float) v * f); };

    const auto mx = juce::jlimit (1, 12, scaled (width, 0.01f));
    const auto iw = juce::jmax (0, width - 2 * mx);
    const auto ih = height < 3 ? 0 : height - 2;

    const auto cw = juce::jmin (iw, scaled (iw, 0.135f));
    const auto rw = juce::jmin (iw - cw, scaled (cw, 0.73f));
    const auto dw = iw - cw - rw;
    const auto x0 = mx + cw;

    const auto kh = juce::jmin (ih, scaled (ih, 0.25f));
    const auto dh = ih - kh;

    const auto gx = juce::jlimit (1, 10, scaled (dw, 0.02f));
    const auto gy = juce::jlimit (1, 10, scaled (dh, 0.035f));
    const auto uw = juce::jmax (0, dw - 2 * gx);
    const juce::Rectangle<int> displayArea (x0 + gx + gy, 1 + gy, juce::jmax (0, uw - 2 * gy), juce::jmax (0, dh - 2 * gy));
    displayBackground.setBounds (displayArea);
    displayBackground.rebuildGrid();
    display.setBounds (displayArea);

    const auto t = juce::jmin (kh, juce::jlimit (1, 8, scaled (kh, 0.02f)));
    const auto k = juce::jlimit (1, 12, scaled (kh - t, 0.06f));
    const auto kw = scaled (uw, 0.2f);
    const auto g = scaled (uw, 0.03f);
    // Centres four knobs and three gaps in uw. With uw 621, kw is 124 and g 18, which leaves 71,
    // so the row starts 35 pixels in.
    const auto kx = x0 + gx + scaled (uw - 3 * g - 4 * kw, 0.5f);
    const auto ky = 1 + dh + t + k;
    const auto ch = juce::jmax (0, kh - t - 2 * k);
    for (int i = 0; i < 4; ++i)
        knobs[(size_t) i].setBounds (kx + i * (kw + g), ky, kw, ch);

    // Takes the knob row's height off, then centres two equal knobs, Smooth above Offset: with ih
    // 400 and ch 88, rh is 312, r 123, s 24 and ry 22.
    const auto rh = ih - juce::jmin (ih, ch);
    const auto r = scaled (rh, 0.395f);
    const auto s = scaled (rh, 0.08f);
    const auto ry = 1 + scaled (rh - 2 * r - s, 0.5f);
    knobs[smoothKnob].setBounds (x0 + dw, ry, rw, r);
    knobs[offsetKnob].setBounds (x0 + dw, ry + r + s, rw, r);

    const auto m = juce::jlimit (1, 14, scaled (ih, 0.03f));
    const auto ch2 = juce::jmax (0, ih - 2 * m);
    juce::Path column;
    column.addRoundedRectangle ((float) mx, (float) (m + 1), (float) cw, (float) ch2, 4.0f);
    columnBackground.setPath (column);
    juce::Path outline;
    juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt).createStrokedPath (outline, column);
    columnOutline.setPath (outline);

    const auto c = scaled (cw, 0.06f);
    controlColumn.setBounds (mx + c, m + 1 + c, juce::jmax (0, cw - 2 * c), juce::jmax (0, ch2 - 2 * c));
}
