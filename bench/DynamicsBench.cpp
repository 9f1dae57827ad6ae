// Times the COMP, GATE and ENV SHAPER engines alone at 48 kHz, each beside a
// JUCE processor doing the same job in the same run: juce::dsp::Compressor
// for the compressor, juce::dsp::NoiseGate for the gate, and for the
// envelope shaper (which JUCE lacks) two juce::dsp::BallisticsFilter pairs
// driving a gain, the same detector work. "vsJuce" is the engine's time over
// its reference's.
//
//   nq_bench --benchmark_filter=Dynamics

#include "engine/FxEngineFactory.h"
#include "engine/NqFxEngineBase.h"
#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <array>
#include <functional>
#include <memory>

namespace
{
    constexpr double benchRate = 48000.0;

    double secondsPerBlock (const std::function<void()>& job)
    {
        constexpr int blocks = 3000;
        for (int i = 0; i < 100; ++i)
            job();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < blocks; ++i)
            job();
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count() / blocks;
    }

    // An effect engine from the factory with the rack's scratch blocks, the
    // record left at its defaults apart from what setup changes.
    struct Engine
    {
        Engine (int type, int blockSize, const std::function<void (FxDataHandler&)>& setup)
        {
            setup (*fx);
            for (auto& s : scratch)
                s.setSize (2, blockSize);
            engine = FxEngineFactory::create (type, { *filterData, *fx, *mod, *gate, nullptr });
            engine->setScratchBlock (juce::dsp::AudioBlock<float> (scratch[0]));
            engine->setWorkBlocks (juce::dsp::AudioBlock<float> (scratch[1]), juce::dsp::AudioBlock<float> (scratch[2]),
                                   juce::dsp::AudioBlock<float> (scratch[3]));
            engine->prepare ({ benchRate, (juce::uint32) blockSize, 2 });
        }

        std::unique_ptr<FilterEngineData> filterData = std::make_unique<FilterEngineData> (nullptr);
        std::unique_ptr<ModDataHandler> mod = std::make_unique<ModDataHandler> (nullptr);
        std::unique_ptr<FxDataHandler> fx = std::make_unique<FxDataHandler> (nullptr);
        std::unique_ptr<GateCtrlSeqData> gate = std::make_unique<GateCtrlSeqData> (nullptr);
        std::array<juce::AudioBuffer<float>, 4> scratch;
        std::unique_ptr<NqFxEngineBase> engine;
    };

    // Noise whose level moves between -6 and -46 dBFS every 100 ms, so
    // compressor and gate keep switching.
    juce::AudioBuffer<float> makeProgramme (int numSamples, long offset)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        juce::Random random (99 + offset);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
            {
                const auto loud = ((offset + i) / 4800) % 2 == 0;
                buffer.setSample (ch, i, (loud ? 0.5f : 0.005f) * (2.0f * random.nextFloat() - 1.0f));
            }
        return buffer;
    }

    template <typename Reference>
    void timeAgainst (benchmark::State& state, Engine& unit, Reference& reference)
    {
        juce::ScopedNoDenormals noDenormals;
        const auto blockSize = (int) state.range (0);
        constexpr int numInputs = 32;
        std::vector<juce::AudioBuffer<float>> inputs;
        for (int k = 0; k < numInputs; ++k)
            inputs.push_back (makeProgramme (blockSize, (long) k * blockSize * 7));

        juce::AudioBuffer<float> buffer (2, blockSize);
        int next = 0;
        const auto run = [&] (auto& processor)
        {
            buffer.makeCopyOf (inputs[(size_t) (next++ % numInputs)], true);
            juce::dsp::AudioBlock<float> block (buffer);
            processor.process (juce::dsp::ProcessContextReplacing<float> (block));
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        };

        const auto ratio = secondsPerBlock ([&] { run (*unit.engine); }) / secondsPerBlock ([&] { run (reference); });

        for (auto _ : state)
        {
            run (*unit.engine);
            benchmark::ClobberMemory();
        }

        const auto audioSeconds = (double) state.iterations() * blockSize / benchRate;
        state.counters["rtf"] =
            benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["vsJuce"] = ratio;
    }

    void dynamicsComp (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        Engine unit (27, blockSize, [] (FxDataHandler& fx) { fx.compParams.threshold.value = 0.6f; });
        juce::dsp::Compressor<float> reference;
        reference.setThreshold (-20.0f);
        reference.setRatio (3.0f);
        reference.setAttack (16.0f);
        reference.setRelease (173.0f);
        reference.prepare ({ benchRate, (juce::uint32) blockSize, 2 });
        timeAgainst (state, unit, reference);
    }

    void dynamicsGate (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        Engine unit (28, blockSize, [] (FxDataHandler&) {});
        juce::dsp::NoiseGate<float> reference;
        reference.setThreshold (-30.0f);
        reference.setRatio (10.0f);
        reference.setAttack (2.2f);
        reference.setRelease (245.0f);
        reference.prepare ({ benchRate, (juce::uint32) blockSize, 2 });
        timeAgainst (state, unit, reference);
    }

    // Two peak followers with different times per channel pair, their
    // difference as a gain: the envelope shaper's detector work on JUCE parts.
    struct BallisticsShaper
    {
        explicit BallisticsShaper (int blockSize)
            : fast (2, blockSize), slow (2, blockSize)
        {
            for (auto* f : { &fastFollower, &slowFollower })
            {
                f->setLevelCalculationType (juce::dsp::BallisticsFilterLevelCalculationType::peak);
                f->prepare ({ benchRate, (juce::uint32) blockSize, 2 });
            }
            fastFollower.setAttackTime (0.7f);
            slowFollower.setAttackTime (20.0f);
            fastFollower.setReleaseTime (50.0f);
            slowFollower.setReleaseTime (50.0f);
        }

        void process (const juce::dsp::ProcessContextReplacing<float>& context)
        {
            auto& block = context.getOutputBlock();
            const auto n = (int) block.getNumSamples();
            for (int ch = 0; ch < 2; ++ch)
            {
                fast.copyFrom (ch, 0, block.getChannelPointer ((size_t) ch), n);
                slow.copyFrom (ch, 0, block.getChannelPointer ((size_t) ch), n);
            }
            juce::dsp::AudioBlock<float> fastBlock (fast), slowBlock (slow);
            fastFollower.process (juce::dsp::ProcessContextReplacing<float> (fastBlock));
            slowFollower.process (juce::dsp::ProcessContextReplacing<float> (slowBlock));
            for (int ch = 0; ch < 2; ++ch)
            {
                auto* x = block.getChannelPointer ((size_t) ch);
                for (int i = 0; i < n; ++i)
                    x[i] *= 1.0f + fast.getSample (ch, i) - slow.getSample (ch, i);
            }
        }

        juce::AudioBuffer<float> fast, slow;
        juce::dsp::BallisticsFilter<float> fastFollower, slowFollower;
    };

    void dynamicsEnvShaper (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        Engine unit (29, blockSize, [] (FxDataHandler& fx) { fx.envShaperParams.attack.value = 0.8f; });
        BallisticsShaper reference (blockSize);
        timeAgainst (state, unit, reference);
    }
} // namespace

BENCHMARK (dynamicsComp)->Name ("Dynamics/Comp")->Arg (64)->Arg (512);
BENCHMARK (dynamicsGate)->Name ("Dynamics/Gate")->Arg (64)->Arg (512);
BENCHMARK (dynamicsEnvShaper)->Name ("Dynamics/EnvShaper")->Arg (64)->Arg (512);
