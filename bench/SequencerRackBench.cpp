// Times the modulation rack with four step sequencers, four shapers and four
// gate sequencers (connected steps, shuffle, jitter, a 40-point shape,
// probability), next to a plain fill of the same modulation buffer.
//
//   nq_bench --benchmark_filter=SeqRack

#include "engine/ModulationBuffer.h"
#include "engine/NqVantor_ModEngineHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
    constexpr double benchRate = 48000.0;

    struct SeqRackUnderTest
    {
        explicit SeqRackUnderTest (int blockSize)
        {
            buffer.allocate (blockSize);
            audio.setSize (2, blockSize);
            audio.clear();

            // Fast free rates so that steps change in most blocks.
            for (auto& seq : mod->stepSeqUnits)
            {
                seq.tempoSync = false;
                seq.freeRate.value = 0.9f;
                seq.connections[2] = seq.connections[3] = true;
                seq.stepShapes.fill (5);
                seq.shuffle.value = 0.4f;
                seq.jitter.value = 0.5f;
                seq.smooth.value = 0.3f;
                seq.gate.value = 0.6f;
            }
            for (auto& gates : mod->gateSeqUnits)
            {
                gates.tempoSync = false;
                gates.freeRate.value = 0.9f;
                gates.probability.value = 0.5f;
                gates.direction = 7;
                gates.shuffle.rowA = 1 + ModSourceId::shaperFirst;
                gates.shuffle.amountA = 0.5f;
                gates.shuffle.updateEnabled();
            }

            std::vector<ShaperPoint> points;
            for (int p = 0; p < 40; ++p)
                points.push_back ({ (p % 5) * 0.4f - 0.8f, (float) ((p * 7) % 10) / 10.0f, (float) p / 40.0f });
            for (auto& shaper : mod->shaperUnits)
            {
                shaper.setPoints (points);
                shaper.freeRate.value = 0.9f;
                shaper.smooth.value = 0.2f;
            }

            mod->moduleListCache = "MOD:250 260 270 280 290 300 310 320 490 500 510 520";
            mod->parseModuleList();

            handler.setModulationBlock (buffer.getBlock());
            handler.prepare ({ benchRate, (juce::uint32) blockSize, 2 });
        }

        void process()
        {
            juce::dsp::AudioBlock<float> block (audio);
            handler.process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        juce::UndoManager undoManager;
        std::unique_ptr<ModDataHandler> mod = std::make_unique<ModDataHandler> (&undoManager);
        std::unique_ptr<GateCtrlSeqData> gate = std::make_unique<GateCtrlSeqData> (&undoManager);
        ModulationBuffer buffer;
        juce::AudioBuffer<float> audio;
        NqVantor_ModEngineHandler handler { *mod, *gate };
    };

    void reportSeqRackRate (benchmark::State& state, int blockSize)
    {
        const auto audioSeconds = (double) state.iterations() * blockSize / benchRate;
        state.counters["rtf"] =
            benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    void seqRackSequencersShapers (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        SeqRackUnderTest rack (blockSize);
        juce::ScopedNoDenormals noDenormals;

        for (auto _ : state)
        {
            rack.process();
            benchmark::ClobberMemory();
        }

        reportSeqRackRate (state, blockSize);
    }

    void seqRackReferenceFill (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        ModulationBuffer buffer;
        buffer.allocate (blockSize);
        auto block = buffer.getBlock();

        for (auto _ : state)
        {
            for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
                juce::FloatVectorOperations::fill (block.getChannelPointer (ch), 0.25f, blockSize);
            benchmark::ClobberMemory();
        }

        reportSeqRackRate (state, blockSize);
    }
} // namespace

BENCHMARK (seqRackReferenceFill)->Name ("SeqRack/ReferenceFill")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (seqRackSequencersShapers)->Name ("SeqRack/StepShaperGate")->Arg (64)->Arg (512)->ArgName ("block");
