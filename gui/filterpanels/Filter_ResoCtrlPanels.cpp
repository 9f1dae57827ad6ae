/*
 * Builds, binds and lays out the three sub-panels of the band-pass page: an LFO strip, an
 * envelope-follower strip and a pair of modulation slots under a wiring diagram. Constructors only
 * style the controls; bindToTree then ties them to "A2_" properties of a tree. For the two strips,
 * loadFromTree and resetToDefaults put new values in through the controls themselves. The owning
 * page calls connectModulationSlots as a separate step. Both strips get their control area from
 * the same caption helper. The looks are attached as raw pointers, so the strips' destructors
 * detach them again.
 */
#include "gui/filterpanels/Filter_ResoCtrlPanels.h"

#include "gui/filterpanels/FreshSectionValue.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "model/PropertyBinder.h"

#include <cmath>

namespace
{
    namespace Style = ComponentStyleProperties;

    const juce::Colour subPanelBackground (0xff3e3e3e);

    // The LFO's synced division after the page's own reset; a tree that
    // lacks it gets what a fresh section holds instead.
    constexpr int resetDivision = 10;
    const juce::Colour subPanelText (0xffd0d0d0);
    const juce::Colour slotColour (0xff2f2f2f);      // the background darker by 0.3
    const juce::Colour bipolarOutline (0xff828282);  // the text colour darker by 0.6
    const juce::Colour thumbColour (0xffdfdfdf);     // the text colour brighter by 0.5
    const juce::Colour separatorColour (0xff606060);

    // Takes a share of a size, cut to whole pixels and held between two limits, so a margin
    // neither vanishes on a small panel nor grows without end on a large one. With 0.03 and limits
    // 1 and 16, a size of 250 gives 7, a size of 20 gives 1 and a size of 1000 gives 16. A size of
    // 0 still returns the lower limit, which is why callers clamp what remains after subtracting
    // it.
    int clampedPart (float fraction, int size, int low, int high)
    {
        return juce::jlimit (low, high, (int) (fraction * (float) size));
    }

    // Rounds down rather than to the nearest whole number: 0.305 reads 30. No percent sign is
    // added.
    juce::String wholePercentOfHundred (double value) { return juce::String (std::floor (100.0 * value)); }

    // A vertical caption strip at the left and a one-pixel line right of it;
    // returns the area left for the controls.
    juce::Rectangle<int> layOutCaptionStrip (juce::Component& panel, juce::Label& caption, juce::DrawablePath& separator)
    {
        // One pixel is kept free on every side. Worked through for a panel 212 wide: w is 210, the
        // right margin 6 and rest 204, so the caption is 16 wide, the line stands at x 17 and the
        // controls get x 28 to 199, a width of 171.
        const auto w = juce::jmax (0, panel.getWidth() - 2), h = juce::jmax (0, panel.getHeight() - 2);
        const auto rightMargin = clampedPart (0.03f, w, 1, 16);
        const auto rest = w - rightMargin;
        const auto captionWidth = (int) (0.08f * (float) rest);
        caption.setBounds (1, 1, captionWidth, h);

        // The line is a filled rectangle one pixel wide, because the separator is given a fill and
        // no stroke. Setting the path also sizes the drawable to it, so it needs no setBounds call
        // of its own.
        juce::Path line;
        line.addRectangle ((float) (captionWidth + 1), 1.0f, 1.0f, (float) h);
        separator.setPath (line);

        // The left edge is counted from the panel's border, past the caption and the line. On a
        // very narrow panel the minimum margins can push left beyond right; the width is then held
        // at 0 instead of turning negative.
        const auto left = captionWidth + 2 + clampedPart (0.05f, rest, 1, 16);
        const auto right = 1 + rest - clampedPart (0.03f, rest, 1, 16);
        return { left, 1, juce::jmax (0, right - left), h };
    }

