#include "gui/modpanels/ModPanelFactory.h"

#include "gui/editor/racks/ModUnitTypeTable.h"
#include "gui/editor/racks/Mod_FrameOnlyPanel.h"
#include "gui/modpanels/Mod_MacroPanel.h"
#include "gui/modpanels/Mod_MathPanel.h"
#include "gui/modpanels/Mod_TwodLfoPanel.h"

Mod_UnitPanelBase* createModUnitPanel (int typeId, ModDataHandler* model)
{
    const auto* kind = ModUnitTypeTable::kindOf (typeId);

    if (kind == nullptr)
        return nullptr;

    if (typeId >= 32 && typeId <= 35)
        return new Mod_TwodLfoPanel (typeId, model);
    if (typeId == 40 || typeId == 41)
        return new Mod_MacroPanel (typeId, model);
    if (typeId >= 52 && typeId <= 55)
        return new Mod_MathPanel (typeId, model);

    return new Mod_FrameOnlyPanel (typeId, model);
}
