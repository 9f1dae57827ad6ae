/*
 * Builds the delay panels whose extra section is a header plate over a two-by-two grid of knobs. A
 * concrete constructor describes its four knobs as rows; setUpSection turns them into widgets and
 * control table entries, and resized places them by index, leaving the header to
 * layoutSectionHeader. The switched variant adds a section toggle and derives the enablement of
 * the listed section controls from it and the unit power. Changes of the toggle arrive through a
 * follower, changes of the unit power through powerExtras, and both end in
 * updateSectionEnablement.
 */
#include "gui/fxpanels/delays/FX_SectionDelayPanels.h"

#include "gui/filterpanels/FilterPageTexts.h"
#include "gui/fxpanels/FxUnitValueTexts.h"
#include "gui/fxpanels/DelayReverbLayout.h"
#include "gui/fxpanels/DelayReverbTexts.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"

namespace
{
    namespace Style = ComponentStyleProperties;
    using DelayReverbLayout::part;
    namespace T = DelayReverbTexts;

    const juce::Colour sectionCaptionColour (0xffb0b0b0);
} // namespace

FX_SectionDelayPanel::FX_SectionDelayPanel (int type, FxDataHandler& data)
    : FX_DelayPanelBase (type, data)
{
    // Added here, before a derived constructor adds its label, knobs and switches, so that the
    // plate is drawn behind them.
    addSectionPaths (divider, headerPlate);
}

FX_SectionDelayPanel::~FX_SectionDelayPanel() = default;

// Caption, knob and table entry i belong together. The order of the rows is also their place on
// screen: 0 and 1 form the upper row, 2 and 3 the lower one. The start value and the reset value
// are separate because a knob may differ in the two.
void FX_SectionDelayPanel::setUpSection (const juce::String& caption, float captionFontSize,
                                         const std::array<SectionKnob, 4>& knobRows)
{
    kit.setUpDelayLabel (sectionLabel, caption, theme->getColour (7), sectionCaptionColour, captionFontSize);

    for (size_t i = 0; i < knobRows.size(); ++i)
    {
        const auto& row = knobRows[i];
        kit.setUpDelayLabel (sectionCaptions[i], row.caption, theme->getColour (5), theme->getColour (15),
                             row.captionFontSize);
        kit.setUpModKnob (sectionKnobs[i], row.caption, 0.65f);
        // An empty tooltip leaves the knob with whatever the kit gave it.
        if (row.tooltip.isNotEmpty())
            sectionKnobs[i].setKnobTooltip (row.tooltip);

        controls.push_back (FxControls::modKnob (sectionKnobs[i], row.letter, row.caption, row.tooltip, row.bindDefault,
                                                 row.resetValue, row.text, row.bipolar)
                                .withRange (row.range)
                                .withCaptionLabel (sectionCaptions[i]));
    }
}

// Gives the button the shared icon look and general defaults. Callers that need another tooltip,
// look or colour set it after this call, since the values here would overwrite an earlier choice.
void FX_SectionDelayPanel::setUpSectionPowerButton (juce::TextButton& button, const juce::String& text)
{
    addAndMakeVisible (button);
    button.setLookAndFeel (&svgButtonLook.get());
    button.setButtonText (text);
    button.setClickingTogglesState (true);
    button.getProperties().set ("svgname", "power");
    button.getProperties().set ("scale", (double) 0.78f);
    button.setTooltip ("Unit on/off");
    button.setColour (juce::TextButton::buttonColourId, theme->getColour (7));
    button.setColour (juce::TextButton::buttonOnColourId, theme->getColour (7));
    button.setColour (juce::TextButton::textColourOffId, theme->getColour (7).brighter (0.2f));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffc0c0c0));
}

