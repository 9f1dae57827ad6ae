/*
 * Runs the controls of one crossover band: five modulatable knobs attached to host parameters and
 * three switches bound to tree properties. The constructor only styles them; bindToModel() fixes
 * the band, from which the property and parameter names are built. It has to come before
 * applyTreeValues(), which uses the stored band index to find its values. Loading and resetting
 * share one table of defaults.
 */
#include "gui/filterpanels/XoverBandUnitPanel.h"
#include "gui/filterpanels/FilterPageStyle.h"
#include "gui/filterpanels/FilterPageTexts.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "model/PropertyBinder.h"

namespace
{
    namespace Style = ComponentStyleProperties;

    const char* const bandNames[] = { "LOW", "MID", "HIGH" };
    // The knob tables run in parallel: one index gives a knob's name, tooltip, default and letter
    // in knobPrefix(). The knob enumerators must keep the same order, as resized() places the
    // knobs by them.
    const char* const knobNames[] = { "Drive", "Pan", "Level", "Haas", "Mix" };
    const char* const knobTooltips[] = { "Sets the drive amount", "Controls the pan position",
                                         "Controls the output level", "Puts a small delay to left/right signal",
                                         "Adjusts the mix balance" };
    const float knobDefaults[] = { 0.0f, 0.5f, 0.5f, 0.5f, 1.0f };
    const char* const buttonTexts[] = { "M", "S", "B" };
    const char* const buttonTooltips[] = { "Mute", "Solo", "Bypass" };
    // Indexed by band, unlike the two button tables above, which are indexed by button.
    const char* const switchPrefixes[] = { "A4_r", "A4_s", "A4_t" };
}

juce::String XoverBandUnitPanel::knobPrefix (int band, int knob)
{
    // Each band takes five letters in a row: a to e, f to j, k to o. Band 1 with knob 2 gives 'a'
    // + 7, so "A4_h". Neither argument is limited here; a sixth knob would run into the next
    // band's letters.
    return "A4_" + juce::String::charToString ((juce::juce_wchar) ('a' + 5 * band + knob));
}

juce::Identifier XoverBandUnitPanel::switchProperty (int band, int button)
{
    // The letter stands for the band and the digit for the button: band 2 with button 1 gives
    // "A4_t1". Only the band is limited.
    return juce::String (switchPrefixes[juce::jlimit (0, 2, band)]) + juce::String (button);
}

float XoverBandUnitPanel::defaultValue (int knob) { return knobDefaults[juce::jlimit (0, numKnobs - 1, knob)]; }

XoverBandUnitPanel::XoverBandUnitPanel()
{
    // The first band's name stands in until bindToModel() sets the right one.
    FilterPageStyle::setUpCaption (*this, nameLabel, labelLook.get(),
                                   { bandNames[0], juce::Justification::centred, theme->getColour (4),
                                     theme->getColour (3), 0.72, "Medium" });

    for (int i = 0; i < numKnobs; ++i)
    {
        auto& k = knobs[(size_t) i];
        addAndMakeVisible (k);
        k.knob.setName (knobNames[i]);
        FilterPageStyle::colourSectionKnob (k, *theme);
        k.slotSizeFraction = 0.26f;
        k.knob.setLookAndFeel (&knobLook.get());
        k.knob.setColour (juce::Slider::rotarySliderOutlineColourId, theme->getColour (3));
        k.knob.setColour (juce::Slider::textBoxBackgroundColourId, theme->getColour (22));
        k.knob.getProperties().set ("fontface", "Medium");
        k.knob.getProperties().set ("fontsize", 1.4);
        // This sets the figures for velocity dragging without switching it on; holding Ctrl, Alt
        // or Command swaps the drag mode.
        k.knob.setVelocityModeParameters (1.0, 1, theme->knobVelocityOffset, true,
                                          juce::ModifierKeys::ctrlAltCommandModifiers);
        k.setKnobTooltip (knobTooltips[i]);
        // These three knobs rest at 0.5, so they snap to the centre. Drive and mix have their
        // defaults at the ends, 0 and 1.
        if (i == pan || i == level || i == haas)
            k.setCentreSnap (0.5, 0.01);
    }

    for (int i = 0; i < 3; ++i)
    {
        auto& b = buttons[(size_t) i];
        addAndMakeVisible (b);
        b.setLookAndFeel (&buttonLook.get());
        b.setClickingTogglesState (true);
        b.getProperties().set ("fontsize", 0.85);
        b.getProperties().set ("cornerfactor", 2.0);
        Style::setColour (b, "bgcolor", theme->getColour (5));
        Style::setColour (b, "outlinecolor", theme->getColour (7));
        b.setColour (juce::TextButton::buttonOnColourId, theme->getColour (3).brighter (0.1f));
        b.setColour (juce::TextButton::buttonColourId, theme->getColour (5).darker (0.2f));
        b.setColour (juce::TextButton::textColourOffId, theme->getColour (3).darker (0.2f));
        b.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff121212));
        b.setButtonText (buttonTexts[i]);
        b.setTooltip (buttonTooltips[i]);
    }
}

XoverBandUnitPanel::~XoverBandUnitPanel()
{
    // The controls drop their looks while both still exist, before the members are destroyed.
    nameLabel.setLookAndFeel (nullptr);
    for (auto& k : knobs)
        k.knob.setLookAndFeel (nullptr);
    for (auto& b : buttons)
        b.setLookAndFeel (nullptr);
}

