#pragma once

class Mod_UnitPanelBase;
class ModDataHandler;

// The panel that shows the modulator unit of a type id: the kind's own panel
// where one exists, otherwise the unit frame with an empty body. The caller
// owns the result; a type id without a panel gives nullptr.
Mod_UnitPanelBase* createModUnitPanel (int typeId, ModDataHandler* model);
