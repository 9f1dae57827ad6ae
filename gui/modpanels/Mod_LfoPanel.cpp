/*
 * Shows an LFO as a drawn cycle with switches, waveform row, rate control and an optional column
 * of knobs. The controls are bound to the unit's tree; those that shape the curve also report to a
 * value listener, which asks waveDisplay for a redraw, and getCurveSettings then gathers the curve
 * from the controls' present state. Switches and knobs are found by position, so the static rows,
 * the Knob enum and the indices used here have to agree. "Show" changes the unit's width as well
 * as its contents, so it makes the rack lay itself out again.
 */
#include "gui/modpanels/Mod_LfoPanel.h"

#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "model/PropertyBinder.h"

namespace
{
    using ModPanelKit::Control;

    constexpr const char* bipolarTooltip = "Bipolar switch, output signal becomes -1 ~ +1 range";
} // namespace

const std::array<ModPanelKit::Control, 4>& Mod_LfoPanel::switchControls()
{
    // The order is fixed by position elsewhere: getCurveSettings reads buttons 0 to 3 as bipolar,
    // invert, square and saturate, and the switch row's valueChanged takes button 0 for "Bi".
    static const std::array<Control, 4> rows{ {
        { "c", "Bi", bipolarTooltip },
        { "d", "Phi", "Invert the waveform" },
        { "e", "Exp", "Squares the output signal" },
        { "f", "Sat", "Saturates the output signal" },
    } };
    return rows;
}

const std::array<ModPanelKit::Control, 4>& Mod_LfoPanel::knobControls()
{
    // The order must match Mod_LfoExpansionPanel::Knob, which indexes the knobs built from these
    // rows.
    static const std::array<Control, 4> rows{ {
        { "l", "Phase", "Adjusts the start phase of the LFO", 0.0f, 0.0, ModPanelKit::degrees, false, 1 },
        { "m", "Offset", "Adjusts the offset level of the LFO", 0.5f, 0.5, ModPanelKit::bipolarHundred, true, 1 },
        { "n", "Smooth", "Controls the smoothness", 0.0f, 0.0, ModPanelKit::percent, false, 1 },
        { "o", "Level", "Controls the output level", 1.0f, 1.0, ModPanelKit::wholeHundred, false, 1 },
    } };
    return rows;
}

//==============================================================================
LfoCtrlButtonPanel::LfoCtrlButtonPanel (Mod_LfoPanel& ownerPanel)
    : owner (ownerPanel)
{
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        const auto& row = Mod_LfoPanel::switchControls()[i];
        ModPanelKit::setUpSwitch (*this, buttons[i], look.get(), *theme, row.caption, row.tooltip);
        // Listening to the Value rather than to clicks also catches changes that reach the button
        // through its bound property.
        buttons[i].getToggleStateValue().addListener (this);
    }
}

LfoCtrlButtonPanel::~LfoCtrlButtonPanel()
{
    for (auto& button : buttons)
    {
        // The buttons are members and outlive this body, so the listener and the look are taken
        // off while both ends still exist.
        button.getToggleStateValue().removeListener (this);
        button.setLookAndFeel (nullptr);
    }
}

void LfoCtrlButtonPanel::bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix)
{
    for (size_t i = 0; i < buttons.size(); ++i)
        ModPanelKit::bindSwitch (buttons[i], tree, binder, prefix, Mod_LfoPanel::switchControls()[i]);
}

void LfoCtrlButtonPanel::valueChanged (juce::Value& value)
{
    // "Bi" moves the zero line; every switch changes the curve.
    if (value.refersToSameSourceAs (buttons[0].getToggleStateValue()))
        owner.waveDisplay.rebuildFrame();

    owner.waveDisplay.scheduleRedraw();
}

void LfoCtrlButtonPanel::resized()
{
    const auto b = juce::jmax (getWidth() - 2, 0);
    // Each switch takes a fifth of the width and each gap 6 %, and the remainder is split between
    // the two ends. A row 112 wide gives b 110, c 22 and d 6, so x starts at 1 + (110 - 88 - 18) /
    // 2 = 3 and the last switch ends at 109.
    const auto c = (int) ((float) b * 0.2f), d = (int) ((float) b * 0.06f);
    auto x = 1 + (b - 4 * c - 3 * d) / 2;

    for (auto& button : buttons)
    {
        button.setBounds (x, 1, c, juce::jmax (getHeight() - 2, 0));
        x += c + d;
    }
}

//==============================================================================
Mod_LfoExpansionPanel::Mod_LfoExpansionPanel (Mod_LfoPanel& ownerPanel)
    : ModKnobGroup (Mod_LfoPanel::knobControls())
    , owner (ownerPanel)
{
    setUpControls (0.88, "Regular", { theme->getColour (25), 1.6f, 0.8, 1, 0.25f, true });
}

Mod_LfoExpansionPanel::~Mod_LfoExpansionPanel()
{
    // The same three knobs that bindToTree listens to; the two lists have to stay alike.
    for (auto i : { phase, offset, level })
        knobs[(size_t) i].knob.getValueObject().removeListener (this);
}

