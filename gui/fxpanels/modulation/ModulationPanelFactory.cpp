#include "gui/fxpanels/FxPanelFactory.h"

FX_UnitPanelBase* createModulationFxPanel (int /*type*/, FxDataHandler& /*fxData*/)
{
    return nullptr;
}
