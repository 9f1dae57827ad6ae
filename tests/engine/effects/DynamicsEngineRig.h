// A rack engine from the factory, with the rack's scratch blocks, for the
// dynamics and trigger effect tests.
#pragma once

#include "engine/FxEngineFactory.h"
#include "engine/NqFxEngineBase.h"
#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include "../filters/BlockRunner.h"

#include <array>
#include <memory>

namespace nqtest
{
    // Owns the engine together with the data objects and scratch buffers it works on. The engine
    // is declared last and so is destroyed first, while what it was created with still exists. The
    // undo manager comes before the data objects that take its address.
    struct DynamicsRig
    {
        explicit DynamicsRig (int type, double rateToUse = 48000.0, int blockSizeToUse = 256)
            : rate (rateToUse), blockSize (blockSizeToUse)
        {
            for (auto& s : scratch)
                s.setSize (2, blockSize);
            engine = FxEngineFactory::create (type, { filterData, fx, mod, gate, nullptr });
            // setSize does not clear by default, so the buffers are zeroed before the engine sees
            // them. The blocks handed over are views: resizing a buffer later would leave the
            // engine with stale pointers.
            for (auto& s : scratch)
                s.clear();
            engine->setScratchBlock (juce::dsp::AudioBlock<float> (scratch[0]));
            engine->setWorkBlocks (juce::dsp::AudioBlock<float> (scratch[1]), juce::dsp::AudioBlock<float> (scratch[2]),
                                   juce::dsp::AudioBlock<float> (scratch[3]));
            engine->prepare ({ rate, (juce::uint32) blockSize, 2 });
        }

        Channels run (double seconds, const std::function<float (int, long)>& input)
        {
            return runProcessor (*engine, (int) (seconds * rate), blockSize, input);
        }

        double rate;
        int blockSize;
        juce::UndoManager undoManager;
        FilterEngineData filterData{ &undoManager };
        ModDataHandler mod{ &undoManager };
        FxDataHandler fx{ &undoManager };
        GateCtrlSeqData gate{ &undoManager };
        std::array<juce::AudioBuffer<float>, 4> scratch;
        std::unique_ptr<NqFxEngineBase> engine;
    };

    // The floor of 1e-12 turns a gain of 0 into -240 dB instead of minus infinity.
    inline double toDb (double gain) { return 20.0 * std::log10 (std::max (gain, 1.0e-12)); }
} // namespace nqtest
