#include "gui/fxpanels/FxPanelFactory.h"

FX_UnitPanelBase* createFilterDrivePitchFxPanel (int /*type*/, FxDataHandler& /*fxData*/)
{
    return nullptr;
}
