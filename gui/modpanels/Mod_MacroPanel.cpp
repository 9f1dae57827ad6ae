/*
 * Shows one to four macros in a single rack unit, with a plus and a minus button to change the
 * number. The stored count is that of the extra macros, so 0 means one is visible; countHolder
 * holds it, and a change makes the rack fetch the new width and lay out again. Settings of the
 * macros live in the unit's tree under one prefix each, but knob and button values live in host
 * parameters, so saving, loading and resetting treat those two apart from the tree.
 */
#include "gui/modpanels/Mod_MacroPanel.h"

#include "gui/editor/racks/ModUnitTypeTable.h"
#include "gui/editor/racks/Mod_MainPanel.h"
#include "model/MacroPresetTree.h"
#include "model/PropertyBinder.h"
#include "model/StoredTreeCleaning.h"

namespace
{
    int trunc (float v)
    {
        return (int) v;
    }

    // A plus and a minus sign in a 24 x 24 box. The box's corners are part
    // of the path, so a button scales the box, not the sign, to its size
    // (a bare minus would be stretched into a block).
    juce::Path signPath (bool plus)
    {
        juce::Path p;
        p.startNewSubPath (0.0f, 0.0f);
        p.startNewSubPath (24.0f, 24.0f);
        if (plus)
        {
            const float points[] = { 19, 13, 13, 13, 13, 19, 11, 19, 11, 13, 5,  13,
                                     5,  11, 11, 11, 11, 5,  13, 5,  13, 11, 19, 11 };
            // The plus is a single outline of twelve corners, given as x and y pairs, hence the
            // step of two.
            p.startNewSubPath (points[0], points[1]);
            for (size_t i = 2; i < std::size (points); i += 2)
                p.lineTo (points[i], points[i + 1]);
        }
        else
        {
            p.startNewSubPath (19, 13);
            p.lineTo (5, 13);
            p.lineTo (5, 11);
            p.lineTo (19, 11);
        }
        p.closeSubPath();
        p.setUsingNonZeroWinding (true);
        return p;
    }
} // namespace

Mod_MacroPanel::Mod_MacroPanel (int type, ModDataHandler* modelToUse)
    : Mod_UnitPanelBase (type, modelToUse)
{
    presetExtension = ".mmacr";
    const int s = type - firstType;

    prefix = prefixTable->getModPrefix (4 * type - 120);
    // The index adds 3 * s because type itself grows by just one from panel to panel. With type T
    // for the first panel, its macros use T to T + 3 and the second panel's use T + 4 to T + 7, so
    // no prefix is shared.
    for (int i = 0; i < numMacros; ++i)
        macroPrefixes.add (prefixTable->getModPrefix (3 * s + type + i));

    unitTree = juce::ValueTree (prefix);
    accentColour = theme->getColour (32).darker (1.0f);

    modDragItem.setVisible (false);
    powerButton.setVisible (false);

    for (auto& macro : macros)
        addAndMakeVisible (macro);

    setUpTitleLabel (titleLabel, s == 0 ? "MCR1-4" : "MCR5-8", accentColour, theme->getColour (8), 0.85f);

    const char* tooltips[] = { "Add a macro unit", "Delete a macro unit" };
    for (int i = 0; i < 2; ++i)
    {
        auto& button = buttons[(size_t) i];
        const auto dark = theme->getColour (7);
        button = std::make_unique<juce::ShapeButton> (juce::String(), dark, dark, dark);
        button->setColours (juce::Colour (0xff999999), juce::Colour (0xffd0d0d0), theme->getColour (5));
        addAndMakeVisible (*button);
        // Proportions are not kept, so the 24 x 24 box stretches to the button's bounds. The size
        // set here is temporary, as resized() assigns the real bounds.
        button->setShape (signPath (i == 0), true, false, false);
        button->setTooltip (tooltips[i]);
        // The index is captured by value: 0 adds a macro and 1 removes one.
        button->onClick = [this, i] { addOrDeleteUnit (i); };
    }

    applyUnitColour();
}

