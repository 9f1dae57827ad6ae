/*
 * Maps types 38 to 41 to newly allocated panels, which the caller has to take over; another type
 * gives a null pointer, so the result needs checking before use.
 */
#include "gui/fxpanels/FxPanelFactory.h"
#include "gui/fxpanels/dynamicsutility/TrigEnvPanel.h"
#include "gui/fxpanels/dynamicsutility/TrigReplayPanel.h"
#include "gui/fxpanels/dynamicsutility/TrigTapeStopPanel.h"

FX_UnitPanelBase* createDynamicsUtilityFxPanel (int type, FxDataHandler& fxData)
{
    if (type == 38)
        return new FX_TapeStopPnl (type, fxData);
    if (type == 39)
        return new FX_ReversePnl (type, fxData);
    if (type == 40)
        return new FX_RepeatPnl (type, fxData);
    if (type == 41)
        return new FX_TrigEnvPnl (type, fxData);
    return nullptr;
}
