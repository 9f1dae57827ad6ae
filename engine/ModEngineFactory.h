// Builds the modulator engine of a modulator type.
#pragma once

#include "engine/NqModEngineBase.h"

#include <memory>

class ModDataHandler;
class GateCtrlSeqData;

// Maps a modulator type (a ModTypeId, 0..55) to its engine class, built with
// the type, its instance within its kind and the two data handlers. The engine
// comes back unprepared and without the modulation block: the rack handler
// hands it those.
class ModEngineFactory
{
public:
    // The new engine, or nullptr for a type that has no engine (ids 20-23,
    // 36-39, 42-47, anything outside 0..55, and kinds not built yet).
    static std::unique_ptr<NqModEngineBase> create (int typeId, ModDataHandler& modData, GateCtrlSeqData& gateData);
};
