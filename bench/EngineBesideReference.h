// Times one rack engine beside a JUCE reference doing the same job, in the same run.
#pragma once

#include "engine/FxEngineFactory.h"
#include "engine/NqFxEngineBase.h"
#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>

namespace benchharness
{
    template <typename Job> double secondsPerBlock (Job&& job)
    {
        constexpr int blocks = 2000;
        for (int i = 0; i < 100; ++i)
            job();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < blocks; ++i)
            job();
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count() / blocks;
    }

    // The engine of `type`, its record set by configure, prepared as the rack
    // handler does at `rate` and the case's block size, runs the same stereo
    // block as Reference (built with the block size, process (block)). The
    // timed loop is the engine; "vsJuce" is its time over the reference's and
    // "rtf" its processing time per second of audio.
    template <typename Reference>
    void timeEngineBesideReference (benchmark::State& state, int type, double rate,
                                    const std::function<void (FxDataHandler&)>& configure,
                                    const std::function<float (int, int)>& input)
    {
        juce::ScopedNoDenormals noDenormals;
        const auto blockSize = (int) state.range (0);
        FilterEngineData filterData (nullptr);
        ModDataHandler mod (nullptr);
        auto fx = std::make_unique<FxDataHandler> (nullptr);
        GateCtrlSeqData gate (nullptr);
        configure (*fx);

        auto engine = FxEngineFactory::create (type, { filterData, *fx, mod, gate, nullptr });
        std::array<juce::AudioBuffer<float>, 4> scratch;
        for (auto& s : scratch)
        {
            s.setSize (2, blockSize);
            s.clear();
        }
        engine->setScratchBlock (juce::dsp::AudioBlock<float> (scratch[0]));
        engine->setWorkBlocks (juce::dsp::AudioBlock<float> (scratch[1]), juce::dsp::AudioBlock<float> (scratch[2]),
                               juce::dsp::AudioBlock<float> (scratch[3]));
        engine->prepare ({ rate, (juce::uint32) blockSize, 2 });
        Reference reference (blockSize);

        juce::AudioBuffer<float> samples (2, blockSize), buffer (2, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                samples.setSample (ch, i, input (ch, i));

        const auto runEngine = [&]
        {
            buffer.makeCopyOf (samples, true);
            juce::dsp::AudioBlock<float> block (buffer);
            engine->process (juce::dsp::ProcessContextReplacing<float> (block));
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        };
        const auto runReference = [&]
        {
            buffer.makeCopyOf (samples, true);
            juce::dsp::AudioBlock<float> block (buffer);
            reference.process (block);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        };

        const auto ratio = secondsPerBlock (runEngine) / secondsPerBlock (runReference);
        for (auto _ : state)
        {
            runEngine();
            benchmark::ClobberMemory();
        }

        const auto audioSeconds = (double) state.iterations() * blockSize / rate;
        state.counters["rtf"] =
            benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["vsJuce"] = ratio;
    }
} // namespace benchharness