    // The vertical caption at the left of a strip and the line beside it.
    void setUpSubPanelCaption (juce::Component& panel, juce::DrawablePath& separator, juce::Label& caption,
                               const juce::String& text, NqCLAF_LabelNoBg& labelLook,
                               NqCLAF_VerticalLabelNoBg& verticalLook)
    {
        separator.setFill (separatorColour);
        panel.addAndMakeVisible (separator);
        caption.setText (text, juce::dontSendNotification);
        panel.addAndMakeVisible (caption);

        // Must come before the lines below: setUpLabel writes its own look, font size and face,
        // and the vertical look, 1.3 and "Medium" then replace them. In the other order the
        // caption would end up horizontal and small.
        ResoPanelStyle::setUpLabel (caption, labelLook, subPanelBackground, 0.85, "Regular");
        caption.setLookAndFeel (&verticalLook);
        caption.getProperties().set ("fontsize", 1.3);
        caption.getProperties().set ("fontface", "Medium");
    }
} // namespace

//==============================================================================
void ResoPanelStyle::setUpLabel (juce::Label& label, juce::LookAndFeel& look, juce::Colour background, double fontSize,
                                 const juce::String& face)
{
    // The label stores only a pointer to the look, so whoever calls this has to set the look back
    // to nullptr before the look can be destroyed.
    label.setLookAndFeel (&look);
    label.setJustificationType (juce::Justification::centred);
    label.setEditable (false, false, false);
    label.setColour (juce::Label::backgroundColourId, background);
    label.setColour (juce::Label::textColourId, subPanelText);
    // The background is stored twice, as JUCE's colour id and as the "bgcolor" style entry; change
    // both together.
    Style::setColour (label, "bgcolor", background);
    // Size and face are component properties, not a juce::Font, so they take effect only through a
    // look that reads them. Callers may overwrite them after this function returns.
    label.getProperties().set ("fontsize", fontSize);
    label.getProperties().set ("fontface", face);
}

void ResoPanelStyle::setUpSmallModKnob (NqModulatableKnob& knob, const juce::String& name, const juce::String& tooltip,
                                        double fontSize)
{
    // The wrapper and the slider inside it are styled separately: the name goes to both, while the
    // colours are split between the wrapper, its label and its slider.
    auto& slider = knob.knob;
    knob.setName (name);
    slider.setName (name);
    knob.setBackgroundColour (subPanelBackground);
    slider.setColour (juce::Slider::textBoxTextColourId, subPanelText);
    knob.label.setColour (juce::Label::textColourId, subPanelText);
    slider.setColour (juce::Slider::thumbColourId, thumbColour);
    knob.setSubKnobColour (slotColour);
    knob.slotSizeFraction = 0.25f;
    knob.numberBoxLayout = true;
    knob.slotCount = 2;
    knob.slotsBeside = 0;

    // This look belongs to the knob itself, but the slider holds just a pointer to it. The panels
    // that use this function clear it in their destructors.
    slider.setLookAndFeel (&knob.numboxLook.get());
    slider.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff292929));
    slider.getProperties().set ("fontface", "Medium");
    slider.getProperties().set ("fontsize", fontSize);
    // These values only tune velocity-based dragging: sensitivity 1.0, a threshold of one pixel
    // and an offset of 0.033. The final true lets a modifier key swap between the normal and the
    // velocity mode; the call does not switch the mode on.
    slider.setVelocityModeParameters (1.0, 1, 0.033, true);
    knob.setKnobTooltip (tooltip);
}

