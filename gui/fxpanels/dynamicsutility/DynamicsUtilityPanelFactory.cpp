#include "gui/fxpanels/FxPanelFactory.h"

FX_UnitPanelBase* createDynamicsUtilityFxPanel (int /*type*/, FxDataHandler& /*fxData*/)
{
    return nullptr;
}
