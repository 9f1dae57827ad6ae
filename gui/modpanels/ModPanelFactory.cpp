/*
 * Picks the panel class for a modulator type id from fixed id ranges and allocates it with the
 * given model. ModUnitTypeTable first decides whether the id exists at all; a known id that no
 * range claims gets the plain frame.
 */
#include "gui/modpanels/ModPanelFactory.h"

#include "gui/editor/racks/ModUnitTypeTable.h"
#include "gui/editor/racks/Mod_FrameOnlyPanel.h"
#include "gui/modpanels/Mod_EnvfPanel.h"
#include "gui/modpanels/Mod_LfoPanel.h"
#include "gui/modpanels/Mod_MacroPanel.h"
#include "gui/modpanels/Mod_MathPanel.h"
#include "gui/modpanels/Mod_RndPanel.h"
#include "gui/modpanels/Mod_TwodLfoPanel.h"
#include "gui/modpanels/Mod_XyPanel.h"
#include "gui/modpanels/gateseq/Mod_GateSeqPanel.h"
#include "gui/modpanels/shaper/Mod_ShaperPanel.h"
#include "gui/modpanels/stepseq/Mod_StepSeqPanel.h"

Mod_UnitPanelBase* createModUnitPanel (int typeId, ModDataHandler* model)
{
    const auto* kind = ModUnitTypeTable::kindOf (typeId);

    // Nothing is allocated for an id the table doesn't know, so a caller has to test the result
    // before using it.
    if (kind == nullptr)
        return nullptr;

    // The ranges don't overlap, so their order is free. Ids between them, such as 20 to 23, run
    // through to the last return.
    if (typeId >= 0 && typeId <= 7)
        return new Mod_LfoPanel (typeId, model);
    if (typeId >= 8 && typeId <= 11)
        return new Mod_RndPanel (typeId, model);
    if (typeId >= 12 && typeId <= 15)
        return new Mod_EnvfPanel (typeId, model);
    if (typeId >= 16 && typeId <= 19)
        return new Mod_XyPanel (typeId, model);
    if (typeId >= 24 && typeId <= 27)
        return new Mod_StepSeqPanel (typeId, model);
    if (typeId >= 28 && typeId <= 31)
        return new Mod_ShaperPanel (typeId, model);
    if (typeId >= 32 && typeId <= 35)
        return new Mod_TwodLfoPanel (typeId, model);
    if (typeId == 40 || typeId == 41)
        return new Mod_MacroPanel (typeId, model);
    if (typeId >= 48 && typeId <= 51)
        return new Mod_GateSeqPanel (typeId, model);
    if (typeId >= 52 && typeId <= 55)
        return new Mod_MathPanel (typeId, model);

    return new Mod_FrameOnlyPanel (typeId, model);
}