void Mod_LfoExpansionPanel::bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix)
{
    // The knobs are bound before the listeners are added. The first drawing does not depend on
    // them, because Mod_LfoPanel::bindToModel asks for a redraw itself.
    ModKnobGroup::bindToTree (tree, binder, prefix);

    // Smooth does not change the drawn cycle.
    for (auto i : { phase, offset, level })
        knobs[(size_t) i].knob.getValueObject().addListener (this);
}

void Mod_LfoExpansionPanel::valueChanged (juce::Value&)
{
    owner.waveDisplay.scheduleRedraw();
}

void Mod_LfoExpansionPanel::resized()
{
    layOutColumn (0.22f, 0.023f);
}

//==============================================================================
Mod_LfoPanel::Mod_LfoPanel (int type, ModDataHandler* modelToUse)
    : ModUnitPanel (type, modelToUse, sizeFactor, 1.1f)
    , waveDisplay (*this, modelToUse, type)
    , rateControl (theme->getColour (25))
    , toggleRow (*this)
    , waveformRow (true)
    , expansion (*this)
{
    for (auto* child : std::initializer_list<juce::Component*>{ &separator, &waveDisplay, &waveformRow, &rateControl,
                                                                &toggleRow, &expansion })
        addAndMakeVisible (child);

    separator.setInterceptsMouseClicks (false, false);
    separator.setFill (juce::Colour (0xff121212));
    // The column starts hidden; valueChanged shows it when the stored "z1" is on.
    expansion.setVisible (false);

    ModPanelKit::setUpShowButton (*this, showButton, circleArrowLook.get(), *theme);
    // The base constructor already listens to the power button, so one valueChanged serves three
    // sources and has to tell them apart.
    showButton.getToggleStateValue().addListener (this);

    waveformRow.getValueSlider().getValueObject().addListener (this);
}

Mod_LfoPanel::~Mod_LfoPanel()
{
    waveformRow.getValueSlider().getValueObject().removeListener (this);
    showButton.getToggleStateValue().removeListener (this);
    showButton.setLookAndFeel (nullptr);
}

void Mod_LfoPanel::bindToModel (juce::ValueTree modMainTree, PropertyBinder& binder)
{
    // Comes before the other bindings because it settles which tree unitTree refers to; isExpanded
    // also reads its state from that tree.
    beginBinding (modMainTree, binder);
    binder.bindButton (unitTree, prefix + "z1", false, showButton, true);

    toggleRow.bindToTree (unitTree, binder, prefix);
    rateControl.bindToTree (unitTree, binder, prefix, false, 8, 20.005f, 0.3f,
                             RateCtrlPanel::SyncedSlots::own);
    // The rate control's slot properties, the same ones resetToDefaults clears. The knob column
    // adds its own through appendSlotSuffixes below.
    excludedPresetSuffixes.insert (excludedPresetSuffixes.end(), { "j1", "j2", "j3", "j4", "k1", "k2", "k3", "k4" });
    waveformRow.bindToTree (unitTree, binder, prefix + "g0");

    expansion.bindToTree (unitTree, binder, prefix);
    expansion.appendSlotSuffixes (excludedPresetSuffixes);

    finishBinding (modMainTree, binder);
    // The frame holds the zero line, which depends on "Bi", so it is rebuilt once the switches
    // have been bound.
    waveDisplay.rebuildFrame();
    waveDisplay.scheduleRedraw();
}

void Mod_LfoPanel::resetToDefaults()
{
    auto writer = resetWriter();
    writer.set ("a0", 1).set ("z0", 0).set ("z1", 0).set ("0", 0);

    for (const auto& row : switchControls())
        writer.control (row);

    // The 8 for "j0" and the 0.3f for "k0" repeat the defaults handed to rateControl.bindToTree;
    // change them in both places. The cast keeps the single precision value, which differs
    // slightly from a double 0.3.
    writer.set ("h0", 0).set ("i0", 0).set ("j0", 8).clearSlots ("j", 4);
    writer.set ("k0", (double) 0.3f).clearSlots ("k", 4).set ("g0", 0);

    for (const auto& row : knobControls())
        writer.control (row);
}

float Mod_LfoPanel::getPanelHeightFactor() const
{
    // The rack asks for the factor anew when it lays out, so a toggle of "Show" takes effect
    // through relayoutRack.
    return isExpanded() ? expandedSizeFactor : panelHeightFactor;
}

LfoCurveSettings Mod_LfoPanel::getCurveSettings()
{
    LfoCurveSettings s;
    // Reads the widgets, not the tree, so the curve follows what the controls show. Smooth is left
    // out because it does not alter the drawn cycle.
    s.bipolar = toggleRow.buttons[0].getToggleState();
    s.invert = toggleRow.buttons[1].getToggleState();
    s.square = toggleRow.buttons[2].getToggleState();
    s.saturate = toggleRow.buttons[3].getToggleState();
    s.phase = (float) expansion.knobs[Mod_LfoExpansionPanel::phase].knob.getValue();
    s.offset = (float) expansion.knobs[Mod_LfoExpansionPanel::offset].knob.getValue();
    s.level = (float) expansion.knobs[Mod_LfoExpansionPanel::level].knob.getValue();
    // The cast drops a fraction and the limit holds the index to the eight waveforms: 9 becomes 7
    // and -1 becomes 0.
    s.waveform = juce::jlimit (0, 7, (int) waveformRow.getValueSlider().getValue());
    return s;
}

