/*
 * Shows a rack unit that has only the common frame, with title, width and preset extension read
 * from the type table. It starts with an empty state tree, which binding either swaps for the
 * saved one or adds to the rack's tree.
 */
#include "gui/editor/racks/FX_FrameOnlyPanel.h"

#include "gui/editor/racks/FxUnitTypeTable.h"
#include "model/PropertyBinder.h"

FX_FrameOnlyPanel::FX_FrameOnlyPanel (int type, FxDataHandler& data)
    : FX_UnitPanelBase (type, data)
{
    const auto& entry = FxUnitTypeTable::entry (type);
    presetExtension = entry.presetExtension;
    panelHeightFactor = entry.widthFactor;
    unitTree = juce::ValueTree (prefix);

    setUpTitleLabel (titleLabel, entry.title, accentColour, theme->getColour (8), 0.85f);
    applyUnitColour();
}

FX_FrameOnlyPanel::~FX_FrameOnlyPanel() = default;

void FX_FrameOnlyPanel::bindToModel (juce::ValueTree fxMainTree, PropertyBinder& binder)
{
    const auto existing = fxMainTree.getChildWithName (prefix);

    // Saved state wins: the buttons must be bound to the tree that is really in the model, so this
    // choice comes before the bindings.
    if (existing.isValid())
        unitTree = existing;
    else
        fxMainTree.appendChild (unitTree, nullptr);

    binder.bindButton (unitTree, prefix + "a0", true, powerButton, true);
    binder.bindButton (unitTree, prefix + "z0", false, minimiseButton, true);
    bindCtrlSeqTarget (unitTree, prefix, binder);

    powerRecheck.start (100, [this] { powerStateChanged(); });
}

void FX_FrameOnlyPanel::resetToDefaults()
{
    // Writes to the tree, not to the buttons.
    unitTree.setProperty (prefix + "0", 0, nullptr);
    unitTree.setProperty (prefix + "a0", true, nullptr);
    unitTree.setProperty (prefix + "z0", false, nullptr);
}

void FX_FrameOnlyPanel::powerStateChanged()
{
    ctrlSeqTarget.setEnabled (powerButton.getToggleState());
}

void FX_FrameOnlyPanel::resized()
{
    layoutFrame();
}
