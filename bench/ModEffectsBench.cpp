// Times each modulation-effect engine alone at 48 kHz on stereo noise, with
// 64- and 512-sample blocks, and in the same run the JUCE processor of the
// same job (juce::dsp::Chorus for the delay-based effects and the tremolo,
// juce::dsp::Phaser for the phaser) over as many blocks. The counter
// "xJuce" is the engine's time over the reference's: below 1 is faster.
//
//   nq_bench --benchmark_filter=ModFx

#include "engine/FxEngineFactory.h"
#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int numChannels = 2;
    constexpr int numModulationChannels = 56;

    enum class Reference
    {
        chorus,
        phaser
    };

    juce::AudioBuffer<float> makeNoise (int numSamples)
    {
        juce::AudioBuffer<float> noise (numChannels, numSamples);
        juce::Random random (1234);
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                noise.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * 0.5f);
        return noise;
    }

    // CPU time of this thread, so a loaded machine's other work is not counted.
    double threadSeconds()
    {
        timespec now{};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
    }

    // One block: a fresh copy of the noise, processed in place.
    template <typename Process>
    void runBlock (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& input, Process&& process)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::copy (buffer.getWritePointer (ch), input.getReadPointer (ch),
                                               buffer.getNumSamples());
        juce::dsp::AudioBlock<float> block (buffer);
        process (block);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    // Thread CPU seconds of numBlocks blocks.
    template <typename Process>
    double timeBlocks (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& input, int64_t numBlocks,
                       Process&& process)
    {
        const auto start = threadSeconds();
        for (int64_t b = 0; b < numBlocks; ++b)
            runBlock (buffer, input, process);
        return threadSeconds() - start;
    }

    double timeReference (Reference reference, int blockSize, const juce::AudioBuffer<float>& input, int64_t numBlocks)
    {
        const juce::dsp::ProcessSpec spec{ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels };
        juce::AudioBuffer<float> buffer (numChannels, blockSize);

        if (reference == Reference::phaser)
        {
            juce::dsp::Phaser<float> phaser;
            phaser.prepare (spec);
            phaser.setRate (1.3f);
            phaser.setDepth (0.8f);
            phaser.setCentreFrequency (1000.0f);
            phaser.setFeedback (0.5f);
            phaser.setMix (1.0f);
            return timeBlocks (buffer, input, numBlocks,
                               [&] (juce::dsp::AudioBlock<float>& block)
                               { phaser.process (juce::dsp::ProcessContextReplacing<float> (block)); });
        }

        juce::dsp::Chorus<float> chorus;
        chorus.prepare (spec);
        chorus.setRate (1.0f);
        chorus.setDepth (0.5f);
        chorus.setCentreDelay (7.0f);
        chorus.setFeedback (0.5f);
        chorus.setMix (0.5f);
        return timeBlocks (buffer, input, numBlocks,
                           [&] (juce::dsp::AudioBlock<float>& block)
                           { chorus.process (juce::dsp::ProcessContextReplacing<float> (block)); });
    }

    // One engine with the data handlers it reads, in their default state.
    struct EngineUnderTest
    {
        EngineUnderTest (int typeId, int blockSize)
        {
            engine = FxEngineFactory::create (typeId, { filterData, fx, mod, gate, nullptr });
            modulation.clear();
            engine->setModulationBlock (juce::dsp::AudioBlock<float> (modulation));
            engine->prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
            gate.hostPlaying = true;
        }

        juce::UndoManager undoManager;
        FilterEngineData filterData{ &undoManager };
        FxDataHandler fx{ &undoManager };
        ModDataHandler mod{ &undoManager };
        GateCtrlSeqData gate{ &undoManager };
        juce::AudioBuffer<float> modulation{ numModulationChannels, 512 };
        std::unique_ptr<NqFxEngineBase> engine;
    };

    void timeEngine (benchmark::State& state, int typeId, Reference reference)
    {
        const auto blockSize = (int) state.range (0);
        const auto input = makeNoise (blockSize);
        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        EngineUnderTest unit (typeId, blockSize);
        const auto process = [&] (juce::dsp::AudioBlock<float>& block)
        { unit.engine->process (juce::dsp::ProcessContextReplacing<float> (block)); };

        const auto start = threadSeconds();
        for (auto _ : state)
            runBlock (buffer, input, process);
        const auto engineSeconds = threadSeconds() - start;

        const auto blocks = (int64_t) state.iterations();
        const auto audioSeconds = (double) blocks * blockSize / sampleRate;
        state.counters["rtf"] =
            benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["xJuce"] =
            engineSeconds / std::max (timeReference (reference, blockSize, input, blocks), 1.0e-12);
        state.SetItemsProcessed (blocks * blockSize);
    }

    void triChorus (benchmark::State& state)
    {
        timeEngine (state, 8, Reference::chorus);
    }
    void vibrato (benchmark::State& state)
    {
        timeEngine (state, 9, Reference::chorus);
    }
    void flanger (benchmark::State& state)
    {
        timeEngine (state, 10, Reference::chorus);
    }
    void bbpFlanger (benchmark::State& state)
    {
        timeEngine (state, 11, Reference::chorus);
    }
    void phaser (benchmark::State& state)
    {
        timeEngine (state, 12, Reference::phaser);
    }
    void trePan (benchmark::State& state)
    {
        timeEngine (state, 14, Reference::chorus);
    }
    void chorus (benchmark::State& state)
    {
        timeEngine (state, 7, Reference::chorus);
    }
} // namespace

BENCHMARK (triChorus)->Name ("ModFx/TriChorus")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (vibrato)->Name ("ModFx/Vibrato")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (flanger)->Name ("ModFx/Flanger")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (bbpFlanger)->Name ("ModFx/BbpFlanger")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (phaser)->Name ("ModFx/Phaser")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (trePan)->Name ("ModFx/TrePan")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (chorus)->Name ("ModFx/Chorus")->Arg (64)->Arg (512)->ArgName ("block");
