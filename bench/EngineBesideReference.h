// Times one rack engine (or filter model, or DSP core) beside a plain JUCE
// reference doing the same job, in the same run.
#pragma once

#include "BenchSupport.h"

#include "engine/filters/Filter_EngineHandler.h"

#include <vector>

namespace nqbench
{
    using BlockJob = std::function<void (juce::dsp::AudioBlock<float>&)>;

    // Thread CPU time of the unit's blocks over the reference's. The two run
    // in turns of 64 blocks, so a change of load on a shared machine hits
    // both alike; about 22 s of audio each, after 200 blocks of warm-up (past
    // the glides of the first blocks).
    inline double costRatio (int blockSize, const std::function<void()>& unit, const std::function<void()>& reference)
    {
        constexpr int turn = 64;
        const auto turns = std::max (32, (1 << 20) / (turn * blockSize));

        for (int i = 0; i < 200; ++i)
        {
            unit();
            reference();
        }

        double unitSeconds = 0.0, referenceSeconds = 0.0;
        for (int t = 0; t < turns; ++t)
        {
            auto start = threadCpuSeconds();
            for (int i = 0; i < turn; ++i)
                unit();
            unitSeconds += threadCpuSeconds() - start;

            start = threadCpuSeconds();
            for (int i = 0; i < turn; ++i)
                reference();
            referenceSeconds += threadCpuSeconds() - start;
        }

        return unitSeconds / std::max (referenceSeconds, 1.0e-12);
    }

    // The unit's job and the reference's run on a fresh copy of the same
    // stereo blocks (inputs, in turn) each time. The timed loop is the unit;
    // "vsJuce" is its cost over the reference's and "rtf" its processing time
    // per second of audio.
    inline void timeBesideReference (benchmark::State& state, double rate,
                                     const std::vector<juce::AudioBuffer<float>>& inputs, const BlockJob& unit,
                                     const BlockJob& reference)
    {
        juce::ScopedNoDenormals noDenormals;
        const auto blockSize = (int) state.range (0);
        juce::AudioBuffer<float> buffer (2, blockSize);
        size_t next = 0;

        const auto run = [&] (const BlockJob& job)
        {
            buffer.makeCopyOf (inputs[next++ % inputs.size()], true);
            juce::dsp::AudioBlock<float> block (buffer);
            job (block);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        };

        const auto ratio = costRatio (blockSize, [&] { run (unit); }, [&] { run (reference); });
        for (auto _ : state)
        {
            run (unit);
            benchmark::ClobberMemory();
        }

        reportRealTimeFactor (state, blockSize, rate);
        state.counters["vsJuce"] = ratio;
    }

    inline void timeBesideReference (benchmark::State& state, double rate, const InputSample& input,
                                     const BlockJob& unit, const BlockJob& reference)
    {
        std::vector<juce::AudioBuffer<float>> inputs;
        inputs.push_back (makeInput ((int) state.range (0), input));
        timeBesideReference (state, rate, inputs, unit, reference);
    }

    // The same with the reference built from the case's block size
    // (Reference (blockSize), process (block)).
    template <typename Reference>
    void timeBesideReference (benchmark::State& state, double rate, const InputSample& input, const BlockJob& unit)
    {
        Reference reference ((int) state.range (0));
        timeBesideReference (state, rate, input, unit,
                             [&reference] (juce::dsp::AudioBlock<float>& block) { reference.process (block); });
    }

    //==========================================================================
    // The engine of `type`, its record set by configure, prepared as the rack
    // handler does at `rate` and the case's block size, beside the reference job.
    inline void timeEngineBesideReference (benchmark::State& state, int type, double rate,
                                           const std::function<void (FxDataHandler&)>& configure,
                                           const InputSample& input, const BlockJob& reference)
    {
        RackedEngine unit (type, (int) state.range (0), configure, rate);
        timeBesideReference (
            state, rate, input, [&unit] (juce::dsp::AudioBlock<float>& block) { unit.process (block); }, reference);
    }

    // The same beside Reference (blockSize).
    template <typename Reference>
    void timeEngineBesideReference (benchmark::State& state, int type, double rate,
                                    const std::function<void (FxDataHandler&)>& configure, const InputSample& input)
    {
        Reference reference ((int) state.range (0));
        timeEngineBesideReference (state, type, rate, configure, input,
                                   [&reference] (juce::dsp::AudioBlock<float>& block) { reference.process (block); });
    }

    //==========================================================================
    // The filter section's model `model` (FilterEngineData's model numbers),
    // its fields set by configure, beside the reference job.
    inline void timeFilterModelBesideReference (benchmark::State& state, int model, double rate,
                                                const std::function<void (FilterEngineData&)>& configure,
                                                const InputSample& input, const BlockJob& reference)
    {
        const auto blockSize = (int) state.range (0);
        UnitHandlers h (blockSize);
        if (configure)
            configure (*h.filterData);

        auto filter = Filter_EngineHandler::createFilterModel (model, *h.filterData, *h.mod, *h.fx, *h.gate);
        filter->setModulationBlock (h.modulationBlock());
        filter->prepare ({ rate, (juce::uint32) blockSize, 2 });

        timeBesideReference (
            state, rate, input,
            [&filter] (juce::dsp::AudioBlock<float>& block)
            { filter->process (juce::dsp::ProcessContextReplacing<float> (block)); },
            reference);
    }

    // The same beside Reference (blockSize).
    template <typename Reference>
    void timeFilterModelBesideReference (benchmark::State& state, int model, double rate,
                                         const std::function<void (FilterEngineData&)>& configure,
                                         const InputSample& input)
    {
        Reference reference ((int) state.range (0));
        timeFilterModelBesideReference (state, model, rate, configure, input,
                                        [&reference] (juce::dsp::AudioBlock<float>& block)
                                        { reference.process (block); });
    }
} // namespace nqbench
