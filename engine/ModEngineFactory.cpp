#include "engine/ModEngineFactory.h"

#include "engine/ModSourceId.h"
#include "engine/RackEngineTraits.h"

std::unique_ptr<NqModEngineBase> ModEngineFactory::create (int typeId, ModDataHandler& modData,
                                                           GateCtrlSeqData& gateData)
{
    const auto instance = ModTypeId::instanceOf (typeId);

    // Each kind returns its engine here, built with (typeId, instance,
    // modData, gateData) next to a static_assert (isModRackEngine<...>),
    // once that engine exists; until then the kind builds nothing.
    switch (ModTypeId::kindOf (typeId))
    {
    case ModKind::lfo:
    case ModKind::rnd:
    case ModKind::envf:
    case ModKind::xy:
    case ModKind::stepSeq:
    case ModKind::shaper:
    case ModKind::twodLfo:
    case ModKind::macro:
    case ModKind::gateSeq:
    case ModKind::math:
    case ModKind::none:
        break;
    }

    juce::ignoreUnused (instance, modData, gateData);
    return nullptr;
}
