// Times the control sequencer with all 16 tracks full of short segments and
// shuffle on, next to a plain fill of one phase block (its phase work's floor).
//
//   nq_bench --benchmark_filter=CtrlSeq

#include "BenchSupport.h"

#include "engine/CtrlSeq_Engine.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <memory>

namespace
{
    // Holds the engine with the data it reads. The engine is built from references to what gate
    // and mod point at, so both must be declared above it; they are then also destroyed after it.
    struct CtrlSeqUnderTest
    {
        explicit CtrlSeqUnderTest (int blockSize)
        {
            // A fast cycle, so that step changes (the costly blocks) are frequent.
            auto grid = juce::ValueTree ("gridptrn1");
            int property = 1;
            // Even tracks start segments at 0, 2 to 14 and odd tracks at 1, 3 to 15, so each of
            // the 16 steps has eight tracks starting one. That makes 128 properties: track 0
            // writes G_1 "0_0_1" to G_8 "0_14_1", and track 1 begins at G_9 with "1_1_1".
            for (int track = 0; track < 16; ++track)
                for (int first = track % 2; first < 16; first += 2)
                    grid.setProperty ("G_" + juce::String (property++),
                                      juce::String (track) + "_" + juce::String (first) + "_1", nullptr);
            // The grid must be in the tree before the gate data is bound to it and reads the
            // patterns.
            tree.appendChild (grid, nullptr);
            gate->bindToTree (tree);
            gate->readPatterns();
            gate->patternChanged = true;

            gate->seqOn = true;
            gate->syncOn = true;
            gate->syncSpeed = 13;
            gate->shuffle = 0.4f;
            engine.prepare ({ nqbench::benchRate, (juce::uint32) blockSize, 2 });
        }

        juce::ValueTree tree { "trigseq" };
        std::unique_ptr<ModDataHandler> mod = std::make_unique<ModDataHandler> (nullptr);
        std::unique_ptr<GateCtrlSeqData> gate = std::make_unique<GateCtrlSeqData> (nullptr);
        CtrlSeq_Engine engine { *gate, *mod };
    };

    void ctrlSeqSixteenFullTracks (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        CtrlSeqUnderTest seq (blockSize);

        // Setup stays outside the timed loop, and one engine serves all iterations, so its state
        // carries over from block to block.
        for (auto _ : state)
        {
            seq.engine.processBlock (blockSize);
            benchmark::ClobberMemory();
        }

        nqbench::reportRealTimeFactor (state, blockSize);
    }

    void ctrlSeqReferenceFill (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        juce::HeapBlock<float> phases ((size_t) blockSize);

        for (auto _ : state)
        {
            juce::FloatVectorOperations::fill (phases.get(), 0.25f, blockSize);
            // Makes the compiler assume memory is read here, so that it keeps the repeated
            // identical fills.
            benchmark::ClobberMemory();
        }

        nqbench::reportRealTimeFactor (state, blockSize);
    }
} // namespace

BENCHMARK (ctrlSeqReferenceFill)->Name ("CtrlSeq/ReferenceFill")->Apply (nqbench::atBlockSizes);
BENCHMARK (ctrlSeqSixteenFullTracks)->Name ("CtrlSeq/SixteenFullTracks")->Apply (nqbench::atBlockSizes);
