/*
 * Shows a shaper unit's curve in the rack, lets it be changed there and swaps that display for a
 * separate editor held by the main panel. The curve lives in a child of the unit's tree, which the
 * display and the editor each turn into their own picture, so code that changes it must rebuild
 * whichever is showing. The "Open" and "Bi" switches act through valueChanged, and bindToModel has
 * to run before that, since it sets up the tree and the listeners.
 */
#include "gui/modpanels/shaper/Mod_ShaperPanel.h"

#include "gui/editor/Plugin_MainPanel.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/modpanels/shaper/Shaper_AdvancedPanel.h"
#include "gui/widgets/EditorEdit.h"
#include "model/PropertyBinder.h"
#include "model/UnitPresetTree.h"

namespace
{
    using ModPanelKit::Control;
} // namespace

const std::array<ModPanelKit::Control, 2>& Mod_ShaperPanel::switchControls()
{
    // The order is relied on by index: row 0 goes to biButton and row 1 to openButton, both in the
    // constructor and in bindToModel.
    static const std::array<Control, 2> rows{ {
        { "c", "Bi", "Bipolar switch" },
        { "w", "Open", "Opens the shape editor" },
    } };
    return rows;
}

const std::array<ModPanelKit::Control, 2>& Mod_ShaperPanel::knobControls()
{
    static const std::array<Control, 2> rows{ {
        { "f", "Smooth", "Controls the smoothness", 0.0f, 0.0, ModPanelKit::wholeHundred, false, 2 },
        { "g", "Output", "Controls the output level", 1.0f, 1.0, ModPanelKit::wholeHundred, false, 2 },
    } };
    return rows;
}

//==============================================================================
Mod_ShaperCtrlPanel::Mod_ShaperCtrlPanel()
    : ModKnobGroup (Mod_ShaperPanel::knobControls())
    , rateControl (theme->getColour (31))
{
    addAndMakeVisible (rateControl);
    setUpControls (0.74, "Medium", { theme->getColour (31), 1.6f, 0.75, 2, 0.25f, true });
}

void Mod_ShaperCtrlPanel::bindToTree (juce::ValueTree unitTree, PropertyBinder& binder, const juce::String& prefix)
{
    rateControl.bindToTree (unitTree, binder, prefix, false, 7, 10.005f, 0.5f);
    ModKnobGroup::bindToTree (unitTree, binder, prefix);
}

void Mod_ShaperCtrlPanel::resized()
{
    // The rate takes 0.385 of the inner width and the two knobs share the rest. A strip of 210 x
    // 100 gives aw = 205 and rw = 78, and with g = 7 the knobs get kt = 120.
    const auto W = getWidth(), H = getHeight();
    const auto mx = juce::jmin (juce::jlimit (1, 8, (int) ((float) W * 0.02f)), W - 1);
    const auto hh = juce::jmax (H - 2, 0);
    const auto my = juce::jmin (juce::jlimit (1, 12, (int) ((float) hh * 0.045f)), hh);
    const auto aw = W - 1 - mx, ah = hh - my;

    const auto rw = juce::jmin ((int) ((float) aw * 0.385f), aw);
    rateControl.setBounds (mx, my + 1, juce::jmax (rw, 0), juce::jmax (ah, 0));

    const auto rem = aw - rw;
    const auto g = juce::jmin ((int) ((float) rw * 0.1f), rem);
    const auto kt = juce::jmax (rem - g, 0);
    const auto v = (int) ((float) ah * 0.03f);
    const auto ky = my + 1 + v, kh = juce::jmax (ah - 2 * v, 0);
    const auto kw = (int) ((float) kt * 0.47f), kg = (int) ((float) kt * 0.04f);
    // What truncation leaves of kt is split to both sides: with kw = 56 and kg = 4 that is 2
    // pixels, so the first knob starts at 4 + 78 + 7 + 2 = 91 and the second at 151.
    auto x = mx + rw + g + (kt - 2 * kw - kg) / 2;

    for (size_t i = 0; i < 2; ++i)
    {
        const auto lh = juce::jmin ((int) ((float) kh * 0.29f), kh);
        labels[i].setBounds (x, ky, kw, lh);
        // A pixel between caption and knob, given up when the caption already fills the height.
        const auto d = juce::jmin (1, kh - lh);
        knobs[i].setBounds (x, ky + lh + d, kw, kh - lh - d);
        x += kw + kg;
    }
}

