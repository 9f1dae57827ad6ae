// Times the filter-section models, the ladder core and the Haas unit alone,
// each beside a plain JUCE reference of the same job in the same run.
//
//   nq_bench --benchmark_filter='FilterModels|LadderCore|Haas|Reference/Juce'

#include "engine/effects/NqHaas.h"
#include "engine/filters/Filter_EngineHandler.h"
#include "engine/filters/LadderFilterCore.h"
#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace
{
    constexpr double benchRate = 48000.0;

    juce::AudioBuffer<float> makeNoise (int blockSize)
    {
        juce::AudioBuffer<float> noise (2, blockSize);
        juce::Random random (17);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                noise.setSample (ch, i, 0.5f * (random.nextFloat() - 0.5f));
        return noise;
    }

    // Runs process on a fresh copy of the same noise block per iteration.
    void timeBlocks (benchmark::State& state, int blockSize,
                     const std::function<void (juce::dsp::AudioBlock<float>&)>& process)
    {
        const auto input = makeNoise (blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::ScopedNoDenormals noDenormals;

        for (auto _ : state)
        {
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::copy (buffer.getWritePointer (ch), input.getReadPointer (ch), blockSize);
            juce::dsp::AudioBlock<float> block (buffer);
            process (block);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        const auto audioSeconds = (double) state.iterations() * blockSize / benchRate;
        state.counters["rtf"] =
            benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    juce::dsp::ProcessSpec specFor (int blockSize)
    {
        return { benchRate, (juce::uint32) blockSize, 2 };
    }

    //==========================================================================
    struct ModelUnderTest
    {
        ModelUnderTest (int type, int blockSize, const std::function<void (FilterEngineData&)>& setUp)
        {
            modulation = juce::dsp::AudioBlock<float> (modulationStorage, 56, (size_t) blockSize);
            modulation.clear();
            if (setUp)
                setUp (data);
            model = Filter_EngineHandler::createFilterModel (type, data, mod, fx, gate);
            model->setModulationBlock (modulation);
            model->prepare (specFor (blockSize));
        }

        juce::UndoManager undoManager;
        FilterEngineData data{ &undoManager };
        ModDataHandler mod{ &undoManager };
        FxDataHandler fx{ &undoManager };
        GateCtrlSeqData gate{ &undoManager };
        juce::HeapBlock<char> modulationStorage;
        juce::dsp::AudioBlock<float> modulation;
        std::unique_ptr<Filter_EngineBase> model;
    };

    void timeModel (benchmark::State& state, int type, const std::function<void (FilterEngineData&)>& setUp = {})
    {
        const auto blockSize = (int) state.range (0);
        ModelUnderTest m (type, blockSize, setUp);
        timeBlocks (state, blockSize,
                    [&] (juce::dsp::AudioBlock<float>& block)
                    { m.model->process (juce::dsp::ProcessContextReplacing<float> (block)); });
    }

    void modelSvf (benchmark::State& state)
    {
        timeModel (state, FilterEngineData::svfModel, [] (FilterEngineData& d) { d.svf.cutoff.value = 0.5f; });
    }

    void modelThreeBandPass (benchmark::State& state)
    {
        timeModel (state, FilterEngineData::bandPassModel,
                   [] (FilterEngineData& d)
                   {
                       d.bandPass.lfoDepth.value = 0.8f; // the bands sweep
                       d.bandPass.reso.value = 0.6f;
                   });
    }

    void modelDualSvf (benchmark::State& state)
    {
        timeModel (state, FilterEngineData::dualModel,
                   [] (FilterEngineData& d)
                   {
                       d.dualFilters[0].cutoff.value = 0.5f;
                       d.dualFilters[0].reso.value = 0.5f;
                   });
    }

    void modelDualLadders (benchmark::State& state)
    {
        timeModel (state, FilterEngineData::dualModel,
                   [] (FilterEngineData& d)
                   {
                       for (auto& f : d.dualFilters)
                       {
                           f.on = true;
                           f.mode = 1;
                           f.cutoff.value = 0.5f;
                           f.reso.value = 0.5f;
                       }
                       d.dualRoute = 1;
                   });
    }

    void modelXover (benchmark::State& state)
    {
        timeModel (state, FilterEngineData::xoverModel,
                   [] (FilterEngineData& d)
                   {
                       for (auto& band : d.xoverBands)
                           band.drive.value = 0.3f;
                   });
    }

    //==========================================================================
    void ladderCore (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        LadderFilterCore core;
        core.prepare (specFor (blockSize));
        core.setMode (LadderFilterCore::lowPass24);
        core.setResonance (0.5f);
        core.setCutoff (1000.0f);
        core.updateCutoff();
        timeBlocks (state, blockSize,
                    [&] (juce::dsp::AudioBlock<float>& block)
                    { core.process (juce::dsp::ProcessContextReplacing<float> (block)); });
    }

    void referenceJuceLadder (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        juce::dsp::LadderFilter<float> ladder;
        ladder.prepare (specFor (blockSize));
        ladder.setMode (juce::dsp::LadderFilterMode::LPF24);
        ladder.setResonance (0.5f);
        ladder.setCutoffFrequencyHz (1000.0f);
        timeBlocks (state, blockSize,
                    [&] (juce::dsp::AudioBlock<float>& block)
                    { ladder.process (juce::dsp::ProcessContextReplacing<float> (block)); });
    }

    // The Dual model's job done with JUCE: two filters in a 2x oversampler.
    void referenceJuceTwoLaddersOversampled (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        juce::dsp::Oversampling<float> oversampler (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                                    false, false);
        oversampler.initProcessing ((size_t) blockSize);
        juce::dsp::LadderFilter<float> ladders[2];
        for (auto& l : ladders)
        {
            l.prepare (specFor (2 * blockSize));
            l.setMode (juce::dsp::LadderFilterMode::LPF24);
            l.setResonance (0.5f);
            l.setCutoffFrequencyHz (1000.0f);
        }
        timeBlocks (state, blockSize,
                    [&] (juce::dsp::AudioBlock<float>& block)
                    {
                        auto up = oversampler.processSamplesUp (block);
                        for (auto& l : ladders)
                            l.process (juce::dsp::ProcessContextReplacing<float> (up));
                        oversampler.processSamplesDown (block);
                    });
    }

    void referenceJuceSvfOversampled (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        juce::dsp::Oversampling<float> oversampler (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                                    false, false);
        oversampler.initProcessing ((size_t) blockSize);
        juce::dsp::StateVariableTPTFilter<float> svf;
        svf.prepare (specFor (2 * blockSize));
        svf.setCutoffFrequency (1000.0f);
        svf.setResonance (1.0f);
        timeBlocks (state, blockSize,
                    [&] (juce::dsp::AudioBlock<float>& block)
                    {
                        auto up = oversampler.processSamplesUp (block);
                        svf.process (juce::dsp::ProcessContextReplacing<float> (up));
                        oversampler.processSamplesDown (block);
                    });
    }

    // The 3BP model's job: three band-passes retuned every 64 samples, summed.
    void referenceJuceThreeBandPasses (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        juce::dsp::StateVariableTPTFilter<float> bands[3];
        for (auto& b : bands)
        {
            b.prepare (specFor (blockSize));
            b.setType (juce::dsp::StateVariableTPTFilterType::bandpass);
            b.setResonance (3.0f);
        }
        juce::AudioBuffer<float> copies (6, blockSize);
        float sweep = 0.0f;
        timeBlocks (state, blockSize,
                    [&] (juce::dsp::AudioBlock<float>& block)
                    {
                        juce::dsp::AudioBlock<float> work (copies);
                        for (size_t k = 0; k < 3; ++k)
                            work.getSubsetChannelBlock (2 * k, 2).copyFrom (block);
                        for (size_t start = 0; start < (size_t) blockSize; start += 64)
                        {
                            sweep = sweep > 1.0f ? 0.0f : sweep + 0.01f;
                            for (size_t k = 0; k < 3; ++k)
                            {
                                bands[k].setCutoffFrequency (200.0f * (1.0f + (float) k + sweep));
                                auto sub = work.getSubsetChannelBlock (2 * k, 2).getSubBlock (start, 64);
                                bands[k].process (juce::dsp::ProcessContextReplacing<float> (sub));
                            }
                        }
                        block.copyFrom (work.getSubsetChannelBlock (0, 2));
                        block.add (work.getSubsetChannelBlock (2, 2));
                        block.add (work.getSubsetChannelBlock (4, 2));
                    });
    }

    // The Xover model's split: three Linkwitz-Riley filters per sample.
    void referenceJuceLinkwitzRileySplit (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        juce::dsp::LinkwitzRileyFilter<float> filters[3];
        for (auto& f : filters)
        {
            f.prepare (specFor (blockSize));
            f.setCutoffFrequency (1000.0f);
        }
        juce::AudioBuffer<float> bands (6, blockSize);
        timeBlocks (state, blockSize,
                    [&] (juce::dsp::AudioBlock<float>& block)
                    {
                        for (int ch = 0; ch < 2; ++ch)
                        {
                            const auto* in = block.getChannelPointer ((size_t) ch);
                            for (int i = 0; i < blockSize; ++i)
                            {
                                float l, h, m, hh, a, b;
                                filters[0].processSample (ch, in[i], l, h);
                                filters[1].processSample (ch, h, m, hh);
                                filters[2].processSample (ch, l, a, b);
                                bands.setSample (ch, i, a + b);
                                bands.setSample (2 + ch, i, m);
                                bands.setSample (4 + ch, i, hh);
                            }
                        }
                        for (int ch = 0; ch < 2; ++ch)
                        {
                            auto* out = block.getChannelPointer ((size_t) ch);
                            for (int i = 0; i < blockSize; ++i)
                                out[i] =
                                    bands.getSample (ch, i) + bands.getSample (2 + ch, i) + bands.getSample (4 + ch, i);
                        }
                    });
    }

    //==========================================================================
    void haasUnit (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        NqHaas haas;
        haas.prepare (specFor (blockSize));
        haas.setBalance (0.9f);
        timeBlocks (state, blockSize,
                    [&] (juce::dsp::AudioBlock<float>& block)
                    { haas.process (juce::dsp::ProcessContextReplacing<float> (block)); });
    }

    void referenceJuceDelayLine (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> line (2400);
        line.prepare (specFor (blockSize));
        line.setDelay (1536.4f);
        timeBlocks (state, blockSize,
                    [&] (juce::dsp::AudioBlock<float>& block)
                    { line.process (juce::dsp::ProcessContextReplacing<float> (block)); });
    }
} // namespace

BENCHMARK (modelSvf)->Name ("FilterModels/Svf")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (referenceJuceSvfOversampled)->Name ("Reference/JuceSvfOversampled")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (modelThreeBandPass)->Name ("FilterModels/ThreeBandPass")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (referenceJuceThreeBandPasses)
    ->Name ("Reference/JuceThreeBandPasses")
    ->Arg (64)
    ->Arg (512)
    ->ArgName ("block");
BENCHMARK (modelDualSvf)->Name ("FilterModels/DualSvf")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (modelDualLadders)->Name ("FilterModels/DualLadders")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (referenceJuceTwoLaddersOversampled)
    ->Name ("Reference/JuceTwoLaddersOversampled")
    ->Arg (64)
    ->Arg (512)
    ->ArgName ("block");
BENCHMARK (modelXover)->Name ("FilterModels/Xover")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (referenceJuceLinkwitzRileySplit)
    ->Name ("Reference/JuceLinkwitzRileySplit")
    ->Arg (64)
    ->Arg (512)
    ->ArgName ("block");
BENCHMARK (ladderCore)->Name ("LadderCore/LowPass24")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (referenceJuceLadder)->Name ("Reference/JuceLadder")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (haasUnit)->Name ("Haas/Unit")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (referenceJuceDelayLine)->Name ("Reference/JuceDelayLine")->Arg (64)->Arg (512)->ArgName ("block");
