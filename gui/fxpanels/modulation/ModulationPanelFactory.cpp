/*
 * Maps a unit type number to a newly allocated panel, handing the same number and data handler on
 * to its constructor. The result is a raw pointer that the caller has to own.
 */
#include "gui/fxpanels/FxPanelFactory.h"

#include "gui/fxpanels/modulation/FX_ChorusPnl.h"
#include "gui/fxpanels/modulation/FX_DualCombPnl.h"
#include "gui/fxpanels/modulation/FX_FlangerPnl.h"
#include "gui/fxpanels/modulation/FX_PhaserPnl.h"
#include "gui/fxpanels/modulation/FX_TrePanPnl.h"

FX_UnitPanelBase* createModulationFxPanel (int type, FxDataHandler& fxData)
{
    switch (type)
    {
    case 7:
        return new FX_ChorusPnl (type, fxData);
    case 8:
        return new FX_TriChorusPnl (type, fxData);
    case 9:
        return new FX_VibratoPnl (type, fxData);
    case 10:
        return new FX_FlangerPnl (type, fxData);
    case 11:
        return new FX_BBPFlangerPnl (type, fxData);
    case 12:
        return new FX_PhaserPnl (type, fxData);
    case 13:
        return new FX_DualCombPnl (type, fxData);
    case 14:
        return new FX_TrePanPnl (type, fxData);
    // A type outside 7 to 14 builds nothing, so callers must test for null.
    default:
        return nullptr;
    }
}