//==============================================================================
Mod_ShaperPanel::Mod_ShaperPanel (int type, ModDataHandler* modelToUse)
    : ModUnitPanel (type, modelToUse, sizeFactor, 1.1f)
    , instance (type - 28)
    , display (type - 28, modelToUse)
    , positionBar (modelToUse, type - 28)
{
    displayBackground.setFill (theme->getColour (7));
    displayBackground.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (displayBackground);
    // The later toBack wins the lowest place, so background ends up at the bottom with
    // displayBackground just above it; swapped, background would be drawn over displayBackground.
    displayBackground.toBack();
    background.toBack();

    for (auto* child : std::initializer_list<juce::Component*>{ &ctrlStrip, &display, &positionBar })
        addAndMakeVisible (child);

    for (auto* button : { &biButton, &openButton })
    {
        const auto& row = switchControls()[button == &biButton ? 0 : 1];
        ModPanelKit::setUpSwitch (*this, *button, buttonLook.get(), *theme, row.caption, row.tooltip);
    }

    // "Open" reads as a plain button: no outline, a dark text that lights up.
    openButton.getProperties().set ("outlinecolor", "0");
    openButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x00101010));
    openButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff101010));
    openButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffdddddd));

    addAndMakeVisible (diceButton);
    diceButton.setButtonText ("Dice");
    diceButton.setLookAndFeel (&diceLook.get());
    diceButton.setTooltip ("Left click: randomize, Right click: initialize");
    diceButton.getProperties().set ("fontsize", 0.7);
    diceButton.getProperties().set ("svg", 1);
    diceButton.getProperties().set ("outlinecolor", "0");
    diceButton.setColour (juce::TextButton::buttonOnColourId, theme->getColour (5));
    diceButton.setColour (juce::TextButton::buttonColourId, theme->getColour (5));
    diceButton.setColour (juce::TextButton::textColourOffId, ShaperShape::darkened (theme->getColour (31), 0.8333333f));
    diceButton.setColour (juce::TextButton::textColourOnId, ShaperShape::lightened (theme->getColour (31), 0.5555556f));
    diceButton.onClick = [this]
    {
        if (diceButton.wasRightClicked())
            display.initialise();
        else
            display.randomise();
    };
}

Mod_ShaperPanel::~Mod_ShaperPanel()
{
    // A juce::Value holds plain pointers to its listeners, so this panel must be taken off before
    // its own parts are destroyed.
    for (auto* button : { &biButton, &openButton })
    {
        button->getToggleStateValue().removeListener (this);
        button->setLookAndFeel (nullptr);
    }

    diceButton.setLookAndFeel (nullptr);
}

void Mod_ShaperPanel::bindToModel (juce::ValueTree modMainTree, PropertyBinder& binder)
{
    beginBinding (modMainTree, binder);

    ModPanelKit::bindSwitch (biButton, unitTree, binder, prefix, switchControls()[0]);
    ctrlStrip.bindToTree (unitTree, binder, prefix);
    ModPanelKit::bindSwitch (openButton, unitTree, binder, prefix, switchControls()[1]);

    // Listened to once bound: a stored open window opens from the delayed
    // refresh below, when the rack is laid out.
    for (auto* button : { &biButton, &openButton })
        button->getToggleStateValue().addListener (this);

    auto shape = shapeTree();

    // A unit without a stored curve gets an empty child, because display needs a tree to bind to.
    // Without an undo manager, adding it makes no undo step.
    if (! shape.isValid())
    {
        shape = juce::ValueTree (ShaperShape::treeType);
        unitTree.appendChild (shape, nullptr);
    }

    display.bindToTree (shape, prefix);

    excludedPresetSuffixes.insert (excludedPresetSuffixes.end(), { "j1", "j2", "j3", "j4", "k1", "k2", "k3", "k4" });
    ctrlStrip.appendSlotSuffixes (excludedPresetSuffixes);

    finishBinding (modMainTree, binder);

    // A state saved with the editor window open opens it again.
    editorReopen.start (500,
                        [this]
                        {
                            powerStateChanged();
                            toggleEditor();
                        });

    display.updateFrame();
}

