// Times the modulation rack alone with pads, 2-D LFOs, macros and math units,
// next to a plain fill of the same modulation buffer (the hold step's floor).
//
//   nq_bench --benchmark_filter=ModRack

#include "engine/ModulationBuffer.h"
#include "engine/NqVantor_ModEngineHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
    constexpr double benchRate = 48000.0;

    struct ModRackUnderTest
    {
        explicit ModRackUnderTest (int blockSize)
        {
            buffer.allocate (blockSize);
            audio.setSize (2, blockSize);
            audio.clear();

            // Every unit reads a source, so the knob reading is timed too.
            for (auto& pad : mod->xyUnits)
            {
                pad.x.rowA = 1 + ModSourceId::twodLfoFirst;
                pad.x.amountA = 0.5f;
                pad.x.updateEnabled();
            }
            for (auto& math : mod->mathUnits)
            {
                math.sourceA = 1 + ModSourceId::xyFirst;
                math.sourceB = 1 + ModSourceId::twodLfoFirst + 1;
                math.operationB = 2;
                math.smooth.value = 0.3f;
            }
            mod->macros[0].count = 3;
            mod->macros[4].count = 3;

            mod->moduleListCache = "MOD:330 340 350 360 170 180 190 200 410 420 530 540 550 560";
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

    void reportModRackRate (benchmark::State& state, int blockSize)
    {
        const auto audioSeconds = (double) state.iterations() * blockSize / benchRate;
        state.counters["rtf"] =
            benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    void modRackPadsLfosMacrosMath (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        ModRackUnderTest rack (blockSize);
        juce::ScopedNoDenormals noDenormals;

        for (auto _ : state)
        {
            rack.process();
            benchmark::ClobberMemory();
        }

        reportModRackRate (state, blockSize);
    }

    void modRackReferenceFill (benchmark::State& state)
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

        reportModRackRate (state, blockSize);
    }
} // namespace

BENCHMARK (modRackReferenceFill)->Name ("ModRack/ReferenceFill")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (modRackPadsLfosMacrosMath)->Name ("ModRack/PadsLfosMacrosMath")->Arg (64)->Arg (512)->ArgName ("block");
