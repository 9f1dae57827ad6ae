#pragma once

class FX_UnitPanelBase;
class FxDataHandler;

// The panel that shows an effect unit of a type: the family's own panel
// where one exists, otherwise the unit frame with an empty body. The caller
// owns the result; a type outside the effect type table gives nullptr.
FX_UnitPanelBase* createFxUnitPanel (int type, FxDataHandler& fxData);

// Each family's own panels; nullptr for a type the family does not show.
FX_UnitPanelBase* createModulationFxPanel (int type, FxDataHandler& fxData);
FX_UnitPanelBase* createFilterDrivePitchFxPanel (int type, FxDataHandler& fxData);
FX_UnitPanelBase* createDelayReverbFxPanel (int type, FxDataHandler& fxData);
FX_UnitPanelBase* createDynamicsUtilityFxPanel (int type, FxDataHandler& fxData);