void Mod_ShaperPanel::valueChanged (juce::Value& value)
{
    // The Value passed in need not be the same object as the one listened to, so the sources are
    // compared. What neither switch owns belongs to the base class.
    if (value.refersToSameSourceAs (openButton.getToggleStateValue()))
    {
        toggleEditor();
    }
    else if (value.refersToSameSourceAs (biButton.getToggleStateValue()))
    {
        display.updateFrame();
        relayoutRack();
    }
    else
    {
        ModUnitPanel::valueChanged (value);
    }
}

// Null when the panel sits outside a main panel, when no editor is open, or when the open one
// belongs to another unit.
Shaper_AdvancedPanel* Mod_ShaperPanel::findOpenEditor() const
{
    if (auto* mainPanel = findParentComponentOfClass<Plugin_MainPanel>())
        if (auto* editor = mainPanel->getShaperEditor(); editor != nullptr && editor->getTypeId() == typeId)
            return editor;

    return nullptr;
}

void Mod_ShaperPanel::toggleEditor()
{
    const auto open = isEditorWanted();

    for (auto* c : std::initializer_list<juce::Component*>{ &display, &positionBar, &diceButton })
        c->setVisible (! open);

    // The editor may have changed the curve while the display was hidden, so the display reads the
    // tree again before it is used.
    if (! open)
        display.rebuildFromTree();

    if (auto* mainPanel = findParentComponentOfClass<Plugin_MainPanel>())
    {
        if (open)
            mainPanel->openShaperEditor (typeId, unitTree);
        else
            mainPanel->closeShaperEditor (typeId);
    }
}

void Mod_ShaperPanel::closeAdvancedEditor()
{
    if (auto* mainPanel = findParentComponentOfClass<Plugin_MainPanel>())
        mainPanel->closeShaperEditor (typeId);
}

void Mod_ShaperPanel::resetToDefaults()
{
    closeAdvancedEditor();

    auto writer = resetWriter();
    writer.set ("a0", 1).set ("z0", 0).set ("0", 0).set ("c0", 0).set ("w0", 0);
    // The 7 and the 0.5 match those in Mod_ShaperCtrlPanel::bindToTree and have to change together
    // with them.
    writer.set ("h0", 0).set ("i0", 0).set ("j0", 7).clearSlots ("j", 4);
    writer.set ("k0", 0.5).clearSlots ("k", 4);

    for (const auto& row : knobControls())
        writer.control (row);

    display.initialise();
}

std::unique_ptr<juce::XmlElement> Mod_ShaperPanel::createPresetTree (const juce::String& presetName)
{
    auto xml = createUnitPresetTree (unitTree, presetName);
    const auto shape = shapeTree();

    if (xml != nullptr && shape.isValid())
        xml->addChildElement (ShaperShape::shortNameTree (shape).createXml().release());

    return xml;
}

void Mod_ShaperPanel::applyPresetTree (const juce::ValueTree& preset)
{
    const EditorEdit edit (*this);
    // Only the curve is taken: a shape preset is the curve itself, a unit
    // preset carries it as a child.
    const auto child = preset.getChildWithName (ShaperShape::treeType);
    auto target = shapeTree();

    if (! target.isValid())
        return;

    // A curve that is not well formed leaves the unit's curve as it was.
    const auto points = ShaperShape::fromPreset (child.isValid() ? child : preset);

    if (! points)
        return;

    ShaperShape::write (target, ShaperShape::Stems::of (prefix), *points);
    ShaperShape::handToEngine (model, instance, *points);

    // Only the picture in view is rebuilt; toggleEditor rebuilds the display when the editor
    // closes.
    if (auto* editor = findOpenEditor())
        editor->pointEditor.rebuildFromTree();
    else
        display.rebuildFromTree();
}