//==============================================================================
Filter_ResoLfoCtrlPanel::Filter_ResoLfoCtrlPanel()
{
    setUpSubPanelCaption (*this, separator, caption, "LFO", *labelLook, *verticalLabelLook);

    addAndMakeVisible (waveformRow);
    waveformRow.setButtonColour (subPanelBackground);

    addAndMakeVisible (rateControl);
    rateControl.clockType.setButtonColour (subPanelBackground);
    rateControl.syncButton.setColour (juce::TextButton::buttonColourId, subPanelBackground);
    for (auto* knob : { &rateControl.syncRateKnob, &rateControl.freeRateKnob })
    {
        knob->setBackgroundColour (subPanelBackground);
        knob->setSubKnobColour (slotColour);
    }

    amountLabel.setText ("Amt", juce::dontSendNotification);
    ResoPanelStyle::setUpLabel (amountLabel, *labelLook, subPanelBackground, 0.85, "Regular");
    // Overrides the 0.85 and, on the next line, the centring that setUpLabel has just applied, so
    // both lines have to stay after it.
    amountLabel.getProperties().set ("fontsize", 0.65);
    amountLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (amountLabel);

    ResoPanelStyle::setUpSmallModKnob (amountKnob, "Amount", "Sets the LFO depth", 0.7);
    addAndMakeVisible (amountKnob);

    bipolarButton.setButtonText ("Bi");
    bipolarButton.setLookAndFeel (&lfoButtonLook.get());
    bipolarButton.setClickingTogglesState (true);
    bipolarButton.setTooltip ("Bipolar switch, output signal becomes -1 ~ +1 range");
    Style::setColour (bipolarButton, "outlinecolor", bipolarOutline);
    bipolarButton.setColour (juce::TextButton::buttonOnColourId, subPanelText);
    bipolarButton.setColour (juce::TextButton::buttonColourId, subPanelBackground);
    bipolarButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffa0a0a0));
    bipolarButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff4e4e4e));
    addAndMakeVisible (bipolarButton);
}

Filter_ResoLfoCtrlPanel::~Filter_ResoLfoCtrlPanel()
{
    // Detaches each look this constructor attached, before the shared look objects can go away
    // with their last holder. The waveform row and the rate control are absent because this class
    // gave them no look. A new control with a look of its own needs a line here.
    caption.setLookAndFeel (nullptr);
    amountLabel.setLookAndFeel (nullptr);
    bipolarButton.setLookAndFeel (nullptr);
    amountKnob.knob.setLookAndFeel (nullptr);
}

// Spreads 0..1 over -100..+100: 0.75 reads as plus 50 percent, and exactly 0.5 as zero without a
// sign. Rounding goes downwards, so below the middle it moves away from zero: 0.248 is -50.4 and
// reads -51.
juce::String Filter_ResoLfoCtrlPanel::bipolarPercentText (double x)
{
    return juce::String (x > 0.5 ? "+" : "") + juce::String (std::floor ((2.0 * x - 1.0) * 100.0)) + "%";
}

// The row and the button take full property names, while the knob takes the prefix "A2_p", whose
// base value loadFromTree reads as "A2_p0". The rate control gets the bare "A2_" and adds its own
// endings.
void Filter_ResoLfoCtrlPanel::bindToTree (juce::ValueTree tree, PropertyBinder& binder)
{
    waveformRow.bindToTree (tree, binder, "A2_r0");
    rateControl.bindToTree (tree, binder, "A2_", false, (int) freshSectionValue ("A2_j0"), 20.001f, 0.3f);
    // The default 0.5 is the middle of the range, which bipolarPercentText shows as zero.
    amountKnob.bindToTree (tree, binder, "A2_p", 0.5f, { 0.0, 1.0, 0.0, 1.0 }, {});
    amountKnob.knob.getProperties().set ("biflag", 1.0);
    amountKnob.knob.textFromValueFunction = bipolarPercentText;
    binder.bindButton (tree, "A2_y0", false, bipolarButton, true);
}

