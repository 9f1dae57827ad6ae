/*
 * Dresses the shared modulator frame with the title, colour and size from the type table and ties
 * it to the stored state. The constructor prepares a new, unattached unit tree; bindToModel then
 * either swaps it for the stored one or adds it to the model. Binding must come before
 * resetToDefaults, which writes to that tree through the undo manager set there.
 */
#include "gui/editor/racks/Mod_FrameOnlyPanel.h"

#include "gui/editor/racks/ModUnitTypeTable.h"
#include "model/PropertyBinder.h"

Mod_FrameOnlyPanel::Mod_FrameOnlyPanel (int type, ModDataHandler* modelToUse) : Mod_UnitPanelBase (type, modelToUse)
{
    // The rack builds only types that have a panel.
    const auto* kind = ModUnitTypeTable::kindOf (type);
    jassert (kind != nullptr);

    // The prefix index is not always the type id: macro type 41 uses index 44.
    prefix = prefixTable->getModPrefix (ModUnitTypeTable::prefixIndexOf (type));
    unitTree = juce::ValueTree (prefix);

    if (kind != nullptr)
    {
        presetExtension = kind->presetExtension;
        panelHeightFactor = kind->widthFactor;
        accentColour = juce::Colour (kind->colourArgb);
    }

    setUpTitleLabel (titleLabel, ModUnitTypeTable::titleOf (type), accentColour, theme->getColour (12), 0.85f);
    applyUnitColour();
}

Mod_FrameOnlyPanel::~Mod_FrameOnlyPanel() = default;

void Mod_FrameOnlyPanel::bindToModel (juce::ValueTree modMainTree, PropertyBinder& binder)
{
    // A stored child is adopted with its values. A ValueTree is a handle to shared data, so later
    // writes through unitTree reach the model.
    const auto existing = modMainTree.getChildWithName (prefix);

    if (existing.isValid())
        unitTree = existing;
    else
        modMainTree.appendChild (unitTree, binder.undoManager);

    undoManager = binder.undoManager;
    binder.bindButton (unitTree, prefix + "a0", true, powerButton, true);
    binder.bindButton (unitTree, prefix + "z0", false, minimiseButton, true);
    bindCtrlSeqTarget (unitTree, prefix, binder);
    modDragItem.setDragDescription (ModUnitTypeTable::dragNameOf (typeId));

    // A second look 100 ms after binding matches the CTRL SEQ box to the power button's state at
    // that time.
    powerRecheck.start (100, [this] { powerStateChanged(); });
}

void Mod_FrameOnlyPanel::resetToDefaults()
{
    // Through the undo manager: undoing a removal brings the unit back as
    // it was, not reset.
    unitTree.setProperty (prefix + "0", 0, undoManager);
    unitTree.setProperty (prefix + "a0", true, undoManager);
    unitTree.setProperty (prefix + "z0", false, undoManager);
}

void Mod_FrameOnlyPanel::powerStateChanged()
{
    ctrlSeqTarget.setEnabled (powerButton.getToggleState());
}

void Mod_FrameOnlyPanel::resized()
{
    layoutFrame();
}