void Mod_ShaperPanel::refreshAfterStateChange()
{
    // Unlike applyPresetTree, this rebuilds the display even behind an open editor.
    display.rebuildFromTree();

    if (auto* editor = findOpenEditor())
        editor->pointEditor.rebuildFromTree();
}

void Mod_ShaperPanel::powerStateChanged()
{
    enableWithPower (display, { &openButton, &biButton, &ctrlStrip, &positionBar, &modDragItem, &ctrlSeqTarget });
}

void Mod_ShaperPanel::resized()
{
    if (! layOutFrameAndDisplay (display))
        return;

    // The upper part, t high, holds the curve and the button column, and the lower part, Hb high,
    // the control strip. A body of 300 x 210 at (0, 0) gives m = 7, Wa = 286 and Ha = 202, split
    // into t = 98 and Hb = 104.
    const auto x = bodyArea.getX(), y = bodyArea.getY(), w = bodyArea.getWidth(), h = bodyArea.getHeight();
    const auto m = juce::jlimit (1, 12, (int) ((float) h * 0.035f));
    const auto L = x + m, Wa = juce::jmax (w - 2 * m, 0);
    const auto T = juce::jmin (y + m, y + h - 1), Ha = (y + h - 1) - T;
    const auto t = juce::jmin ((int) ((float) Ha * 0.49f), Ha), Hb = Ha - t;
    const auto b = juce::jmin ((int) ((float) Wa * 0.16f), Wa), wl = Wa - b;
    const auto g = juce::jmin (juce::jlimit (1, 8, (int) ((float) b * 0.13f)), b);
    const auto bx = L + wl + g, bw = b - g;
    const auto bh = (int) ((float) t * 0.28f), vg = (int) ((float) t * 0.08f);
    // Three buttons and two gaps are centred in t: 98 - 81 - 14 leaves 3, half of it truncates to
    // 1, and the first button starts at 8.
    const auto y1 = T + (int) ((float) (t - 3 * bh - 2 * vg) * 0.5f);

    openButton.setBounds (bx, y1, bw, bh);
    diceButton.setBounds (bx, y1 + bh + vg, bw, bh);
    const auto e = (int) ((float) bw * 0.12f), f = (int) ((float) bh * 0.15f);
    biButton.setBounds (bx + e, y1 + 2 * (bh + vg) + f, juce::jmax (bw - 2 * e, 0), juce::jmax (bh - f, 0));

    juce::Path path;
    path.addRoundedRectangle ((float) L, (float) T, (float) wl, (float) t, 2.0f, 2.0f, true, true, true, true);

    // Layout can run again with the same size; an unchanged path is not set again, which spares a
    // repaint.
    if (path != backgroundPath)
    {
        backgroundPath = path;
        displayBackground.setPath (path);
    }

    const auto bounds = path.getBounds();
    const auto px = juce::roundToInt (bounds.getX()), py = juce::roundToInt (bounds.getY());
    const auto pw = juce::roundToInt (bounds.getWidth()), ph = juce::roundToInt (bounds.getHeight());
    const auto dw = juce::jmax (pw - 2, 0), dt = juce::jmax (ph - 2, 0);
    // The position bar's share is 6 pixels while there is room for them, and grows only from a dt
    // of about 400; here dt = 96 leaves dh = 90 for the display.
    const auto pb = juce::jmin (juce::jmax ((int) ((float) dt * 0.015f), 5) + 1, dt);
    const auto dh = dt - pb, d = juce::jmin (pb, 1);
    const auto k = (int) ((float) dh * 0.07f);

    display.setBounds (px + 1, py + 1, dw, dh);
    positionBar.setBounds (px + 1 + k, py + 1 + dh + d, juce::jmax (dw - 2 * k, 0), juce::jmax (pb - d, 0));

    const auto gc = juce::jmin ((int) ((float) t * 0.04f), Hb);
    // gc is taken out of Hb, so the strip still ends at y + h - 1: 108 + 101 = 209.
    ctrlStrip.setBounds (L, T + t + gc, Wa, Hb - gc);
}