// The tree read here is the one to load, which need not be the bound one. A missing property
// counts as 0, so a tree without "A2_p0" puts the amount at the bottom of its range, whereas a
// fresh binding and a reset use 0.5.
void Filter_ResoLfoCtrlPanel::loadFromTree (const juce::ValueTree& tree)
{
    waveformRow.setSelectedIndex ((int) tree.getProperty ("A2_r0", 0));
    amountKnob.setValueAndClearModulation ((float) tree.getProperty ("A2_p0", 0.0));
    bipolarButton.setToggleState ((double) tree.getProperty ("A2_y0", 0.0) > 0.5, juce::sendNotification);

    // All four rate values are read before the first rate control moves. A ValueTree is a handle
    // to shared data, so if the caller passes the bound tree, a change sent by one control could
    // otherwise alter a value not yet read.
    const auto freeRate = (float) tree.getProperty ("A2_k0", 0.0);
    const auto division = (float) tree.getProperty ("A2_j0", 0.0);
    const auto clockType = (double) tree.getProperty ("A2_i0", 0.0);
    const auto sync = (double) tree.getProperty ("A2_h0", 0.0) > 0.5;

    rateControl.syncButton.setToggleState (sync, juce::sendNotification);
    // Cut to a whole number and held to 0..2, so a stored 7 selects 2 and a stored -1 selects 0.
    rateControl.clockType.setSelectedIndex ((float) juce::jlimit (0, 2, (int) clockType));
    rateControl.syncRateKnob.setValueAndClearModulation (division);
    rateControl.freeRateKnob.setValueAndClearModulation (freeRate);
}

// Sync and the free rate return to the defaults the rate control itself reports, but the synced
// division uses resetDivision, not the value bindToTree passes as its default.
void Filter_ResoLfoCtrlPanel::resetToDefaults()
{
    bipolarButton.setToggleState (false, juce::sendNotification);
    waveformRow.setSelectedIndex (0);
    amountKnob.setValueAndClearModulation (0.5f);
    rateControl.syncButton.setToggleState (rateControl.getSyncDefault(), juce::sendNotification);
    rateControl.syncRateKnob.setValueAndClearModulation ((float) resetDivision);
    rateControl.freeRateKnob.setValueAndClearModulation (rateControl.getFreeRateDefault());
}

void Filter_ResoLfoCtrlPanel::connectModulationSlots()
{
    // These three are the panel's knobs that carry modulation slots; a further modulatable knob
    // has to join this list to be connected.
    for (auto* knob : { &amountKnob, &rateControl.syncRateKnob, &rateControl.freeRateKnob })
        knob->connectSlotsToEditorValues();
}

void Filter_ResoLfoCtrlPanel::resized()
{
    const auto area = layOutCaptionStrip (*this, caption, separator);
    const auto h = juce::jmax (0, getHeight() - 2);
    const auto width = area.getWidth();

    const auto top = clampedPart (0.045f, h, 1, 10) + 1;
    // For an area 171 wide, the row takes 145 with an inset of 8 at both ends, so the waveforms
    // get 129. The bipolar button gets the remaining 26, computed by subtraction so that rounding
    // loses no pixel.
    const auto rowHeight = (int) (0.33f * (float) h);
    const auto rowWidth = (int) (0.85f * (float) width);
    const auto inset = (int) (0.06f * (float) rowWidth);
    waveformRow.setBounds (area.getX() + inset, top, juce::jmax (0, rowWidth - 2 * inset), rowHeight);
    const auto biInset = (int) (0.25f * (float) rowHeight);
    bipolarButton.setBounds (area.getX() + rowWidth, top + biInset, width - rowWidth,
                             juce::jmax (0, rowHeight - 2 * biInset));

    // This gap follows the panel's width, not its height. The heights after it are clamped at 0
    // because on a wide, flat panel it can use up what is left.
    const auto lowerTop = top + rowHeight + clampedPart (0.08f, getWidth(), 1, 24);
    const auto lowerHeight = juce::jmax (0, area.getBottom() - lowerTop);
    const auto rateWidth = (int) (0.53f * (float) width);
    rateControl.setBounds (area.getX(), lowerTop, rateWidth, lowerHeight);

    const auto rightX = area.getX() + rateWidth;
    const auto rightWidth = width - rateWidth;
    const auto labelTop = lowerTop + clampedPart (0.1f, getHeight(), 1, 24);
    const auto remaining = juce::jmax (0, area.getBottom() - labelTop);
    const auto labelHeight = (int) (0.3f * (float) remaining);
    const auto labelWidth = (int) (0.88f * (float) rightWidth);
    // Label and knob share one width and are pushed to the right edge, which leaves the spare 12
    // percent as a gap beside the rate control.
    amountLabel.setBounds (rightX + rightWidth - labelWidth, labelTop, labelWidth, labelHeight);
    const auto knobTop = labelTop + labelHeight + clampedPart (0.1f, labelHeight, 1, 8);
    amountKnob.setBounds (rightX + rightWidth - labelWidth, knobTop, labelWidth,
                          juce::jmax (0, area.getBottom() - knobTop));
}

