/*
 * Creates the panel for a dynamics, utility or buffer-trigger effect from its type number. The new
 * object is returned as a raw pointer that the caller owns.
 */
#include "gui/fxpanels/FxPanelFactory.h"
#include "gui/fxpanels/dynamics/DynamicsPanel.h"
#include "gui/fxpanels/utilities/ScopePanel.h"
#include "gui/fxpanels/SimpleFxPanel.h"
#include "gui/fxpanels/buffertrigger/TrigEnvPanel.h"
#include "gui/fxpanels/buffertrigger/TrigReplayPanel.h"
#include "gui/fxpanels/buffertrigger/TrigTapeStopPanel.h"

FX_UnitPanelBase* createDynamicsUtilityFxPanel (int type, FxDataHandler& fxData)
{
    switch (type)
    {
    case 27:
        return new FX_CompPnl (fxData);
    case 28:
        return new FX_GatePnl (fxData);
    case 29:
        return new FX_EnvShaperPnl (fxData);
    case 30:
        return new FX_LimiterPnl (fxData);
    case 34:
        return new FC_UtilityPanl (fxData);
    case 35:
        return new FX_HaasPanl (fxData);
    case 36:
        return new FX_BassMonoPanl (fxData);
    case 37:
        return new FX_ScopePanl (fxData);
    case 38:
        // Types 38 to 41 also pass their number to the constructor; the panels above take only the
        // data handler.
        return new FX_TapeStopPnl (type, fxData);
    case 39:
        return new FX_ReversePnl (type, fxData);
    case 40:
        return new FX_RepeatPnl (type, fxData);
    case 41:
        return new FX_TrigEnvPnl (type, fxData);
    // This includes 31 to 33, which lie in the gap between the dynamics and utility numbers.
    default:
        return nullptr;
    }
}
