#include "engine/FxEngineFactory.h"

#include "engine/RackEngineTraits.h"

std::unique_ptr<NqFxEngineBase> FxEngineFactory::create (int typeId, const Services& services)
{
    // Each effect type gets a case here, next to a static_assert
    // (isFactoryFxEngine<...>), once its engine exists; a type without a
    // case builds nothing and the rack simply runs without that unit.
    switch (typeId)
    {
    default:
        break;
    }

    juce::ignoreUnused (services);
    return nullptr;
}
