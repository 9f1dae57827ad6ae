// Times the REVERB, MODVERB and TREMVERB engines alone at 48 kHz on stereo
// noise, with 64- and 512-sample blocks, each wired as the rack wires it
// (dry store, modulation block) and at its default settings, and in the same
// run juce::dsp::Reverb (the freeverb network: eight combs and four
// all-passes per channel) over as many blocks of the same noise. "xJuce" is
// the engine's thread CPU time over the reference's: below 1 is faster.
//
//   nq_bench --benchmark_filter=Reverb

#include "engine/FxEngineFactory.h"
#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <benchmark/benchmark.h>

#include <array>
#include <ctime>
#include <memory>

namespace
{
    constexpr double benchRate = 48000.0;

    double cpuSeconds()
    {
        timespec now{};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
    }

    // A reverb engine from the factory with the rack's shared blocks.
    struct RackedReverb
    {
        RackedReverb (int type, int blockSize)
        {
            for (auto& block : shared)
                block.setSize (2, blockSize);
            modulation.setSize (56, blockSize);
            modulation.clear();
            engine = FxEngineFactory::create (type, { filterData, fx, mod, gate, nullptr });
            engine->setModulationBlock (juce::dsp::AudioBlock<float> (modulation));
            engine->setScratchBlock (juce::dsp::AudioBlock<float> (shared[0]));
            engine->setWorkBlocks (juce::dsp::AudioBlock<float> (shared[1]), juce::dsp::AudioBlock<float> (shared[2]),
                                   juce::dsp::AudioBlock<float> (shared[3]));
            engine->prepare ({ benchRate, (juce::uint32) blockSize, 2 });
        }

        void process (const juce::dsp::ProcessContextReplacing<float>& context) { engine->process (context); }

        FilterEngineData filterData{ nullptr };
        FxDataHandler fx{ nullptr };
        ModDataHandler mod{ nullptr };
        GateCtrlSeqData gate{ nullptr };
        std::array<juce::AudioBuffer<float>, 4> shared;
        juce::AudioBuffer<float> modulation;
        std::unique_ptr<NqFxEngineBase> engine;
    };

    // JUCE's reverb set up as a comparable plate: a mid-sized room, some
    // damping, a mix like the unit's default.
    struct JuceReverb
    {
        explicit JuceReverb (int blockSize)
        {
            juce::dsp::Reverb::Parameters parameters;
            parameters.roomSize = 0.7f;
            parameters.damping = 0.5f;
            parameters.wetLevel = 0.28f;
            parameters.dryLevel = 0.96f;
            parameters.width = 1.0f;
            reverb.setParameters (parameters);
            reverb.prepare ({ benchRate, (juce::uint32) blockSize, 2 });
        }

        void process (const juce::dsp::ProcessContextReplacing<float>& context) { reverb.process (context); }

        juce::dsp::Reverb reverb;
    };

    // Thread CPU seconds of numBlocks blocks of the noise through the processor.
    template <typename Processor>
    double timeBlocks (Processor& processor, const juce::AudioBuffer<float>& noise, int64_t numBlocks)
    {
        juce::ScopedNoDenormals noDenormals;
        juce::AudioBuffer<float> buffer (2, noise.getNumSamples());
        const auto start = cpuSeconds();
        for (int64_t b = 0; b < numBlocks; ++b)
        {
            buffer.makeCopyOf (noise, true);
            juce::dsp::AudioBlock<float> block (buffer);
            processor.process (juce::dsp::ProcessContextReplacing<float> (block));
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }
        return cpuSeconds() - start;
    }

    void timeReverb (benchmark::State& state, int type)
    {
        const auto blockSize = (int) state.range (0);
        juce::AudioBuffer<float> noise (2, blockSize);
        juce::Random random (31);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                noise.setSample (ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));

        RackedReverb unit (type, blockSize);
        timeBlocks (unit, noise, 200); // past the ramps of the first blocks

        int64_t blocks = 0;
        double engineSeconds = 0.0;
        for (auto _ : state)
        {
            engineSeconds += timeBlocks (unit, noise, 16);
            blocks += 16;
        }

        JuceReverb reference (blockSize);
        timeBlocks (reference, noise, 200);
        const auto referenceSeconds = timeBlocks (reference, noise, blocks);

        const auto audioSeconds = (double) blocks * blockSize / benchRate;
        state.counters["cpu_ms_per_s"] = 1000.0 * engineSeconds / audioSeconds;
        state.counters["xJuce"] = engineSeconds / std::max (referenceSeconds, 1.0e-12);
        state.SetItemsProcessed (blocks * blockSize);
    }

    void reverb (benchmark::State& state) { timeReverb (state, 31); }
    void modVerb (benchmark::State& state) { timeReverb (state, 32); }
    void tremVerb (benchmark::State& state) { timeReverb (state, 33); }
} // namespace

BENCHMARK (reverb)->Name ("Reverb/Reverb")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (modVerb)->Name ("Reverb/ModVerb")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (tremVerb)->Name ("Reverb/TremVerb")->Arg (64)->Arg (512)->ArgName ("block");
