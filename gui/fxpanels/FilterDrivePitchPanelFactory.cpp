/*
 * Maps an effect type number to a newly allocated panel for the filter, drive and pitch units.
 * createFxUnitPanel asks this function along with the other family factories and takes the first
 * panel it gets, so a null result here means that another factory or the empty frame has to serve
 * the type.
 */
#include "gui/fxpanels/FxPanelFactory.h"
#include "gui/fxpanels/filtereq/FX_3BandEqPnl.h"
#include "gui/fxpanels/filtereq/FX_BiquadPnl.h"
#include "gui/fxpanels/drives/FX_ClipperPnl.h"
#include "gui/fxpanels/pitchcarrier/FX_FreqShifterPnl.h"
#include "gui/fxpanels/filtereq/FX_LadderPnl.h"
#include "gui/fxpanels/drives/FX_LofiPnl.h"
#include "gui/fxpanels/filtereq/FX_MainFilterPanel.h"
#include "gui/fxpanels/drives/FX_OdDistPnl.h"
#include "gui/fxpanels/pitchcarrier/FX_PchShifterPnl.h"
#include "gui/fxpanels/drives/FX_PulseModPnl.h"
#include "gui/fxpanels/pitchcarrier/FX_RingModPnl.h"
#include "gui/fxpanels/filtereq/FX_TiltEqPnl.h"
#include "gui/fxpanels/filtereq/FX_VowelPnl.h"
#include "gui/fxpanels/drives/FX_WavefolderPnl.h"

FX_UnitPanelBase* createFilterDrivePitchFxPanel (int type, FxDataHandler& fxData)
{
    switch (type)
    {
    case 0:
        return new FX_MainFilterPanel (type, fxData);
    case 15:
        return new FX_BiquadPnl (type, fxData);
    case 16:
        return new FX_LadderPnl (type, fxData);
    case 17:
        return new FX_3BandEqPnl (type, fxData);
    case 18:
        return new FX_VowelPnl (type, fxData);
    case 19:
        return new FX_TiltEqPnl (type, fxData);
    case 20:
        return new FX_LofiPnl (type, fxData);
    case 21:
        return new FX_ClipperPnl (type, fxData);
    case 22:
        return new FX_OdDistPnl (type, fxData);
    case 23:
        return new FX_WavefolderPnl (type, fxData);
    case 24:
        return new FX_PulseModPnl (type, fxData);
    case 25:
        return new FX_PchShifterPnl (type, fxData);
    case 26:
        return new FX_FreqShifterPnl (type, fxData);
    // Type 42 stands apart from the run 15 to 26, so a range check on the type could not replace
    // the switch.
    case 42:
        return new FX_RingModPnl (type, fxData);
    // Type 14 or 27, for instance, ends here without an allocation.
    default:
        return nullptr;
    }
}
