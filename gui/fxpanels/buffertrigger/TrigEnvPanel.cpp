/*
 * Connects the envelope controls to the kit's table and keeps a small drawing of the envelope in
 * step with them. The constructor fills the table, names the extra slot properties and listens to
 * the four values the drawing uses. A value change, a binding or a reset starts one shared timer
 * with its own delay; the callback stops the timer and copies the slider values into the display.
 * When a sequencer track drives the unit, the time knobs show percentages in place of
 * milliseconds. Layout starts in the base class, which passes its bands to layOutBody.
 */
#include "gui/fxpanels/buffertrigger/TrigEnvPanel.h"

#include "gui/fxpanels/ModFxPanel.h"

namespace
{
    int part (int length, float fraction)
    {
        return ModFxPanel::part (length, fraction);
    }

    FxValueTexts::ValueText timeOf (double scale, double offset)
    {
        // Scale and offset are captured by value because the returned function is used long after
        // this call has ended.
        return [scale, offset] (double v)
        { return FX_TrigEnvPnl::timeText (FxValueTexts::normalisedExpCurve20 (v) * scale + offset); };
    }

    juce::String plainPercent (double v)
    {
        // Rounds down, so 0.567 reads 56. The percent sign is left to the caller: the mix knob
        // adds one, the number boxes do not.
        return FxValueTexts::text (std::floor (100.0 * v));
    }

    // Caption, number box and slot pair in a row of a second-band box.
    void placeBoxRow (juce::Rectangle<int> box, int height, juce::Component& caption, juce::Component& numberBox,
                      juce::Component& slots)
    {
        // Each piece is cut from what the previous one left, so no width goes negative and the
        // pieces fill the row. For a box 210 wide: margin 6, row 198, caption share 53 (48 plus a
        // gap of 5), number box 78, gap 7, slots 60.
        const auto b = box.getWidth();
        const auto m = part (b, 0.03f);
        const auto top = box.getY() + part (height, 0.22f);
        const auto rowHeight = juce::jmax (height - 2 * part (height, 0.22f), 0);
        const auto p = juce::jmax (b - 2 * m, 0);
        const auto n = juce::jmin (p, part (p, 0.27f));
        caption.setBounds (box.getX() + m, top, n - juce::jmin (n, part (n, 0.1f)), rowHeight);
        const auto rest = p - n;
        const auto bw = juce::jmin (rest, part (rest, 0.54f));
        numberBox.setBounds (box.getX() + m + n, top, bw, rowHeight);
        const auto rest2 = rest - bw;
        const auto gap = juce::jmin (rest2, part (rest2, 0.11f));
        slots.setBounds (box.getX() + m + n + bw + gap, top, rest2 - gap, rowHeight);
    }
} // namespace

// The button created here is what getMomentaryButton casts triggerButton back to, so the two types
// must be changed together.
FX_TrigEnvPnl::FX_TrigEnvPnl (int type, FxDataHandler& data)
    : TrigFxPanel (type, data, { "g", "Trig", "trig", "Trigs the envelope" }, std::make_unique<MomentaryButton>())
{
    using namespace FxControls;
    setUpTitleLabel (titleLabel, titleLabel.getText(), accentColour, theme->getColour (8), 0.85f);
    getMomentaryButton().setMomentary (true);

    for (auto* pair : { &shapeSlots, &gainSlots })
    {
        addAndMakeVisible (*pair);
        pair->setColours (juce::Colour (0xff444444), juce::Colour (0xff1f1f1f));
        pair->setFontSize (0.72f);
        pair->horizontal = true;
    }
    addAndMakeVisible (display);

    const std::pair<juce::Label*, const char*> captions[] = {
        { &attackCaption, "Attack" }, { &holdCaption, "Hold" }, { &decayCaption, "Decay" }, { &mixCaption, "Mix" }
    };
    for (auto [label, text] : captions)
        kit.setUpPanelLabel (*label, text, juce::Colour (0xff4e4e4e), juce::Colour (0xffd0d0d0), 0.7f);
    holdCaption.getProperties().set ("fontsize", 0.65);
    decayCaption.getProperties().set ("fontsize", 0.68);
    kit.setUpPanelLabel (shapeCaption, "Shape", juce::Colour (0xff1f1f1f), juce::Colour (0xffd0d0d0), 0.58f);
    kit.setUpPanelLabel (gainCaption, "Gain", juce::Colour (0xff1f1f1f), juce::Colour (0xffd0d0d0), 0.62f);
    shapeCaption.setJustificationType (juce::Justification::centred);
    gainCaption.setJustificationType (juce::Justification::centred);

    controls = {
        modKnob (attack, "c", "Attack", "Sets the attack time", 0.0f, 0.0, timeOf (300.47, 0.03))
            .withCaptionLabel (attackCaption),
        modKnob (hold, "d", "Hold", "Sets the hold time", 0.25f, 0.25, timeOf (1001.5, 0.0))
            .withCaptionLabel (holdCaption),
        modKnob (decay, "e", "Decay", "Sets the decay time", 0.5f, 0.5, timeOf (1001.45, 0.05))
            .withCaptionLabel (decayCaption),
        modKnob (mix, "f", "Mix", "Adjusts the mix balance", 1.0f, 1.0,
                 [] (double v) { return plainPercent (v) + "%"; })
            .withCaptionLabel (mixCaption),
        numberBox (shapeBox, "h0", "Shape", "Coontrols the envelope shape", 0.5f, 0.5, plainPercent)
            .withCaptionLabel (shapeCaption),
        numberBox (gainBox, "i0", "Lev", "Controls the output gain level", 0.5f, 0.5, gainText, true)
            .withCaptionLabel (gainCaption),
    };
    // Indices 4 and 5 are the shape and gain rows of the list above; a row inserted before them
    // shifts both.
    controls[4].companions.push_back (&shapeSlots);
    controls[5].companions.push_back (&gainSlots);
    // The base class excludes these suffixes from presets when binding and sets them to zero on
    // reset. The trigger's own g1 to g4 are missing here because the base derives them from the
    // identity letter.
    extraSlotSuffixes = { "h1", "h2", "h3", "h4", "i1", "i2", "i3", "i4" };
    setUpControls (0.55f, 0.7f);

    styleNumberBox (shapeBox);
    styleNumberBox (gainBox);
    for (auto* value : displayedValues())
        value->addListener (this);
}

