#include "engine/FxEngineFactory.h"

#include "engine/RackEngineTraits.h"
#include "engine/filters/Filter_EngineHandler.h"
#include "engine/effects/NqChorusEngine.h"
#include "engine/effects/NqDualCombEngine.h"
#include "engine/effects/NqVowelEngine.h"

std::unique_ptr<NqFxEngineBase> FxEngineFactory::create (int typeId, const Services& services)
{
    // Each effect type gets a case here, next to a static_assert
    // (isFactoryFxEngine<...>), once its engine exists; a type without a
    // case builds nothing and the rack simply runs without that unit.
    switch (typeId)
    {
    case 0:
        static_assert (isFxRackEngine<Filter_EngineHandler>, "the rack handler calls these");
        return std::make_unique<Filter_EngineHandler> (typeId, services.filterData, services.fxData,
                                                       services.modData, services.gateData);
    case 7:
        static_assert (isFactoryFxEngine<NqChorusEngine>, "the rack handler calls these");
        return std::make_unique<NqChorusEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 13:
        static_assert (isFactoryFxEngine<NqDualCombEngine>, "the rack handler calls these");
        return std::make_unique<NqDualCombEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 18:
        static_assert (isFactoryFxEngine<NqVowelEngine>, "the rack handler calls these");
        return std::make_unique<NqVowelEngine> (typeId, services.fxData, services.modData, services.gateData);
    default:
        break;
    }

    juce::ignoreUnused (services);
    return nullptr;
}
