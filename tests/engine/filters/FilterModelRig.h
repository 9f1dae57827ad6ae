// A filter-section model on its own, fed by the data handlers it reads.
#pragma once

#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include "BlockRunner.h"

#include <memory>

namespace nqtest
{
    template <typename Model> struct FilterModelRig
    {
        explicit FilterModelRig (double rateToUse = 48000.0, int blockSizeToUse = 256)
            : rate (rateToUse)
            , blockSize (blockSizeToUse)
        {
            engine->prepare ({ rate, (juce::uint32) blockSize, 2 });
        }

        Channels runSamples (int numSamples, const std::function<float (int, long)>& input)
        {
            return runProcessor (*engine, numSamples, blockSize, input);
        }

        Channels run (double seconds, const std::function<float (int, long)>& input)
        {
            return runSamples ((int) (seconds * rate), input);
        }

        Channels silence (double seconds)
        {
            return run (seconds, [] (int, long) { return 0.0f; });
        }

        double rate;
        int blockSize;
        juce::UndoManager undoManager;
        FilterEngineData data{ &undoManager };
        ModDataHandler mod{ &undoManager };
        FxDataHandler fx{ &undoManager };
        GateCtrlSeqData gate{ &undoManager };
        std::unique_ptr<Model> engine = std::make_unique<Model> (data, mod, fx, gate);
    };
} // namespace nqtest