void XoverBandUnitPanel::bindToModel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree tree,
                                      PropertyBinder& binder, int band)
{
    bandIndex = juce::jlimit (0, 2, band);
    nameLabel.setText (bandNames[bandIndex], juce::dontSendNotification);

    for (int i = 0; i < numKnobs; ++i)
    {
        auto& k = knobs[(size_t) i];
        k.attachToParameter (parameters, tree, binder, knobPrefix (bandIndex, i));
        k.knob.textFromValueFunction = [] (double v) { return FilterPageTexts::percent (v); };
        // The text function is set after attaching, so text made by then did not use it; this
        // renews it as a percentage.
        k.knob.updateText();
    }

    for (int i = 0; i < 3; ++i)
        binder.bindButton (tree, switchProperty (bandIndex, i), false, buttons[(size_t) i], true);
}

void XoverBandUnitPanel::applyTreeValues (const juce::ValueTree& xoverTree)
{
    // The knob's own value is stored under its prefix plus "0", such as "A4_a0". A missing one
    // gets its default, so an empty tree gives the same knob values as resetToDefaults().
    for (int i = 0; i < numKnobs; ++i)
        knobs[(size_t) i].setValueAndClearModulation (
            (float) xoverTree.getProperty (knobPrefix (bandIndex, i) + "0", knobDefaults[i]));

    for (int i = 0; i < 3; ++i)
        buttons[(size_t) i].setToggleState ((double) xoverTree.getProperty (switchProperty (bandIndex, i), 0) > 0.5,
                                            juce::sendNotification);
}

void XoverBandUnitPanel::resetToDefaults()
{
    for (int i = 0; i < numKnobs; ++i)
        knobs[(size_t) i].setValueAndClearModulation (knobDefaults[i]);
    for (auto& b : buttons)
        b.setToggleState (false, juce::sendNotification);
}

void XoverBandUnitPanel::connectModSlots()
{
    for (auto& k : knobs)
        k.connectSlotsToEditorValues();
}

// Lays out three columns: pan over haas, the name, drive and switches in the middle, level over
// mix.
void XoverBandUnitPanel::resized()
{
    const auto width = getWidth(), height = getHeight();
    const auto IH = height < 3 ? 0 : height - 2;
    const auto t = juce::jmin (IH, (int) ((float) IH * 0.02f));
    const auto y0 = t + 1;
    const auto r = IH - t;

    // The side margin is 3% of the width but at least 1 px.
    auto f = (int) ((float) width * 0.03f);
    if (f < 2)
        f = 1;
    const auto IW = juce::jmax (0, width - 2 * f);

    const auto cw = juce::jmin (IW, (int) ((float) IW * 0.29f));
    const auto cr = juce::jmin (IW - cw, cw);
    // The middle column takes what rounding leaves. At a width of 210, f is 6, IW is 198, the
    // outer columns get 57 each and the middle 84.
    const auto cc = IW - cw - cr;
    const auto s = (int) ((float) cc * 0.06f);
    const auto cx = f + cw + s;
    const auto wc = juce::jmax (0, cc - 2 * s);

    // Each outer knob takes 46.5% of the height, the lower one set against the bottom, so the rest
    // becomes the gap between them: with r at 138, two knobs of 64 leave 10 px.
    const auto kh = juce::jmin (r, (int) ((float) r * 0.465f));
    const auto k2 = juce::jmin (r - kh, kh);
    const auto k3 = juce::jmin (r, k2);
    const auto k4 = juce::jmin (r - k3, k3);
    const auto xr = f + cw + cc;
    knobs[pan].setBounds (f, y0, cw, kh);
    knobs[haas].setBounds (f, y0 + r - k2, cw, k2);
    knobs[level].setBounds (xr, y0, cr, k3);
    knobs[mix].setBounds (xr, y0 + r - k4, cr, k4);

    const auto lh = juce::jmin (IH, (int) ((float) IH * 0.15f));
    const auto a = (int) ((float) wc * 0.1f);
    nameLabel.setBounds (cx + a, 1, juce::jmax (0, wc - 2 * a), lh);

    const auto u = IH - lh;
    const auto v = (int) ((float) u * 0.1f);
    const auto G = juce::jmax (0, u - 2 * v);
    const auto H = juce::jmin (G, lh);
    const auto dy = (int) ((float) (G - H) * 0.05f);
    // Drive fills the space between the name and the switch row, whose height H is taken off here.
    knobs[drive].setBounds (cx + a, lh + v + dy + 1, juce::jmax (0, wc - 2 * a), juce::jmax (0, G - 2 * dy - H));

    const auto n = juce::jmin (H, (int) ((float) H * 0.15f));
    const auto by = lh + 1 + u - v - H + n;
    const auto o = (int) ((float) wc * 0.08f);
    const auto P = juce::jmax (0, wc - 2 * o);
    const auto bw = juce::jmin (P, (int) ((float) P * 0.3f));
    buttons[0].setBounds (cx + o, by, bw, H - n);
    // The middle switch is centred on the column and the outer two sit at its inner edges, so the
    // gaps absorb the rounding.
    buttons[1].setBounds (cx + wc / 2 - bw / 2, by, bw, H - n);
    const auto lastWidth = juce::jmin (P - bw, bw);
    buttons[2].setBounds (cx + o + P - lastWidth, by, lastWidth, H - n);
}
