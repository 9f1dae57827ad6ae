#pragma once

#include "engine/MainEngine.h"
#include "processor/NQVantorAudioProcessor.h"

#include "support/HeadlessJuce.h"

#include <vector>

// Set-up shared by the tests that run effect racks through the real processor.
namespace nqtest
{
    // The type ids of the engines in the processor's live rack, in order.
    inline std::vector<int> rackTypes (NQVantorAudioProcessor& p)
    {
        std::vector<int> types;
        auto& handler = p.getMainEngine().getFxEngineHandler();
        for (int i = 0; i < handler.getNumEngines(); ++i)
            if (auto* engine = handler.getEngine (i))
                types.push_back (engine->getTypeId());
        return types;
    }

    // Sets the rack order, prepares the processor and waits until it is ready
    // to process; false when it never got ready.
    inline bool prepareRackProcessor (NQVantorAudioProcessor& p, const juce::String& order, double sampleRate, int blockSize)
    {
        p.fxMainTree.setProperty (p.fxData.orderPropertyId, order, nullptr);
        p.setRateAndBufferSizeDetails (sampleRate, blockSize);
        p.prepareToPlay (sampleRate, blockSize);
        return runMessageLoopUntil ([&p] { return p.isReadyToProcess(); }, 2000);
    }
} // namespace nqtest
