#include "gui/fxpanels/FxPanelFactory.h"
#include "gui/fxpanels/filterdrivepitch/FX_FreqShifterPnl.h"
#include "gui/fxpanels/filterdrivepitch/FX_PchShifterPnl.h"
#include "gui/fxpanels/filterdrivepitch/FX_RingModPnl.h"

FX_UnitPanelBase* createFilterDrivePitchFxPanel (int type, FxDataHandler& fxData)
{
    if (type == 25)
        return new FX_PchShifterPnl (type, fxData);
    if (type == 26)
        return new FX_FreqShifterPnl (type, fxData);
    if (type == 42)
        return new FX_RingModPnl (type, fxData);
    return nullptr;
}
