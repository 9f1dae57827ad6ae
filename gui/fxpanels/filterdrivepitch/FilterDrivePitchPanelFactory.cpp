#include "gui/fxpanels/FxPanelFactory.h"

#include "gui/fxpanels/filterdrivepitch/FX_ClipperPnl.h"
#include "gui/fxpanels/filterdrivepitch/FX_LofiPnl.h"
#include "gui/fxpanels/filterdrivepitch/FX_MainFilterPanel.h"
#include "gui/fxpanels/filterdrivepitch/FX_OdDistPnl.h"
#include "gui/fxpanels/filterdrivepitch/FX_WavefolderPnl.h"

FX_UnitPanelBase* createFilterDrivePitchFxPanel (int type, FxDataHandler& fxData)
{
    if (type == 0)
        return new FX_MainFilterPanel (type, fxData);
    if (type == 20)
        return new FX_LofiPnl (type, fxData);
    if (type == 21)
        return new FX_ClipperPnl (type, fxData);
    if (type == 22)
        return new FX_OdDistPnl (type, fxData);
    if (type == 23)
        return new FX_WavefolderPnl (type, fxData);
    return nullptr;
}
