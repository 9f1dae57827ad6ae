/*
 * Sets up what the panels built on this class share and keeps a body display enabled only while
 * its unit is powered and expanded. A derived panel calls beginBinding first, binds its own
 * controls to unitTree, then calls finishBinding. Power changes arrive through valueChanged and,
 * once after binding, through a delay; both end in powerStateChanged. A derived resized starts
 * with layOutFrameAndDisplay and goes on to insetBody when that returns true.
 */
#include "gui/modpanels/ModUnitPanel.h"

#include "gui/editor/racks/ModUnitTypeTable.h"
#include "gui/editor/racks/Mod_MainPanel.h"
#include "model/PropertyBinder.h"

ModUnitPanel::ModUnitPanel (int type, ModDataHandler* modelToUse, float sizeFactor, float accentDarkening)
    : Mod_UnitPanelBase (type, modelToUse)
{
    const auto* kind = ModUnitTypeTable::kindOf (type);
    // An unknown type stops a debug build here; a release build carries on with an empty preset
    // extension and a grey header.
    jassert (kind != nullptr);

    prefix = prefixTable->getModPrefix (ModUnitTypeTable::prefixIndexOf (type));
    unitTree = juce::ValueTree (prefix);
    presetExtension = kind != nullptr ? kind->presetExtension : "";
    panelHeightFactor = sizeFactor;
    accentColour = juce::Colour (kind != nullptr ? kind->colourArgb : 0xff808080).darker (accentDarkening);

    setUpTitleLabel (titleLabel, ModUnitTypeTable::titleOf (type), accentColour, theme->getColour (8), 0.9f);
    applyUnitColour();
    powerButton.getToggleStateValue().addListener (this);
}

ModUnitPanel::~ModUnitPanel()
{
    powerButton.getToggleStateValue().removeListener (this);
}

void ModUnitPanel::beginBinding (juce::ValueTree& modMainTree, PropertyBinder& binder)
{
    undoManager = binder.undoManager;
    modDragItem.setDragDescription (ModUnitTypeTable::dragNameOf (typeId));

    // The lookup is by tree type, which is why the constructor gives unitTree the prefix as its
    // type. Controls bound before this point would stay on the discarded tree.
    const auto existing = modMainTree.getChildWithName (prefix);
    if (existing.isValid())
        unitTree = existing;
    else
        modMainTree.appendChild (unitTree, undoManager);

    binder.bindButton (unitTree, prefix + "a0", true, powerButton, true);
    binder.bindButton (unitTree, prefix + "z0", false, minimiseButton, true);
}

void ModUnitPanel::finishBinding (juce::ValueTree& modMainTree, PropertyBinder& binder)
{
    bindCtrlSeqTarget (unitTree, prefix, binder);

    powerRecheck.start (100, [this] { powerStateChanged(); });

    copyExistingProperties (unitTree, modMainTree);
}

void ModUnitPanel::valueChanged (juce::Value&)
{
    powerStateChanged();
}

void ModUnitPanel::relayoutRack()
{
    if (auto* frame = findParentComponentOfClass<Mod_MainPanel>())
        frame->resized();
}

void ModUnitPanel::enableDisplay (juce::Component& display)
{
    display.setEnabled (isPowered() && ! isMinimised());
}

void ModUnitPanel::enableWithPower (juce::Component& display, std::initializer_list<juce::Component*> controls)
{
    enableDisplay (display);
    const auto p = isPowered();

    for (auto* control : controls)
        control->setEnabled (p);
}

ModUnitPanel::BodyInset ModUnitPanel::insetBody() const
{
    const auto X = bodyArea.getX(), Y = bodyArea.getY(), W = bodyArea.getWidth(), H = bodyArea.getHeight();
    // For a body 210 high at y 0, m is 6, top is 6 and the height returned is 203.
    const auto m = juce::jlimit (1, 12, (int) ((float) H * 0.03f));
    const auto top = juce::jmin (Y + m, Y + H - 1);
    return { X + m, top, juce::jmax (W - 2 * m, 0), Y + H - 1 - top };
}

bool ModUnitPanel::layOutFrameAndDisplay (juce::Component& display)
{
    layoutFrame();
    enableDisplay (display);
    return ! isMinimised();
}
