#include "gui/modpanels/ModPanelFactory.h"

#include "gui/editor/racks/ModUnitTypeTable.h"
#include "gui/editor/racks/Mod_FrameOnlyPanel.h"

Mod_UnitPanelBase* createModUnitPanel (int typeId, ModDataHandler* model)
{
    const auto* kind = ModUnitTypeTable::kindOf (typeId);

    if (kind == nullptr)
        return nullptr;

    return new Mod_FrameOnlyPanel (typeId, model);
}
