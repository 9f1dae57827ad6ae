/*
 * Creates the panel for an effect type: rejects types outside the table, asks the four family
 * factories in turn, and falls back to a bare frame when none of them answers.
 */
#include "gui/fxpanels/FxPanelFactory.h"

#include "gui/editor/racks/FX_FrameOnlyPanel.h"
#include "gui/editor/racks/FxUnitTypeTable.h"

FX_UnitPanelBase* createFxUnitPanel (int type, FxDataHandler& fxData)
{
    if (! FxUnitTypeTable::isValidType (type))
        return nullptr;

    for (auto* createFamilyPanel : { createModulationFxPanel, createFilterDrivePitchFxPanel, createDelayReverbFxPanel,
                                     createDynamicsUtilityFxPanel })
        if (auto* panel = createFamilyPanel (type, fxData))
            return panel;

    return new FX_FrameOnlyPanel (type, fxData);
}