//==============================================================================
Filter_ResoEnvCtrlPanel::Filter_ResoEnvCtrlPanel()
{
    setUpSubPanelCaption (*this, separator, caption, "Env Follower", *labelLook, *verticalLabelLook);

    // Names and tooltips are in the order of the Knob enum, as are the tables in bindToTree,
    // loadFromTree and resetToDefaults. Reordering the enum means reordering all of them.
    const char* names[] = { "Attack", "Release", "InGain", "Amt" };
    const char* tooltips[] = { "Sets the attack time", "Sets the release time", "Sets the input gain",
                               "Sets the env follower amount" };
    for (size_t i = 0; i < 4; ++i)
    {
        labels[i].setText (names[i], juce::dontSendNotification);
        ResoPanelStyle::setUpLabel (labels[i], *labelLook, subPanelBackground, 0.9, "Regular");
        // Has to follow setUpLabel, which centres the text.
        labels[i].setJustificationType (juce::Justification::centredLeft);
        addAndMakeVisible (labels[i]);

        ResoPanelStyle::setUpSmallModKnob (envKnobs[i], names[i], tooltips[i], 0.7);
        addAndMakeVisible (envKnobs[i]);
    }
}

Filter_ResoEnvCtrlPanel::~Filter_ResoEnvCtrlPanel()
{
    caption.setLookAndFeel (nullptr);
    for (auto& label : labels)
        label.setLookAndFeel (nullptr);
    for (auto& knob : envKnobs)
        knob.knob.setLookAndFeel (nullptr);
}

// Works in tenths of a decibel so that rounding down keeps one decimal: 0.63 gives 62.4, cut to
// 62, and reads as plus 6.2 dB. Exactly 0.5 gives zero without a sign.
juce::String Filter_ResoEnvCtrlPanel::inputGainText (double x)
{
    return juce::String (x > 0.5 ? "+" : "") + juce::String (std::floor (480.0 * x - 240.0) * 0.1) + " dB";
}

void Filter_ResoEnvCtrlPanel::bindToTree (juce::ValueTree tree, PropertyBinder& binder)
{
    // Prefixes without the final digit; loadFromTree reads the same four with "0" added. The
    // defaults here match its fallbacks, so a property missing from a loaded tree gives the same
    // value as a fresh binding.
    const char* prefixes[] = { "A2_s", "A2_t", "A2_u", "A2_v" };
    const float defaults[] = { 0.0f, 0.3f, 0.5f, 0.5f };
    for (size_t i = 0; i < 4; ++i)
        envKnobs[i].bindToTree (tree, binder, prefixes[i], defaults[i], { 0.0, 1.0, 0.0, 1.0 }, {});

    // Attack and release show the knob's position from 0 to 100, not a time. The two knobs centred
    // on 0.5 get signed texts instead.
    envKnobs[attack].knob.textFromValueFunction = wholePercentOfHundred;
    envKnobs[release].knob.textFromValueFunction = wholePercentOfHundred;
    envKnobs[inputGain].knob.textFromValueFunction = inputGainText;
    envKnobs[amount].knob.textFromValueFunction = Filter_ResoLfoCtrlPanel::bipolarPercentText;
    envKnobs[inputGain].knob.getProperties().set ("biflag", 1.0);
    envKnobs[amount].knob.getProperties().set ("biflag", 1.0);
}

