/*
 * Stores plain pointers to the four data objects without owning them, so these objects must
 * outlive the engine.
 */
#include "engine/filters/Filter_EngineBase.h"

Filter_EngineBase::Filter_EngineBase (FilterEngineData& filterDataToUse, ModDataHandler& modDataToUse,
                                      FxDataHandler& fxDataToUse, GateCtrlSeqData& gateDataToUse)
    : modData (&modDataToUse)
    , filterData (&filterDataToUse)
    , fxData (&fxDataToUse)
    , gateData (&gateDataToUse)
{
}

Filter_EngineBase::~Filter_EngineBase() = default;