void FX_SectionDelayPanel::resized()
{
    layoutFrame();
    if (isMinimised())
        return;

    const auto section = layoutBaseAndDivider (divider);
    const auto xs = section.getX(), y = section.getY(), ws = section.getWidth(), h = section.getHeight();

    int v = 0;
    // topPlate fills v with the offset at which the knob grid begins, so this line must run before
    // v is read below.
    layoutSectionHeader (DelayReverbLayout::topPlate (section, 0.24f, 0.14f, headerPlate, v));

    // Two columns of two captioned knobs under the header.
    const auto yk = y + v, hk = h - v;
    const auto q = part (0.45f, ws), e = part (0.05f, ws);
    const auto c0 = xs + (int) (0.5 * (double) (ws - 2 * q - e));
    const int columns[] = { c0, c0 + q + e };

    // Each row takes 49.2% of the grid height and the second is anchored to the bottom, which
    // leaves the spare 1.6% as the gap: with a height of 250 the rows are about 123 high and the
    // lower one starts about 127 down. The minimum calls keep sizes from going negative when the
    // panel is very small.
    const auto r1 = juce::jmin (hk, part (0.492f, hk));
    const auto l1 = juce::jmin (r1, part (0.28f, r1));
    const auto r2 = juce::jmin (hk - r1, r1);
    const auto y2 = yk + hk - r2;
    const auto l2 = juce::jmin (r2, part (0.28f, r2));

    for (size_t i = 0; i < 2; ++i)
    {
        const auto cx = columns[i];
        // The upper caption gives up a tenth of its row, held between 1 and 8 pixels, as a gap
        // above the knob; a row about 30 high yields a caption of about 27. The inner minimum
        // keeps an empty row at zero.
        sectionCaptions[i].setBounds (cx, yk, q, l1 - juce::jmin (l1, juce::jlimit (1, 8, part (0.1f, l1))));
        sectionKnobs[i].setBounds (cx, yk + l1, q, r1 - l1);
        sectionCaptions[i + 2].setBounds (cx, y2, q, l2);
        sectionKnobs[i + 2].setBounds (cx, y2 + l2, q, r2 - l2);
    }
}

//==============================================================================
FX_SwitchedSectionDelayPanel::FX_SwitchedSectionDelayPanel (int type, FxDataHandler& data)
    : FX_SectionDelayPanel (type, data)
{
}

FX_SwitchedSectionDelayPanel::~FX_SwitchedSectionDelayPanel()
{
    // The callback captures this panel and reads its buttons, so it is detached before any member
    // is destroyed.
    sectionFollower.stop();
    sectionPowerButton.setLookAndFeel (nullptr);
}

void FX_SwitchedSectionDelayPanel::setUpSectionSwitch (const juce::String& tooltip)
{
    setUpSectionPowerButton (sectionPowerButton, "power");
    // Replaces the general unit tooltip that the helper has just set.
    sectionPowerButton.setTooltip (tooltip);
    controls.push_back (FxControls::toggle (sectionPowerButton, "t0", "power", tooltip, true, true));

    // The section switch itself stays out of this list: greyed together with the knobs, it could
    // not be used to turn the section on again. Derived panels may append further controls, as the
    // grain delay does with its A/B button.
    for (auto& caption : sectionCaptions)
        sectionControls.push_back (&caption);
    for (auto& knob : sectionKnobs)
        sectionControls.push_back (&knob);

    sectionFollower.follow (sectionPowerButton.getToggleStateValue(), [this] { updateSectionEnablement(); });
}

// Both toggles must be on; a section left on inside a unit that is off counts as inactive.
bool FX_SwitchedSectionDelayPanel::isSectionActive() const
{
    return powerButton.getToggleState() && sectionPowerButton.getToggleState();
}

void FX_SwitchedSectionDelayPanel::updateSectionEnablement()
{
    const auto active = isSectionActive();
    for (auto* c : sectionControls)
        c->setEnabled (active);
}

void FX_SwitchedSectionDelayPanel::powerExtras (bool on)
{
    FX_DelayPanelBase::powerExtras (on);
    // The caption and the switch depend on the unit power alone, so the switch can be reached
    // while the section is off. The listed controls are then worked out from both toggles, and
    // turning the unit on does not light a section that is switched off.
    sectionLabel.setEnabled (on);
    sectionPowerButton.setEnabled (on);
    updateSectionEnablement();
}