Mod_MacroPanel::~Mod_MacroPanel()
{
    countHolder.getValueObject().removeListener (this);
}

void Mod_MacroPanel::bindToModel (juce::ValueTree modMainTree, PropertyBinder& binder)
{
    undoManager = binder.undoManager;

    // A child already in the rack's tree wins over the panel's own, so a state loaded earlier is
    // kept. This has to be settled before anything is bound to unitTree.
    const auto existing = modMainTree.getChildWithName (prefix);
    if (existing.isValid())
        unitTree = existing;
    else
        modMainTree.appendChild (unitTree, binder.undoManager);

    // Hidden: each macro drags from its own item. It names the first macro.
    modDragItem.setDragDescription (ModUnitTypeTable::dragNameOf (typeId));

    const int s = typeId - firstType;
    // Numbering runs on across the panels: the first names MACRO1 to MACRO4 with indices 0 to 3,
    // the second MACRO5 to MACRO8 with 4 to 7.
    for (int i = 0; i < numMacros; ++i)
        macros[(size_t) i].bindToModel (unitTree, binder, macroPrefixes[i], "MACRO" + juce::String (4 * s + i + 1),
                                        4 * s + i);

    // The upper limit of 3 is the number of extra macros, and has to fit the cases in
    // widthFactorFor and the tables in resized().
    binder.bindSlider (unitTree, prefix + "y0", 0.0f, { 0.0, 3.0, 1.0 }, countHolder);
    // The flag lets bindToModel run again without registering the listener a second time.
    if (! listening)
    {
        countHolder.getValueObject().addListener (this);
        listening = true;
    }

    binder.bindButton (unitTree, prefix + "z0", false, minimiseButton, true);

    // These suffixes are handed to MacroPresetTree::apply when a preset is loaded.
    for (auto suffix : { "e1", "e2", "e3", "e4", "f1", "f2", "f3", "f4" })
        excludedPresetSuffixes.push_back (suffix);

    bindCtrlSeqTarget (unitTree, prefix, binder);

    powerRecheck.start (100, [this] { powerStateChanged(); });

    copyExistingProperties (unitTree, modMainTree);
}

void Mod_MacroPanel::resetToDefaults()
{
    // The count goes back to 0 too, so the unit ends up with one visible macro. Hidden macros are
    // reset as well and come up with defaults when added later.
    unitTree.setProperty (prefix + "z0", 0, undoManager);
    unitTree.setProperty (prefix + "0", 0, undoManager);
    unitTree.setProperty (prefix + "y0", 0, undoManager);

    for (int i = 0; i < numMacros; ++i)
    {
        const auto& p = macroPrefixes[i];
        unitTree.setProperty (p + "c0", 1.0, undoManager);
        unitTree.setProperty (p + "d0", 0, undoManager);
        unitTree.setProperty (p + "g0", "Macro", undoManager);
        unitTree.setProperty (p + "i0", 0, undoManager);
        unitTree.setProperty (p + "h0", 0, undoManager);
        unitTree.setProperty (p + "e0", 0.5, undoManager);
        for (auto stem : { "e", "f" })
            for (int k = stem[0] == 'e' ? 1 : 0; k <= 4; ++k)
                unitTree.setProperty (p + stem + juce::String (k), 0, undoManager);

        // The knob and the button live in host parameters, so the tree writes above do not replace
        // this call.
        macros[(size_t) i].resetValues();
    }
}

float Mod_MacroPanel::widthFactorFor (int extraCount)
{
    // Keyed by the extra macros, not by the number visible. The default serves 0 and also any
    // value outside 1 to 3, which then gets the narrowest width.
    switch (extraCount)
    {
    case 1:
        return 1.2211055f;
    case 2:
        return 1.723618f;
    case 3:
        return 2.2261307f;
    default:
        return 0.7135678f;
    }
}

