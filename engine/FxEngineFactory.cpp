#include "engine/FxEngineFactory.h"

#include "engine/RackEngineTraits.h"
#include "engine/filters/Filter_EngineHandler.h"
#include "engine/effects/Nq3BandEqEngine.h"
#include "engine/effects/NqBiquadEngine.h"
#include "engine/effects/NqBassMonoEngine.h"
#include "engine/effects/NqChorusEngine.h"
#include "engine/effects/NqBbpFlangerEngine.h"
#include "engine/effects/NqClipperEngine.h"
#include "engine/effects/NqDualCombEngine.h"
#include "engine/effects/NqFlangerEngine.h"
#include "engine/effects/NqHaasEngine.h"
#include "engine/effects/NqLimiterEngine.h"
#include "engine/effects/NqLofiEngine.h"
#include "engine/effects/NqOdDistEngine.h"
#include "engine/effects/NqPhaserEngine.h"
#include "engine/effects/NqScopeEngine.h"
#include "engine/effects/NqTiltEqEngine.h"
#include "engine/effects/NqTrePanEngine.h"
#include "engine/effects/NqTriChorusEngine.h"
#include "engine/effects/NqUtilEngine.h"
#include "engine/effects/NqVibratoEngine.h"
#include "engine/effects/NqVowelEngine.h"
#include "engine/effects/NqWavefolderEngine.h"

std::unique_ptr<NqFxEngineBase> FxEngineFactory::create (int typeId, const Services& services)
{
    // Each effect type gets a case here, next to a static_assert
    // (isFactoryFxEngine<...>), once its engine exists; a type without a
    // case builds nothing and the rack simply runs without that unit.
    switch (typeId)
    {
    case 0:
        static_assert (isFxRackEngine<Filter_EngineHandler>, "the rack handler calls these");
        return std::make_unique<Filter_EngineHandler> (typeId, services.filterData, services.fxData, services.modData,
                                                       services.gateData);
    case 7:
        static_assert (isFactoryFxEngine<NqChorusEngine>, "the rack handler calls these");
        return std::make_unique<NqChorusEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 8:
        static_assert (isFactoryFxEngine<NqTriChorusEngine>, "the rack handler calls these");
        return std::make_unique<NqTriChorusEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 9:
        static_assert (isFactoryFxEngine<NqVibratoEngine>, "the rack handler calls these");
        return std::make_unique<NqVibratoEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 10:
        static_assert (isFactoryFxEngine<NqFlangerEngine>, "the rack handler calls these");
        return std::make_unique<NqFlangerEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 11:
        static_assert (isFactoryFxEngine<NqBbpFlangerEngine>, "the rack handler calls these");
        return std::make_unique<NqBbpFlangerEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 12:
        static_assert (isFactoryFxEngine<NqPhaserEngine>, "the rack handler calls these");
        return std::make_unique<NqPhaserEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 14:
        static_assert (isFactoryFxEngine<NqTrePanEngine>, "the rack handler calls these");
        return std::make_unique<NqTrePanEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 13:
        static_assert (isFactoryFxEngine<NqDualCombEngine>, "the rack handler calls these");
        return std::make_unique<NqDualCombEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 15:
        static_assert (isFactoryFxEngine<NqBiquadEngine>, "the rack handler calls these");
        return std::make_unique<NqBiquadEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 17:
        static_assert (isFactoryFxEngine<Nq3BandEqEngine>, "the rack handler calls these");
        return std::make_unique<Nq3BandEqEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 18:
        static_assert (isFactoryFxEngine<NqVowelEngine>, "the rack handler calls these");
        return std::make_unique<NqVowelEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 19:
        static_assert (isFactoryFxEngine<NqTiltEqEngine>, "the rack handler calls these");
        return std::make_unique<NqTiltEqEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 20:
        static_assert (isFactoryFxEngine<NqLofiEngine>, "the rack handler calls these");
        return std::make_unique<NqLofiEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 21:
        static_assert (isFactoryFxEngine<NqClipperEngine>, "the rack handler calls these");
        return std::make_unique<NqClipperEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 22:
        static_assert (isFactoryFxEngine<NqOdDistEngine>, "the rack handler calls these");
        return std::make_unique<NqOdDistEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 23:
        static_assert (isFactoryFxEngine<NqWavefolderEngine>, "the rack handler calls these");
        return std::make_unique<NqWavefolderEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 30:
        static_assert (isFactoryFxEngine<NqLimiterEngine>, "the rack handler calls these");
        return std::make_unique<NqLimiterEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 34:
        static_assert (isFactoryFxEngine<NqUtilEngine>, "the rack handler calls these");
        return std::make_unique<NqUtilEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 35:
        static_assert (isFactoryFxEngine<NqHaasEngine>, "the rack handler calls these");
        return std::make_unique<NqHaasEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 36:
        static_assert (isFactoryFxEngine<NqBassMonoEngine>, "the rack handler calls these");
        return std::make_unique<NqBassMonoEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 37:
        static_assert (isFxRackEngine<NqScopeEngine> &&
                           std::is_constructible_v<NqScopeEngine, int, FxDataHandler&, ModDataHandler&,
                                                   GateCtrlSeqData&, ScopeFifo*>,
                       "the rack handler calls these; the scope also gets the processor's scope queue");
        return std::make_unique<NqScopeEngine> (typeId, services.fxData, services.modData, services.gateData,
                                                services.scopeFifo);
    default:
        break;
    }

    juce::ignoreUnused (services);
    return nullptr;
}