//==============================================================================
FX_GrnDLPnl::FX_GrnDLPnl (int type, FxDataHandler& data)
    : FX_SwitchedSectionDelayPanel (type, data)
{
    setUpDelayTitle ("GRAIN DLY", 0.76f);

    // Tune is held in whole semitones from -12 to 12 and starts at 0, while the other three are
    // normalised from 0 to 1. Fine is two-sided as well, so its neutral start is the midpoint 0.5.
    setUpSection ("Grain  \nShifter", 0.5f,
                  { {
                      { "p",
                        "Tune",
                        "Shifts the pitch of the delayed signal +/- 12st",
                        0.0f,
                        0.0,
                        FxValueTexts::semitoneText,
                        true,
                        { -12.0, 12.0, 1.0 },
                        0.92f },
                      { "q",
                        "Fine",
                        "Shifts the pitch of the delayed signal +/- 100cents",
                        0.5f,
                        0.5,
                        FxValueTexts::fineTuneText,
                        true,
                        { 0.0, 1.0 },
                        0.92f },
                      { "r",
                        "Length",
                        "Sets the grain length",
                        0.5f,
                        0.5,
                        FxValueTexts::grainSizeText,
                        false,
                        { 0.0, 1.0 },
                        0.85f },
                      { "s",
                        "Pitch Rnd",
                        "Adds a small randomness to the pitch shift",
                        0.0f,
                        0.0,
                        FxValueTexts::percentText,
                        false,
                        { 0.0, 1.0 },
                        0.85f },
                  } });

    setUpSectionSwitch ("Grain shifter on/off");

    const juce::String abTip ("A: Pitch shift will be applied to the output signal, B: Pitch shift will be applied "
                              "to the feedback signal");
    setUpSectionPowerButton (abButton, "AB");
    // Has to follow the helper, which installs the icon look and its own text colours.
    abButton.setLookAndFeel (&abButtonLook.get());
    abButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff909090));
    abButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff202020));
    abButton.setTooltip (abTip);
    controls.push_back (FxControls::toggle (abButton, "y0", "AB", abTip, false, false));
    // Greys the A/B choice together with the knobs when the section or the unit is off.
    sectionControls.push_back (&abButton);
}

FX_GrnDLPnl::~FX_GrnDLPnl()
{
    // The look's holder is declared after the button and is therefore destroyed first, so the
    // button must let go of the look here.
    abButton.setLookAndFeel (nullptr);
}

// Works inwards from both ends: the square switch on the left, the A/B button on the right, the
// caption in what remains. For an inner area of 200 by 40 the switch is about 32 wide, the gap 5
// and the A/B button 28. Half the button's width is kept clear beside it, leaving about 121, of
// which the caption skips the first 18% and gets about 99.
void FX_GrnDLPnl::layoutSectionHeader (juce::Rectangle<int> plate)
{
    const auto inner = DelayReverbLayout::insetByHeight (plate, 0.15f);
    const auto ix = inner.getX(), iy = inner.getY(), iw = inner.getWidth(), ih = inner.getHeight();

    const auto s = juce::jmin (iw, part (0.8f, ih));
    sectionPowerButton.setBounds (ix, iy + ih / 2 - s / 2, s, s);

    const auto r = iw - s;
    const auto k = juce::jmin (r, part (0.17f, s));
    const auto r2 = r - k;
    const auto b = juce::jmin (r2, part (0.17f, r2));
    abButton.setBounds (ix + iw - b, iy, b, ih);

    const auto r3 = r2 - b;
    const auto r4 = r3 - juce::jmin (r3, part (0.5f, b));
    const auto lx = ix + s + k;
    sectionLabel.setBounds (lx + part (0.18f, r4), iy, juce::jmax (0, r4 - part (0.18f, r4)), ih);
}