float Mod_MacroPanel::getPanelHeightFactor() const
{
    return widthFactorFor (getExtraCount());
}

void Mod_MacroPanel::relayoutRack()
{
    if (auto* rack = findParentComponentOfClass<Mod_MainPanel>())
        rack->resized();
}

void Mod_MacroPanel::addOrDeleteUnit (int buttonIndex)
{
    const int count = getExtraCount();

    // At either end of the range the click leaves the count alone: adding stops at numMacros - 1
    // and deleting at 0. The count is changed through the slider, so the bound property follows
    // it.
    if (buttonIndex == 0 && count < numMacros - 1)
        countHolder.setValue (count + 1, juce::sendNotificationAsync);
    else if (buttonIndex == 1 && count > 0)
        countHolder.setValue (count - 1, juce::sendNotificationAsync);

    // The notification above is asynchronous, so this lays the rack out without waiting;
    // valueChanged does it again when the notification arrives.
    relayoutRack();

    // Runs after the delay and looks the rack up at that moment, so nothing is scrolled if the
    // panel is no longer inside one.
    scrollToSelf.start (scrollDelayMs,
                        [this]
                        {
                            if (auto* rack = findParentComponentOfClass<Mod_MainPanel>())
                                rack->scrollToUnit (getTypeId());
                        });
}

void Mod_MacroPanel::valueChanged (juce::Value&)
{
    // Whatever changed the count (a click, undo, a preset, a state load),
    // the rack gives the unit its new width.
    relayoutRack();
}

std::unique_ptr<juce::XmlElement> Mod_MacroPanel::createPresetTree (const juce::String& presetName)
{
    auto xml = MacroPresetTree::create (unitTree, macroPrefixes, presetName);

    // The knob and the button live in host parameters; the tree's copies
    // are only written by "Initialize".
    for (int i = 0; i < numMacros; ++i)
    {
        const auto key = "m" + juce::String (i + 1) + "_";
        const auto& macro = macros[(size_t) i];
        // Setting an attribute replaces one of the same name, so the widgets' present values win
        // over any copy taken from the tree. The keys run from "m1_" to "m4_", and applyPresetTree
        // reads the same ones.
        xml->setAttribute (key + "e0", macro.knob.knob.getValue());
        xml->setAttribute (key + "f0", macro.button.getToggleState() ? 1 : 0);
    }

    return xml;
}

void Mod_MacroPanel::applyPresetTree (const juce::ValueTree& preset)
{
    // Takes the tree's part of the preset first; the loop below then deals with the two values
    // that do not live there.
    MacroPresetTree::apply (unitTree, macroPrefixes, preset, excludedPresetSuffixes);

    // The knob and the button are host parameters: the preset reaches them
    // through the widgets, so the host and the engine both follow.
    for (int i = 0; i < numMacros; ++i)
    {
        const auto key = "m" + juce::String (i + 1) + "_";
        const auto cleaned = [&] (const char* suffix)
        {
            // Outside input: a knob or button never takes a number that is not clean.
            const auto stored = preset.getProperty (key + suffix);
            // A missing key stays void and skips the cleaning, which lets the code below tell "not
            // in the preset" from a stored zero.
            const auto value = stored.isVoid()
                                   ? stored
                                   : StoredTreeCleaning::cleanValue (StoredTreeCleaning::Area::modulationRack,
                                                                     macroPrefixes[i] + suffix, stored);
            return value.isVoid() ? stored : value;
        };
        const auto knobValue = cleaned ("e0");
        const auto buttonValue = cleaned ("f0");
        auto& macro = macros[(size_t) i];

        // A value the preset lacks is filled in from the widget, since setValues takes both. If
        // "e0" comes out as 0.25 and "f0" is missing while the button is on, the call is setValues
        // (0.25, 1.0). With both missing the macro is left as it is.
        if (! knobValue.isVoid() || ! buttonValue.isVoid())
            macro.setValues (knobValue.isVoid() ? macro.knob.knob.getValue() : (double) knobValue,
                             buttonValue.isVoid() ? (macro.button.getToggleState() ? 1.0 : 0.0) : (double) buttonValue);
    }
}