void Filter_ResoEnvCtrlPanel::loadFromTree (const juce::ValueTree& tree)
{
    const char* names[] = { "A2_s0", "A2_t0", "A2_u0", "A2_v0" };
    const double defaults[] = { 0.0, 0.3, 0.5, 0.5 };
    for (size_t i = 0; i < 4; ++i)
        envKnobs[i].setValueAndClearModulation ((float) (double) tree.getProperty (names[i], defaults[i]));
}

void Filter_ResoEnvCtrlPanel::resetToDefaults()
{
    // Release returns to 0 here, not to the 0.3 a fresh binding writes.
    const float values[] = { 0.0f, 0.0f, 0.5f, 0.5f };
    for (size_t i = 0; i < 4; ++i)
        envKnobs[i].setValueAndClearModulation (values[i]);
}

void Filter_ResoEnvCtrlPanel::connectModulationSlots()
{
    for (auto& knob : envKnobs)
        knob.connectSlotsToEditorValues();
}

void Filter_ResoEnvCtrlPanel::resized()
{
    const auto area = layOutCaptionStrip (*this, caption, separator);
    const auto h = juce::jmax (0, getHeight() - 2);
    const auto top = clampedPart (0.03f, h, 1, 14) + 1;
    // Two rows of 49.5 percent and two columns of 48 percent leave a little room at the bottom and
    // the right.
    const auto rowHeight = (int) (0.495f * (float) (area.getBottom() - top));
    const auto columnWidth = (int) (0.48f * (float) area.getWidth());

    // Upper row InGain, Amt; lower row Attack, Release.
    const Knob order[] = { inputGain, amount, attack, release };
    for (int cell = 0; cell < 4; ++cell)
    {
        const auto x = area.getX() + (cell % 2) * columnWidth;
        const auto y = top + (cell / 2) * rowHeight;
        // Turns the position on screen into an index of the arrays: cell 0 is inputGain, so
        // labels[2] and envKnobs[2] go to the top left. Cell 3 is release, one column right and
        // one row down.
        const auto k = (size_t) order[cell];

        const auto labelHeight = (int) (0.24f * (float) rowHeight);
        const auto labelInset = (int) (0.1f * (float) columnWidth);
        labels[k].setBounds (x + labelInset, y, columnWidth - labelInset, labelHeight);

        const auto insetX = clampedPart (0.07f, columnWidth, 1, 12);
        const auto insetY = clampedPart (0.03f, rowHeight, 1, 8);
        const auto knobTop = y + labelHeight + 1;
        envKnobs[k].setBounds (x + insetX, knobTop, juce::jmax (0, columnWidth - 2 * insetX),
                               juce::jmax (0, y + rowHeight - knobTop - insetY));
    }
}

//==============================================================================
Filter_ResoBpModPanel::Filter_ResoBpModPanel()
{
    // The diagram is added first so that the slots are drawn on top of its lines.
    diagram.setFill (juce::Colour (0xff9f9f9f));
    addAndMakeVisible (diagram);

    for (size_t k = 0; k < slots.size(); ++k)
    {
        auto& slot = slots[k];
        addAndMakeVisible (slot);
        slot.setSlotIndex ((int) k);
        slot.getAmountKnob().getProperties().set ("fontsize", 0.75);
        slot.setBackgroundColour (juce::Colour (0xff4e4e4e));
        slot.getAmountKnob().setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff434343));
    }
}

void Filter_ResoBpModPanel::bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix)
{
    // Each slot takes two consecutive numbers: with the prefix "A2_" slot 0 gets "A2_b1" and
    // "A2_b2", slot 1 gets "A2_b3" and "A2_b4". Counting from 1 leaves "A2_b0" free for the first
    // band's own value.
    for (int k = 0; k < (int) slots.size(); ++k)
        slots[(size_t) k].bindToTree (tree, binder, prefix + "b" + juce::String (2 * k + 1),
                                      prefix + "b" + juce::String (2 * k + 2));
}

void Filter_ResoBpModPanel::clearSlots()
{
    // Both loading and resetting the page come through here, so neither keeps a slot's previous
    // source row or amount.
    for (auto& slot : slots)
    {
        slot.setSourceRow (0);
        slot.setAmount (0.0);
    }
}

