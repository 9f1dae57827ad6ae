// Times the formant and resonator filter models and the FORMANT and DUAL COMB
// effects alone at 48 kHz, each beside a JUCE reference doing the same job:
// band-passes of juce::dsp::StateVariableTPTFilter for the formant filters,
// feedback loops on juce::dsp::DelayLine for the resonators and the combs.
// "vsJuce" is the unit's time over its reference's, measured in the same run.
//
//   nq_bench --benchmark_filter=Formant\|Resonator\|DualComb

#include "engine/FxEngineFactory.h"
#include "engine/NqFxEngineBase.h"
#include "engine/filters/Filter_FormantEngine.h"
#include "engine/filters/Filter_ResonatorEngine.h"
#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace
{
    constexpr double benchRate = 48000.0;

    struct Handlers
    {
        std::unique_ptr<FilterEngineData> filterData = std::make_unique<FilterEngineData> (nullptr);
        std::unique_ptr<ModDataHandler> mod = std::make_unique<ModDataHandler> (nullptr);
        std::unique_ptr<FxDataHandler> fx = std::make_unique<FxDataHandler> (nullptr);
        std::unique_ptr<GateCtrlSeqData> gate = std::make_unique<GateCtrlSeqData> (nullptr);
    };

    juce::AudioBuffer<float> makeNoise (int numSamples)
    {
        juce::AudioBuffer<float> noise (2, numSamples);
        juce::Random random (99);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                noise.setSample (ch, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));
        return noise;
    }

    // Seconds per block of a block job, over enough blocks to be steady.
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

    // Times the unit's block job and reports its real-time factor and its
    // ratio to the reference job.
    void timeAgainst (benchmark::State& state, int blockSize,
                      const std::function<void (juce::AudioBuffer<float>&)>& unit,
                      const std::function<void (juce::AudioBuffer<float>&)>& reference)
    {
        juce::ScopedNoDenormals noDenormals;
        const auto input = makeNoise (blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        const auto run = [&] (const std::function<void (juce::AudioBuffer<float>&)>& job)
        {
            buffer.makeCopyOf (input, true);
            job (buffer);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        };

        const auto ratio = secondsPerBlock ([&] { run (unit); }) / secondsPerBlock ([&] { run (reference); });

        for (auto _ : state)
        {
            run (unit);
            benchmark::ClobberMemory();
        }

        const auto audioSeconds = (double) state.iterations() * blockSize / benchRate;
        state.counters["rtf"] =
            benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["vsJuce"] = ratio;
    }

    // count band-passes (JUCE's state-variable filter) on the stereo block, summed.
    struct JuceBandPasses
    {
        JuceBandPasses (int count, int blockSize)
            : filters ((size_t) count)
            , sum (2, blockSize)
            , work (2, blockSize)
        {
            const float frequencies[] = { 730.0f, 1090.0f, 2440.0f };
            for (size_t k = 0; k < filters.size(); ++k)
            {
                filters[k].setType (juce::dsp::StateVariableTPTFilterType::bandpass);
                filters[k].setCutoffFrequency (frequencies[k % 3]);
                filters[k].setResonance (10.0f);
                filters[k].prepare ({ benchRate, (juce::uint32) blockSize, 2 });
            }
        }

        void process (juce::AudioBuffer<float>& buffer)
        {
            sum.clear();
            for (auto& f : filters)
            {
                work.makeCopyOf (buffer, true);
                juce::dsp::AudioBlock<float> block (work);
                f.process (juce::dsp::ProcessContextReplacing<float> (block));
                for (int ch = 0; ch < 2; ++ch)
                    sum.addFrom (ch, 0, work, ch, 0, work.getNumSamples());
            }
            buffer.makeCopyOf (sum, true);
        }

        std::vector<juce::dsp::StateVariableTPTFilter<float>> filters;
        juce::AudioBuffer<float> sum, work;
    };

    // count delay lines of JUCE, each a feedback loop with a gain, summed.
    template <typename Interpolation> struct JuceFeedbackDelays
    {
        JuceFeedbackDelays (int count, int blockSize, float delaySamples)
            : lines ((size_t) count)
            , sum (2, blockSize)
        {
            for (auto& line : lines)
            {
                line.setMaximumDelayInSamples ((int) benchRate);
                line.prepare ({ benchRate, (juce::uint32) blockSize, 2 });
                line.setDelay (delaySamples);
            }
        }

        void process (juce::AudioBuffer<float>& buffer)
        {
            sum.clear();
            for (auto& line : lines)
                for (int ch = 0; ch < 2; ++ch)
                {
                    const auto* in = buffer.getReadPointer (ch);
                    auto* out = sum.getWritePointer (ch);
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                    {
                        const auto y = line.popSample (ch);
                        line.pushSample (ch, in[i] + 0.95f * y);
                        out[i] += y;
                    }
                }
            buffer.makeCopyOf (sum, true);
        }

        std::vector<juce::dsp::DelayLine<float, Interpolation>> lines;
        juce::AudioBuffer<float> sum;
    };

    template <typename Model> void timeFilterModel (benchmark::State& state, int referenceFilters, bool resonator)
    {
        const auto blockSize = (int) state.range (0);
        Handlers h;
        Model model (*h.filterData, *h.mod, *h.fx, *h.gate);
        model.prepare ({ benchRate, (juce::uint32) blockSize, 2 });

        JuceBandPasses bandPasses (referenceFilters, blockSize);
        JuceFeedbackDelays<juce::dsp::DelayLineInterpolationTypes::Linear> delays (5, blockSize, 108.09f);

        timeAgainst (
            state, blockSize,
            [&] (juce::AudioBuffer<float>& b)
            {
                juce::dsp::AudioBlock<float> block (b);
                model.process (juce::dsp::ProcessContextReplacing<float> (block));
            },
            [&] (juce::AudioBuffer<float>& b)
            {
                if (resonator)
                    delays.process (b);
                else
                    bandPasses.process (b);
            });
    }

    // The formant model: four corners of three bands, against twelve JUCE band-passes.
    void formantModel (benchmark::State& state)
    {
        timeFilterModel<Filter_FormantEngine> (state, 12, false);
    }

    // The resonator model: five resonators, against five JUCE delay-line loops.
    void resonatorModel (benchmark::State& state)
    {
        timeFilterModel<Filter_ResonatorEngine> (state, 0, true);
    }

    void timeEffect (benchmark::State& state, int type,
                     const std::function<void (juce::AudioBuffer<float>&)>& reference, int blockSize)
    {
        Handlers h;
        auto engine = FxEngineFactory::create (type, { *h.filterData, *h.fx, *h.mod, *h.gate, nullptr });
        std::array<juce::AudioBuffer<float>, 4> scratch;
        for (auto& s : scratch)
        {
            s.setSize (2, blockSize);
            s.clear();
        }
        engine->setScratchBlock (juce::dsp::AudioBlock<float> (scratch[0]));
        engine->setWorkBlocks (juce::dsp::AudioBlock<float> (scratch[1]), juce::dsp::AudioBlock<float> (scratch[2]),
                               juce::dsp::AudioBlock<float> (scratch[3]));
        engine->prepare ({ benchRate, (juce::uint32) blockSize, 2 });

        timeAgainst (
            state, blockSize,
            [&] (juce::AudioBuffer<float>& b)
            {
                juce::dsp::AudioBlock<float> block (b);
                engine->process (juce::dsp::ProcessContextReplacing<float> (block));
            },
            reference);
    }

    // FORMANT: three bands, against three JUCE band-passes.
    void formantEffect (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        JuceBandPasses reference (3, blockSize);
        timeEffect (
            state, 18, [&] (juce::AudioBuffer<float>& b) { reference.process (b); }, blockSize);
    }

    // DUAL COMB: two interpolated lines per channel, against two JUCE all-pass-interpolated loops.
    void dualCombEffect (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        JuceFeedbackDelays<juce::dsp::DelayLineInterpolationTypes::Thiran> reference (2, blockSize, 173.1f);
        timeEffect (
            state, 13, [&] (juce::AudioBuffer<float>& b) { reference.process (b); }, blockSize);
    }
} // namespace

BENCHMARK (formantModel)->Name ("FilterModel/Formant")->Arg (64)->Arg (512);
BENCHMARK (resonatorModel)->Name ("FilterModel/Resonator")->Arg (64)->Arg (512);
BENCHMARK (formantEffect)->Name ("Effect/Formant")->Arg (64)->Arg (512);
BENCHMARK (dualCombEffect)->Name ("Effect/DualComb")->Arg (64)->Arg (512);