void Mod_LfoPanel::valueChanged (juce::Value& value)
{
    if (value.refersToSameSourceAs (showButton.getToggleStateValue()))
    {
        // The unit's width changes with the column.
        expansion.setVisible (isExpanded());
        // The rack goes first so that the body is laid out in the new width. The direct resized()
        // is still needed: JUCE does not call it when the bounds stay the same, and relayoutRack
        // does nothing outside a rack.
        relayoutRack();
        resized();
    }
    else if (value.refersToSameSourceAs (waveformRow.getValueSlider().getValueObject()))
    {
        waveDisplay.scheduleRedraw();
    }
    else
    {
        ModUnitPanel::valueChanged (value);
    }
}

void Mod_LfoPanel::powerStateChanged()
{
    enableWithPower (waveDisplay,
                     { &showButton, &expansion, &waveformRow, &rateControl, &toggleRow, &modDragItem, &ctrlSeqTarget });
}

void Mod_LfoPanel::resized()
{
    if (! layOutFrameAndDisplay (waveDisplay))
        return;

    const auto [left, top, innerW, remH] = insetBody();
    auto mainW = innerW;

    if (isExpanded())
    {
        // For innerW 300 the column takes 118 and the main part 182. The gap is 5, so the line
        // sits at left + 187 and the knobs fill 108 pixels from left + 192 to the right edge. Each
        // gap is limited to what remains of expW, which keeps the widths from going negative.
        auto expW = juce::jmin ((int) ((float) innerW * 0.3952f), innerW);
        mainW = innerW - expW;
        const auto gap = juce::jlimit (1, 8, (int) ((float) expW * 0.05f));
        const auto a = juce::jmin (gap, expW);
        const auto sepX = left + mainW + a;
        expW -= a;

        const auto F = juce::jlimit (1.0f, 8.0f, (float) remH * 0.01f);
        juce::Path line;
        line.addRectangle ((float) sepX + 0.5f, (float) (getHeight() / 2 - remH / 2) + F, 0.5f,
                           juce::jmax ((float) remH - 2.0f * F, 0.0f));
        separator.setPath (line);

        const auto b = juce::jmin (gap, expW);
        expansion.setBounds (sepX + b, top, expW - b, remH);
    }
    else
    {
        // An empty path removes the line left from an earlier expanded layout.
        separator.setPath (juce::Path());
    }

    // The rows take 35 % for the display, 30 % of the rest for the switches and what is left for
    // waveform and rate. With remH 210 that is 73, 41 and 96; the inset of 7 makes the switches 27
    // high.
    const auto rowA = juce::jmin ((int) ((float) remH * 0.35f), remH);
    const auto rest = remH - rowA;
    const auto rowB = juce::jmin ((int) ((float) rest * 0.3f), rest);
    const auto rowC = rest - rowB;
    const auto yC = top + rowA + rowB;
    const auto inset = (int) ((float) rowB * 0.18f);

    // A main width of 182 gives the display column 151 and leaves 31 at the side. With g at 3, s
    // is 28 and the "Show" button is 26 by 26; it stays square unless rowA is lower than s.
    const auto dispW = juce::jmin ((int) ((float) mainW * 0.83f), mainW);
    const auto k = juce::jlimit (1, 6, (int) ((float) rowA * 0.035f));
    waveDisplay.setBounds (left, top, juce::jmax (dispW - k, 0), rowA);

    const auto side = mainW - dispW;
    const auto g = juce::jmin (juce::jlimit (1, 4, (int) ((float) dispW * 0.02f)), side);
    const auto s = side - g;
    showButton.setBounds (left + dispW + 1 + g, top + 1, juce::jmax (s - 2, 0),
                          juce::jmax (juce::jmin (s, rowA) - 2, 0));

    toggleRow.setBounds (left + 1, top + rowA + inset, juce::jmax (mainW - 2, 0), juce::jmax (rowB - 2 * inset, 0));

    // The same width of 182 splits into 72 and 110. After the gap of 7 and the one pixel borders
    // the waveform row is 63 wide and the rate control 108.
    const auto wfW = juce::jmin ((int) ((float) mainW * 0.4f), mainW);
    const auto g2 = juce::jmin (juce::jlimit (1, 8, (int) ((float) wfW * 0.1f)), wfW);
    waveformRow.setBounds (left + 1, yC + 1, juce::jmax (wfW - g2 - 2, 0), juce::jmax (rowC - 2, 0));
    rateControl.setBounds (left + wfW + 1, yC + 1, juce::jmax (mainW - wfW - 2, 0), juce::jmax (rowC - 2, 0));
}