// Listeners and timer are released while the sliders still exist, so no callback reaches a partly
// destroyed panel.
FX_TrigEnvPnl::~FX_TrigEnvPnl()
{
    for (auto* value : displayedValues())
        value->removeListener (this);
    stopTimer();
}

std::array<juce::Value*, 4> FX_TrigEnvPnl::displayedValues()
{
    return { &attack.knob.getValueObject(), &hold.knob.getValueObject(), &decay.knob.getValueObject(),
             &shapeBox.getValueObject() };
}

void FX_TrigEnvPnl::valueChanged (juce::Value& value)
{
    // The base must see every change as well, since it watches the track value that decides who
    // drives the unit.
    TrigFxPanel::valueChanged (value);
    // JUCE hands listeners a copy of the Value, so the source is compared, not the address.
    // Restarting a running timer resets its countdown, which merges a burst of changes into one
    // redraw. Mix and gain are not drawn and cause none.
    for (auto* shown : displayedValues())
        if (value.refersToSameSourceAs (*shown))
            startTimer (changeRefreshMs);
}

juce::String FX_TrigEnvPnl::timeText (double t)
{
    if (t < 1.0)
        return juce::String (t, 2) + " ms";
    if (t < 100.0)
        return juce::String (t, 1) + " ms";
    // Whole milliseconds are cut off, not rounded: 345.6 reads "345 ms".
    return juce::String ((int) std::floor (t)) + " ms";
}

juce::String FX_TrigEnvPnl::gainText (double v)
{
    // Maps 0 to 1 onto -12 to +12 dB: 0 gives "-12.0dB", 0.5 gives "0.0dB" and 0.75 gives
    // "+6.0dB". The minus sign comes from the number itself; only the plus has to be added.
    return juce::String (v > 0.5 ? "+" : "") + juce::String (24.0 * v - 12.0, 1) + "dB";
}

void FX_TrigEnvPnl::bindExtras (PropertyBinder& binder)
{
    TrigFxPanel::bindExtras (binder);
    shapeSlots.bindToTree (unitTree, binder, prefix + "h");
    gainSlots.bindToTree (unitTree, binder, prefix + "i");
}

void FX_TrigEnvPnl::bindToModel (juce::ValueTree fxMainTree, PropertyBinder& binder)
{
    TrigFxPanel::bindToModel (fxMainTree, binder);
    // Started explicitly, so the display is redrawn whether or not binding reports a changed
    // value. A change that arrives earlier restarts the timer with the shorter delay.
    startTimer (bindRefreshMs);
}

void FX_TrigEnvPnl::resetToDefaults()
{
    TrigFxPanel::resetToDefaults();
    // No row of this panel's table covers this property, so it is reset by hand; the null undo
    // manager keeps the write out of the undo history.
    unitTree.setProperty (prefix + "k0", 0.0, nullptr);
    startTimer (resetRefreshMs);
}

