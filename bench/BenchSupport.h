// What every benchmark file shares: the rate and block sizes the cases run
// at, the input signals, the thread CPU clock, the real-time factor report
// and an effect engine wired as the rack wires it.
#pragma once

#include "engine/FxEngineFactory.h"
#include "engine/NqFxEngineBase.h"
#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <ctime>
#include <functional>
#include <memory>

namespace nqbench
{
    constexpr double benchRate = 48000.0;

    // The block sizes every case runs at, largest first (a case's cost at 32
    // is read against its cost at 512 of the same run).
    inline void atBlockSizes (benchmark::internal::Benchmark* b)
    {
        b->Arg (512)->Arg (64)->Arg (32)->ArgName ("block");
    }

    // A stereo spec at the bench rate (or another).
    inline juce::dsp::ProcessSpec stereoSpec (int blockSize, double rate = benchRate)
    {
        return { rate, (juce::uint32) blockSize, 2 };
    }

    //==========================================================================
    // An input signal, sample by sample, channel after channel.
    using InputSample = std::function<float (int channel, int sample)>;

    // Uniform noise in +-peak, the same every run for a seed.
    inline InputSample noise (float peak, int seed)
    {
        auto random = std::make_shared<juce::Random> (seed);
        return [random, peak] (int, int) { return peak * (2.0f * random->nextFloat() - 1.0f); };
    }

    // A sine of toneLevel advancing step radians a sample (times channel + 1
    // when the channels differ) plus noise in +-noisePeak.
    inline InputSample toneAndNoise (float toneLevel, double step, float noisePeak, int seed,
                                     bool channelsDiffer = false)
    {
        auto random = std::make_shared<juce::Random> (seed);
        return [=] (int channel, int i)
        {
            const auto phase = step * i * (channelsDiffer ? channel + 1 : 1);
            return toneLevel * (float) std::sin (phase) + noisePeak * (2.0f * random->nextFloat() - 1.0f);
        };
    }

    inline juce::AudioBuffer<float> makeInput (int numSamples, const InputSample& sample, int numChannels = 2)
    {
        juce::AudioBuffer<float> input (numChannels, numSamples);
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                input.setSample (ch, i, sample (ch, i));
        return input;
    }

    //==========================================================================
    // CPU time of this thread, so time lost to other processes on a loaded
    // machine does not count.
    inline double threadCpuSeconds()
    {
        timespec t{};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
    }

    // "rtf": processing time per second of audio (lower is better; 0.001 is
    // 1 ms of CPU per second), and the samples processed.
    inline void reportRealTimeFactor (benchmark::State& state, int blockSize, double rate = benchRate)
    {
        const auto audioSeconds = (double) state.iterations() * blockSize / rate;
        state.counters["rtf"] =
            benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
    }

    //==========================================================================
    // The data handlers a rack engine or filter model reads, in their default
    // state, and an empty modulation block of the rack's width.
    struct UnitHandlers
    {
        static constexpr int modulationChannels = 56;

        explicit UnitHandlers (int blockSize) : modulation (modulationChannels, blockSize)
        {
            modulation.clear();
            gate->hostPlaying = true;
        }

        juce::dsp::AudioBlock<float> modulationBlock() { return juce::dsp::AudioBlock<float> (modulation); }

        std::unique_ptr<FilterEngineData> filterData = std::make_unique<FilterEngineData> (nullptr);
        std::unique_ptr<ModDataHandler> mod = std::make_unique<ModDataHandler> (nullptr);
        std::unique_ptr<FxDataHandler> fx = std::make_unique<FxDataHandler> (nullptr);
        std::unique_ptr<GateCtrlSeqData> gate = std::make_unique<GateCtrlSeqData> (nullptr);
        juce::AudioBuffer<float> modulation;
    };

    // The effect engine of `type` from the factory, its record left at the
    // defaults apart from what configure changes, with the rack's scratch,
    // work and modulation blocks, prepared as the rack handler prepares it.
    struct RackedEngine
    {
        RackedEngine (int type, int blockSize, const std::function<void (FxDataHandler&)>& configure,
                      double rate = benchRate)
            : handlers (blockSize)
        {
            if (configure)
                configure (*handlers.fx);

            for (auto& s : scratch)
            {
                s.setSize (2, blockSize);
                s.clear();
            }

            engine = FxEngineFactory::create (
                type, { *handlers.filterData, *handlers.fx, *handlers.mod, *handlers.gate, nullptr });
            engine->setScratchBlock (juce::dsp::AudioBlock<float> (scratch[0]));
            engine->setWorkBlocks (juce::dsp::AudioBlock<float> (scratch[1]), juce::dsp::AudioBlock<float> (scratch[2]),
                                   juce::dsp::AudioBlock<float> (scratch[3]));
            engine->setModulationBlock (handlers.modulationBlock());
            engine->prepare ({ rate, (juce::uint32) blockSize, 2 });
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            engine->process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        UnitHandlers handlers;
        std::array<juce::AudioBuffer<float>, 4> scratch;
        std::unique_ptr<NqFxEngineBase> engine;
    };
} // namespace nqbench
