#include "gui/fxpanels/FxPanelFactory.h"

#include "gui/fxpanels/filterdrivepitch/FX_3BandEqPnl.h"
#include "gui/fxpanels/filterdrivepitch/FX_BiquadPnl.h"
#include "gui/fxpanels/filterdrivepitch/FX_LadderPnl.h"
#include "gui/fxpanels/filterdrivepitch/FX_PulseModPnl.h"

FX_UnitPanelBase* createFilterDrivePitchFxPanel (int type, FxDataHandler& fxData)
{
    if (type == 15)
        return new FX_BiquadPnl (type, fxData);
    if (type == 16)
        return new FX_LadderPnl (type, fxData);
    if (type == 17)
        return new FX_3BandEqPnl (type, fxData);
    if (type == 24)
        return new FX_PulseModPnl (type, fxData);
    return nullptr;
}
