/*
 * Maps an effect type number to a newly allocated panel: 1 to 6 are delays, 31 to 33 reverbs. The
 * caller receives a raw pointer and takes over its ownership.
 */
#include "gui/fxpanels/FxPanelFactory.h"

#include "gui/fxpanels/delays/FX_FilterDLPnl.h"
#include "gui/fxpanels/reverbs/FX_ReverbPanels.h"
#include "gui/fxpanels/delays/FX_SectionDelayPanels.h"
#include "gui/fxpanels/delays/FX_SimpleDelayPanels.h"

FX_UnitPanelBase* createDelayReverbFxPanel (int type, FxDataHandler& fxData)
{
    switch (type)
    {
    case 1:
        return new FX_SmpDLPnl (type, fxData);
    case 2:
        return new FX_GrnDLPnl (type, fxData);
    case 3:
        return new FX_ResoDLPnl (type, fxData);
    case 4:
        return new FX_ModDLPnl (type, fxData);
    case 5:
        return new FX_MTapDLPnl (type, fxData);
    case 6:
        return new FX_FilterDLPnl (type, fxData);
    case 31:
        return new FX_ReverbPnl (type, fxData);
    case 32:
        return new FX_ModVerbPnl (type, fxData);
    case 33:
        return new FX_TremVerbPnl (type, fxData);
    // Numbers outside both ranges create nothing, so callers must be ready for null.
    default:
        return nullptr;
    }
}