void Filter_ResoBpModPanel::connectModulationSlots()
{
    for (auto& slot : slots)
    {
        // Connect first, then refresh, so that the refresh already sees the connected source.
        slot.connectToEditorValues();
        slot.updateFromSource();
    }
}

void Filter_ResoBpModPanel::resized()
{
    const auto w = juce::jmax (0.0f, (float) getWidth() - 2.0f);
    const auto h = juce::jmax (0.0f, (float) getHeight() - 2.0f);
    const auto column = w / 3.0f;

    juce::Path path;
    float barCentre[3];
    for (int b = 0; b < 3; ++b)
    {
        // Each bar fills 70 percent of its third and is centred in it. At a width of 302 the
        // columns are 100 wide, and the bars start at 16, 116 and 216 with their centres at 51,
        // 151 and 251.
        const auto barWidth = 0.7f * column;
        const auto x = 1.0f + (float) b * column + (column - barWidth) / 2.0f;
        path.addRectangle (x, 1.0f, barWidth, 1.0f);
        barCentre[b] = x + barWidth / 2.0f;
    }

    const auto lowerTop = 1.0f + 0.1f * h;
    const auto lowerHeight = 0.8f * h;
    const auto busY = lowerTop + 0.18f * lowerHeight;
    const auto slotLeft = 1.0f + column + 0.07f * 2.0f * column;
    const auto slotWidth = 2.0f * column * 0.86f;
    const auto slotRight = slotLeft + slotWidth;
    const auto restHeight = lowerTop + lowerHeight - busY;

    // The diagram is painted with a fill, and an open line encloses no area. Each segment is
    // therefore converted to the outline of a one-pixel stroke before it joins the path.
    auto line = [&path] (float x1, float y1, float x2, float y2)
    {
        juce::Path segment;
        segment.startNewSubPath (x1, y1);
        segment.lineTo (x2, y2);
        juce::Path stroked;
        juce::PathStrokeType (1.0f).createStrokedPath (stroked, segment);
        path.addPath (stroked);
    };

    line (slotLeft, busY + 0.2f * restHeight, slotLeft, busY + 0.8f * restHeight);
    line (slotRight, busY + 0.2f * restHeight, slotRight, busY + 0.8f * restHeight);
    path.addRectangle (slotLeft + 0.25f * slotWidth, busY, 0.5f * slotWidth, 1.0f);

    const auto middleY = lowerTop + 0.5f * lowerHeight;
    // The outer bars drop to mid-height and turn towards the edges of the slot area; the middle
    // bar drops straight to the height of the horizontal bus.
    line (barCentre[0], 2.0f, barCentre[0], middleY);
    line (barCentre[0], middleY, slotLeft, middleY);
    line (barCentre[2], 2.0f, barCentre[2], middleY);
    line (barCentre[2], middleY, slotRight, middleY);
    line (barCentre[1], 2.0f, barCentre[1], busY);
    diagram.setPath (path);

    // The square's side comes from the height alone. A lowerHeight of 80 gives p = 78, r = 10.92
    // and a side of 56. On a flat panel p turns negative, and the side then stays at 0.
    const auto p = (float) juce::roundToInt (lowerHeight) - 2.0f;
    const auto r = juce::jlimit (1.0f, 12.0f, 0.14f * p);
    const auto s = (int) juce::jmax (p - 2.0f * r, 0.0f);
    const auto gap = (int) (0.33f * ((float) getWidth() - 2.0f * (float) s));
    const auto pairWidth = 2 * s + gap;
    // Centres the pair by splitting the difference between the slot area and the pair in half.
    const auto x0 = (int) (slotLeft + (slotWidth - (float) pairWidth) / 2.0f);
    const auto y0 = (int) (busY + r + 1.0f);
    slots[0].setBounds (x0, y0, s, s);
    slots[1].setBounds (x0 + s + gap, y0, s, s);
}
