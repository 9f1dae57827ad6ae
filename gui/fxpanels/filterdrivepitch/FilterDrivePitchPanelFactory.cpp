/*
 * Maps an effect type number to a newly created panel, passing the number and the data handler on
 * to its constructor.
 */
#include "gui/fxpanels/FxPanelFactory.h"

#include "gui/fxpanels/filterdrivepitch/FX_3BandEqPnl.h"
#include "gui/fxpanels/filterdrivepitch/FX_BiquadPnl.h"
#include "gui/fxpanels/filterdrivepitch/FX_ClipperPnl.h"
#include "gui/fxpanels/filterdrivepitch/FX_LadderPnl.h"
#include "gui/fxpanels/filterdrivepitch/FX_LofiPnl.h"
#include "gui/fxpanels/filterdrivepitch/FX_MainFilterPanel.h"
#include "gui/fxpanels/filterdrivepitch/FX_OdDistPnl.h"
#include "gui/fxpanels/filterdrivepitch/FX_PulseModPnl.h"
#include "gui/fxpanels/filterdrivepitch/FX_WavefolderPnl.h"

// The panel is made with plain new and not kept here, so the caller has to take ownership.
FX_UnitPanelBase* createFilterDrivePitchFxPanel (int type, FxDataHandler& fxData)
{
    switch (type)
    {
        case 0:  return new FX_MainFilterPanel (type, fxData);
        case 15: return new FX_BiquadPnl (type, fxData);
        case 16: return new FX_LadderPnl (type, fxData);
        case 17: return new FX_3BandEqPnl (type, fxData);
        case 20: return new FX_LofiPnl (type, fxData);
        case 21: return new FX_ClipperPnl (type, fxData);
        case 22: return new FX_OdDistPnl (type, fxData);
        case 23: return new FX_WavefolderPnl (type, fxData);
        case 24: return new FX_PulseModPnl (type, fxData);
        // Numbers without a case, such as 1 to 14, 18 and 19, give a null pointer, so callers must
        // allow for one.
        default: return nullptr;
    }
}
