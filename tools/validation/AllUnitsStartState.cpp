// Validation builds only (NQ_VALIDATION_START_STATE): every plug-in instance
// a host creates starts with all unit types in its effect rack instead of the
// default state, so the external validators exercise every engine. The
// plug-in's own factory function is wrapped at link time (--wrap), which
// leaves the product's code untouched; a normal build never compiles this.

#include "processor/NQVantorAudioProcessor.h"

extern "C" juce::AudioProcessor* __real__Z18createPluginFilterv();

extern "C" juce::AudioProcessor* __wrap__Z18createPluginFilterv()
{
    auto* processor = __real__Z18createPluginFilterv();

    if (auto* nq = dynamic_cast<NQVantorAudioProcessor*> (processor))
    {
        juce::String order ("FX:");
        for (int type = 0; type < FxDataHandler::numUnitTypes; ++type)
            order << (type == 0 ? "" : " ") << (type + 1) * 10;

        nq->fxMainTree.setProperty (nq->fxData.orderPropertyId, order, nullptr);
    }

    return processor;
}
