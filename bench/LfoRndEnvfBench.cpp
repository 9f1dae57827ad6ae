// Times the LFO, random and envelope-follower units of the modulation rack,
// one kind at a time (every unit of the kind), on a noise input.
//
//   nq_bench --benchmark_filter=ModSources

#include "engine/ModulationBuffer.h"
#include "engine/NqVantor_ModEngineHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
    constexpr double sourcesRate = 48000.0;

    struct SourcesUnderTest
    {
        SourcesUnderTest (int blockSize, const juce::String& moduleList)
        {
            buffer.allocate (blockSize);
            audio.setSize (2, blockSize);
            juce::Random random (9);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    audio.setSample (ch, i, random.nextFloat() - 0.5f);

            // Smoothing, saturation, glide and a delay: the costlier paths.
            for (auto& lfo : mod->lfoUnits)
            {
                lfo.saturate = true;
                lfo.smooth.value = 0.3f;
                lfo.freeRate.value = 0.9f;
            }
            for (auto& rnd : mod->rndUnits)
            {
                rnd.glide = true;
                rnd.freeRate.value = 1.0f;
            }
            for (auto& envf : mod->envfUnits)
                envf.delay.value = 0.2f;

            mod->moduleListCache = moduleList;
            mod->parseModuleList();

            handler.setModulationBlock (buffer.getBlock());
            handler.prepare ({ sourcesRate, (juce::uint32) blockSize, 2 });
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

    void timeSources (benchmark::State& state, const char* moduleList)
    {
        const auto blockSize = (int) state.range (0);
        SourcesUnderTest rack (blockSize, moduleList);
        juce::ScopedNoDenormals noDenormals;

        for (auto _ : state)
        {
            rack.process();
            benchmark::ClobberMemory();
        }

        const auto audioSeconds = (double) state.iterations() * blockSize / sourcesRate;
        state.counters["rtf"] =
            benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    void modSourcesLfos (benchmark::State& state) { timeSources (state, "MOD:10 20 30 40 50 60 70 80"); }
    void modSourcesRandoms (benchmark::State& state) { timeSources (state, "MOD:90 100 110 120"); }
    void modSourcesFollowers (benchmark::State& state) { timeSources (state, "MOD:130 140 150 160"); }
} // namespace

BENCHMARK (modSourcesLfos)->Name ("ModSources/EightLfos")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (modSourcesRandoms)->Name ("ModSources/FourRandoms")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (modSourcesFollowers)->Name ("ModSources/FourFollowers")->Arg (64)->Arg (512)->ArgName ("block");