void FX_TrigEnvPnl::refreshDependentControls()
{
    TrigFxPanel::refreshDependentControls();
    const auto driven = isDrivenBySequencer();
    // The scale and offset pairs repeat those of the constructor's table and have to change along
    // with them, or a knob would read differently after the first refresh.
    const std::pair<NqModulatableKnob*, FxValueTexts::ValueText> times[] = { { &attack, timeOf (300.47, 0.03) },
                                                                             { &hold, timeOf (1001.5, 0.0) },
                                                                             { &decay, timeOf (1001.45, 0.05) } };
    for (const auto& [knob, text] : times)
    {
        knob->knob.textFromValueFunction = driven ? FxValueTexts::ValueText (plainPercent) : text;
    }
    // Assigning a text function notifies nobody, so the knobs are repainted explicitly.
    for (auto* knob : { &attack, &hold, &decay, &mix })
        knob->knob.repaint();
}

bool FX_TrigEnvPnl::displayShouldShow() const
{
    return isEnabled() && powerButton.getToggleState();
}

void FX_TrigEnvPnl::powerExtras (bool on)
{
    shapeSlots.setEnabled (on);
    gainSlots.setEnabled (on);
    TrigFxPanel::powerExtras (on);
    // Visibility comes from the power button and the panel's enablement, not from the argument, so
    // a powered unit in a disabled panel keeps its display hidden. enablementChanged applies the
    // same test for the other half of the condition.
    display.setVisible (displayShouldShow());
}

void FX_TrigEnvPnl::enablementChanged()
{
    TrigFxPanel::enablementChanged();
    display.setVisible (displayShouldShow());
}

void FX_TrigEnvPnl::timerCallback()
{
    // JUCE timers repeat until stopped; stopping first makes this a single refresh per start.
    stopTimer();
    refreshDisplay();
}

void FX_TrigEnvPnl::refreshDisplay()
{
    display.shape = (float) shapeBox.getValue();
    display.decay = (float) decay.knob.getValue();
    display.hold = (float) hold.knob.getValue();
    display.attack = (float) attack.knob.getValue();
    display.updatePath();
}

void FX_TrigEnvPnl::layOutBody (const Bands& bands)
{
    const auto x0 = bands.x0, y0 = bands.y0, w0 = bands.width, o = bands.blockHeight, y1 = bands.y1, r = bands.rest;

    // The display sits one pixel inside its dark block on all sides, leaving a border of the block
    // visible. For w0 = 410, t is 200.
    const auto t = juce::jmin (w0, part (w0, 0.49f));
    display.setBounds (x0 + 1, y0 + 1, juce::jmax (t - 2, 0), juce::jmax (o - 2, 0));

    // Since t is under half the width, v equals t and the rest becomes the gap: for 410 the right
    // block starts at x0 + 210, ten pixels after the left one.
    const auto v = juce::jmin (w0 - t, t), x = x0 + w0 - v;
    const auto [triggerPart, slotPart] = placeTriggerBlock ({ x, y0, v, o }, 0.25f);

    // The second band and the gap below it come out of the rest. With o = 110 and r = 200, h2 is
    // 47, q is 11 and the knob row keeps h3 = 142.
    const auto h2 = juce::jmin (r, part (o, 0.43f));
    const auto q = juce::jmin (r - h2, part (h2, 0.25f));
    const auto y3 = y1 + h2 + q, h3 = r - h2 - q;
    const juce::Rectangle<int> leftBox (x0, y1, v, h2), rightBox (x0 + w0 - t, y1, t, h2);
    placeBoxRow (leftBox, h2, shapeCaption, shapeBox, shapeSlots);
    placeBoxRow (rightBox, h2, gainCaption, gainBox, gainSlots);

    setBlockPaths (triggerPart, slotPart, { { x0, y0, t, o }, leftBox, rightBox }, 0.19f * (float) o);

    const auto k = part (w0, 0.23f), j = part (w0, 0.026f);
    const auto hu = juce::jmin (h3, part (h3, 0.99f));
    const auto hl = juce::jmin (hu, part (hu, 0.28f));
    // Centres the four columns: 410 gives k = 94 and j = 10, which take 406, so the first column
    // starts 2 pixels in.
    auto xi = x0 + (int) (0.5 * (double) (w0 - 4 * k - 3 * j));
    const std::pair<juce::Component*, juce::Component*> columns[] = {
        { &attackCaption, &attack }, { &holdCaption, &hold }, { &decayCaption, &decay }, { &mixCaption, &mix }
    };
    for (auto [caption, knob] : columns)
    {
        caption->setBounds (xi, y3, k, hl);
        knob->setBounds (xi, y3 + hl, k, juce::jmax (hu - hl, 0));
        xi += k + j;
    }
}