void Mod_MacroPanel::resized()
{
    layoutFrame();

    const bool minimised = isMinimised();
    // Both buttons are shown here when the unit is expanded, and the count then decides further
    // down which of them stays visible.
    for (auto& button : buttons)
        if (button != nullptr)
            button->setVisible (! minimised);
    if (minimised)
        return;

    const int x0 = bodyArea.getX(), y0 = bodyArea.getY(), w = bodyArea.getWidth(), h = bodyArea.getHeight();

    const int m = juce::jlimit (1, 12, trunc ((float) h * 0.03f));
    const int left = x0 + m;
    int innerW = juce::jmax (w - 2 * m, 0);
    const int top = juce::jmin (y0 + m, y0 + h - 1);
    const int remH = y0 + h - 1 - top;

    // The button strip is cut from the right edge first. With remH 200 and innerW 300 it is 18
    // wide at left + 282, and after a gap of 3 the macros have 279 pixels.
    const int bw = juce::jmin (trunc ((float) remH * 0.09f), innerW);
    innerW -= bw;
    const int bx = left + innerW;
    const int g = juce::jlimit (1, 8, trunc ((float) bw * 0.2f));
    innerW -= juce::jmin (g, innerW);

    // The limit also guards the lookups in widths and gaps, which have one entry for each count
    // from 0 to 3.
    const int count = juce::jlimit (0, numMacros - 1, getExtraCount());
    const int hb = juce::jmin (trunc ((float) remH * 0.5f), remH);
    // An odd pixel goes to the upper half: remH 201 gives 101 above and 100 below. Each button
    // then fills about the middle 30 % of its half, for the upper one 31 pixels after 35 are taken
    // off at both ends.
    const int ht = remH - hb;

    if (buttons[0] != nullptr && buttons[1] != nullptr)
    {
        // Plus disappears at four macros and minus at one, matching the limits in addOrDeleteUnit.
        buttons[0]->setVisible (count < 3);
        buttons[1]->setVisible (count > 0);
        const int a = trunc ((float) ht * 0.35f);
        buttons[0]->setBounds (bx, top + a, juce::jmax (bw, 0), juce::jmax (ht - 2 * a, 0));
        const int b = trunc ((float) hb * 0.35f);
        buttons[1]->setBounds (bx, top + ht + b, juce::jmax (bw, 0), juce::jmax (hb - 2 * b, 0));
    }

    for (int i = 0; i < numMacros; ++i)
        macros[(size_t) i].setVisible (i < count + 1);

    // A single macro takes the whole width, so the first entries of the two tables below are mere
    // placeholders that keep the index equal to count.
    if (count == 0)
    {
        macros[0].setBounds (left, top, innerW, remH);
        return;
    }

    // Shares of innerW per macro and per gap. For each count they add up to slightly less than 1,
    // for example 4 * 0.23 + 3 * 0.025 = 0.995, so the row fits and rest does not go negative.
    const float widths[] = { 0.0f, 0.475f, 0.31f, 0.23f };
    const float gaps[] = { 0.0f, 0.04f, 0.03f, 0.025f };
    const int uw = trunc ((float) innerW * widths[count]);
    const int ug = trunc ((float) innerW * gaps[count]);
    // With innerW 279 and one extra macro, uw is 132 and ug is 11, so rest is 4. Half of it goes
    // in front: the macros start at left + 2 and left + 145, and 2 pixels remain at the right.
    const int rest = innerW - uw * (count + 1) - ug * count;
    int x = left + (int) ((double) rest * 0.5);

    for (int i = 0; i <= count; ++i)
    {
        macros[(size_t) i].setBounds (x, top, uw, remH);
        x += uw + ug;
    }
}
