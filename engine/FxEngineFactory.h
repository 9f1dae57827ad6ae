// Builds the effect-rack engine of an effect type.
#pragma once

#include "engine/NqFxEngineBase.h"

#include <memory>

class FilterEngineData;
class FxDataHandler;
class ModDataHandler;
class GateCtrlSeqData;
class ScopeFifo;

// Maps an effect type (0..42) to its engine class. Every engine is built from
// the rack's data handlers; the filter-section unit also gets the filter
// section's data and the scope gets the processor's scope queue. The engine
// comes back unprepared and without blocks: the rack handler hands it those.
class FxEngineFactory
{
public:
    struct Services
    {
        FilterEngineData& filterData;
        FxDataHandler& fxData;
        ModDataHandler& modData;
        GateCtrlSeqData& gateData;
        ScopeFifo* scopeFifo;
    };

    // The new engine, or nullptr for a type that has no engine (including
    // anything outside 0..42).
    static std::unique_ptr<NqFxEngineBase> create (int typeId, const Services& services);
};