//==============================================================================
FX_ResoDLPnl::FX_ResoDLPnl (int type, FxDataHandler& data)
    : FX_SwitchedSectionDelayPanel (type, data)
{
    setUpDelayTitle ("RESO DLY", 0.75f);

    // Note runs over 73 whole steps, 0 to 72, and both starts and resets at the middle one, 36;
    // the remaining knobs are normalised.
    setUpSection (
        "Resonator", 0.68f,
        { {
            { "p", "Note", "Sets the pitch", 36.0f, 36.0, T::noteName, false, { 0.0, 72.0, 1.0 }, 0.92f },
            { "q", "Fine", "Sets the pitch fine", 0.5f, 0.5, FxValueTexts::fineTuneText, true, { 0.0, 1.0 }, 0.92f },
            { "r", "Decay", "Sets the decay time", 0.5f, 0.5, FilterPageTexts::percent, false, { 0.0, 1.0 }, 0.92f },
            { "s",
              "Color",
              "Controls the sound color",
              0.8f,
              0.8,
              FilterPageTexts::percent,
              false,
              { 0.0, 1.0 },
              0.92f },
        } });

    setUpSectionSwitch ("Resonator on/off");
}

FX_ResoDLPnl::~FX_ResoDLPnl() = default;

void FX_ResoDLPnl::layoutSectionHeader (juce::Rectangle<int> plate)
{
    const auto inner = DelayReverbLayout::insetByHeight (plate, 0.16f);
    const auto ix = inner.getX(), iy = inner.getY(), iw = inner.getWidth(), ih = inner.getHeight();

    // The switch takes the full inner height and 90% of it as width, and the caption gets the rest
    // after a gap of a third of the switch: 200 by 40 gives about 36, 12 and 152.
    const auto s = juce::jmin (iw, part (0.9f, ih));
    sectionPowerButton.setBounds (ix, iy, s, ih);
    const auto k = juce::jmin (iw - s, part (0.33f, s));
    sectionLabel.setBounds (ix + s + k, iy, iw - s - k, ih);
}

//==============================================================================
FX_ModDLPnl::FX_ModDLPnl (int type, FxDataHandler& data)
    : FX_SectionDelayPanel (type, data)
{
    setUpDelayTitle ("MOD DLY", 0.75f);

    setUpSection (
        "Modulation", 0.71f,
        { {
            { "p",
              "Rate",
              "Sets the modulation speed",
              0.367313f,
              (double) 0.367313f,
              FxValueTexts::expRateText (300.0, 1996.0, 5.0),
              false,
              { 0.0, 1.0 },
              0.92f },
            { "q", "Depth", "Sets the modulation depth", 0.5f, 0.5, T::flooredPercent, false, { 0.0, 1.0 }, 0.92f },
            { "r", "Stereo", "Sets the stereo width", 0.5f, 0.5, FilterPageTexts::percent, false, { 0.0, 1.0 }, 0.92f },
            // A new unit starts the unused fourth knob at 0.8, "Initialize" at 0.5.
            { "s", "----", {}, 0.8f, 0.5, [] (double) { return juce::String(); }, false, { 0.0, 1.0 }, 0.92f },
        } });
    // With no switch in this header the caption spans the whole inset plate, so it is centred in
    // it.
    sectionLabel.setJustificationType (juce::Justification::centred);
    sectionKnobs[3].setEnabled (false);
}

FX_ModDLPnl::~FX_ModDLPnl() = default;

void FX_ModDLPnl::layoutSectionHeader (juce::Rectangle<int> plate)
{
    sectionLabel.setBounds (DelayReverbLayout::insetByHeight (plate, 0.16f));
}

void FX_ModDLPnl::powerExtras (bool on)
{
    FX_DelayPanelBase::powerExtras (on);
    sectionLabel.setEnabled (on);
    // Set again after the base call so that a power change cannot bring the unused knob to life.
    sectionKnobs[3].setEnabled (false);
}
