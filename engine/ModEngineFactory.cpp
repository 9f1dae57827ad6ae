/*
 * Splits a modulator type id into a kind, which picks the concrete engine class, and an instance
 * number within that kind, then builds that class on the heap. ModTypeId does both splits, so the
 * switch holds no knowledge of how ids are laid out. The engine leaves through the common base
 * pointer, and null is an ordinary answer that a caller must test for before use. Nothing is
 * cached: two calls with the same id give two separate engines over the same two data handlers.
 */
#include "engine/ModEngineFactory.h"

#include "shared/ModSourceId.h"
#include "engine/RackEngineTraits.h"
#include "engine/modulators/NqEnvfEngine.h"
#include "engine/modulators/NqGateSeqEngine.h"
#include "engine/modulators/NqLfoEngine.h"
#include "engine/modulators/NqMacroEngine.h"
#include "engine/modulators/NqMathEngine.h"
#include "engine/modulators/NqRndEngine.h"
#include "engine/modulators/NqShaperEngine.h"
#include "engine/modulators/NqStepSeqEngine.h"
#include "engine/modulators/NqTwodLfoEngine.h"
#include "engine/modulators/NqXyEngine.h"

std::unique_ptr<NqModEngineBase> ModEngineFactory::create (int typeId, ModDataHandler& modData,
                                                           GateCtrlSeqData& gateData)
{
    // Taken before the kind is known, so it is computed even for an id that builds nothing; it
    // reaches an engine only through the cases below.
    const auto instance = ModTypeId::instanceOf (typeId);

    // Each kind returns its engine here, built with (typeId, instance,
    // modData, gateData) next to a static_assert (isModRackEngine<...>),
    // once that engine exists; until then the kind builds nothing.
    switch (ModTypeId::kindOf (typeId))
    {
    case ModKind::xy:
        // The trait is tested here because the concrete type is still known; after the return only
        // NqModEngineBase is visible. An engine that does not satisfy it stops the build.
        static_assert (isModRackEngine<NqXyEngine>, "the rack handler calls these");
        return std::make_unique<NqXyEngine> (typeId, instance, modData, gateData);
    case ModKind::twodLfo:
        static_assert (isModRackEngine<NqTwodLfoEngine>, "the rack handler calls these");
        return std::make_unique<NqTwodLfoEngine> (typeId, instance, modData, gateData);
    case ModKind::macro:
        static_assert (isModRackEngine<NqMacroEngine>, "the rack handler calls these");
        return std::make_unique<NqMacroEngine> (typeId, instance, modData, gateData);
    case ModKind::math:
        static_assert (isModRackEngine<NqMathEngine>, "the rack handler calls these");
        return std::make_unique<NqMathEngine> (typeId, instance, modData, gateData);
    case ModKind::lfo:
        static_assert (isModRackEngine<NqLfoEngine>, "the rack handler calls these");
        return std::make_unique<NqLfoEngine> (typeId, instance, modData, gateData);
    case ModKind::rnd:
        static_assert (isModRackEngine<NqRndEngine>, "the rack handler calls these");
        return std::make_unique<NqRndEngine> (typeId, instance, modData, gateData);
    case ModKind::envf:
        static_assert (isModRackEngine<NqEnvfEngine>, "the rack handler calls these");
        return std::make_unique<NqEnvfEngine> (typeId, instance, modData, gateData);
    case ModKind::stepSeq:
        static_assert (isModRackEngine<NqStepSeqEngine>, "the rack handler calls these");
        return std::make_unique<NqStepSeqEngine> (typeId, instance, modData, gateData);
    case ModKind::shaper:
        static_assert (isModRackEngine<NqShaperEngine>, "the rack handler calls these");
        return std::make_unique<NqShaperEngine> (typeId, instance, modData, gateData);
    case ModKind::gateSeq:
        static_assert (isModRackEngine<NqGateSeqEngine>, "the rack handler calls these");
        return std::make_unique<NqGateSeqEngine> (typeId, instance, modData, gateData);
    // Named instead of left to a default label, so a compiler that warns about unhandled
    // enumerators can point at a new kind without a case.
    case ModKind::none:
        break;
    }

    juce::ignoreUnused (instance, modData, gateData);
    // Reached for ModKind::none and for a kind value that matches no case.
    return nullptr;
}
