// Times the biquad, three-band EQ, tilt EQ, utility, bass mono and limiter
// engines alone at 48 kHz, next to JUCE building blocks doing the same job:
// juce::dsp::IIR::Filter sections (one for the biquad, five and four in series
// for the EQs), a LinkwitzRileyFilter pair for the bass mono, and
// juce::dsp::Limiter for the limiter. Compare each engine with its reference
// of the same run.
//
//   nq_bench --benchmark_filter=FilterFx

#include "engine/FxEngineFactory.h"
#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
    constexpr double fxRate = 48000.0;

    juce::AudioBuffer<float> makeInput (int numSamples)
    {
        juce::AudioBuffer<float> input (2, numSamples);
        juce::Random random (19);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                input.setSample (ch, i,
                                 0.8f * (float) std::sin (0.03 * i * (ch + 1)) + 0.3f * (random.nextFloat() - 0.5f));
        return input;
    }

    void reportRate (benchmark::State& state, int blockSize)
    {
        const auto audioSeconds = (double) state.iterations() * blockSize / fxRate;
        state.counters["rtf"] =
            benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
    }

    void timeEngine (benchmark::State& state, int type)
    {
        const auto blockSize = (int) state.range (0);
        juce::UndoManager undoManager;
        auto filterData = std::make_unique<FilterEngineData> (&undoManager);
        auto fx = std::make_unique<FxDataHandler> (&undoManager);
        auto mod = std::make_unique<ModDataHandler> (&undoManager);
        auto gate = std::make_unique<GateCtrlSeqData> (&undoManager);

        // Settings that make every stage work.
        fx->biquadParams.filterShape = 5;
        fx->biquadParams.gain.value = 0.8f;
        fx->threeBandEqParams.lowGain.value = 0.7f;
        fx->threeBandEqParams.midGain.value = 0.3f;
        fx->threeBandEqParams.highGain.value = 0.6f;
        fx->threeBandEqParams.highPass = 0.3f;
        fx->threeBandEqParams.lowPass = 0.7f;
        fx->tiltEqParams.tilt.value = 0.2f;
        fx->tiltEqParams.highPass = 0.3f;
        fx->tiltEqParams.lowPass = 0.7f;
        fx->utilParams.width.value = 0.8f;
        fx->utilParams.pan.value = 0.3f;
        fx->limiterParams.inGain.value = 0.8f;

        auto engine = FxEngineFactory::create (type, { *filterData, *fx, *mod, *gate, nullptr });
        juce::AudioBuffer<float> scratch[4];
        for (auto& s : scratch)
            s.setSize (2, blockSize);
        engine->setScratchBlock (juce::dsp::AudioBlock<float> (scratch[0]));
        engine->setWorkBlocks (juce::dsp::AudioBlock<float> (scratch[1]), juce::dsp::AudioBlock<float> (scratch[2]),
                               juce::dsp::AudioBlock<float> (scratch[3]));
        engine->prepare ({ fxRate, (juce::uint32) blockSize, 2 });

        const auto input = makeInput (blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::ScopedNoDenormals noDenormals;

        for (auto _ : state)
        {
            buffer.makeCopyOf (input, true);
            juce::dsp::AudioBlock<float> block (buffer);
            engine->process (juce::dsp::ProcessContextReplacing<float> (block));
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        reportRate (state, blockSize);
    }

    template <typename Processor, typename Setup> void timeJuce (benchmark::State& state, Setup setup)
    {
        const auto blockSize = (int) state.range (0);
        const juce::dsp::ProcessSpec spec{ fxRate, (juce::uint32) blockSize, 2 };
        Processor processor;
        setup (processor);
        processor.prepare (spec);
        const auto input = makeInput (blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::ScopedNoDenormals noDenormals;

        for (auto _ : state)
        {
            buffer.makeCopyOf (input, true);
            juce::dsp::AudioBlock<float> block (buffer);
            processor.process (juce::dsp::ProcessContextReplacing<float> (block));
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        reportRate (state, blockSize);
    }

    using JuceBiquad =
        juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;

    void setPeak (JuceBiquad& f, float hz)
    {
        *f.state = juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter (fxRate, hz, 0.9f, 2.0f);
    }

    void juceOneBiquad (benchmark::State& state)
    {
        timeJuce<JuceBiquad> (state,
                              [] (JuceBiquad& f)
                              {
                                  f.state = new juce::dsp::IIR::Coefficients<float>();
                                  setPeak (f, 632.0f);
                              });
    }

    template <int N> struct JuceBiquadSeries
    {
        std::array<JuceBiquad, (size_t) N> stages;
        void prepare (const juce::dsp::ProcessSpec& spec)
        {
            for (auto& s : stages)
                s.prepare (spec);
        }
        void process (const juce::dsp::ProcessContextReplacing<float>& context)
        {
            for (auto& s : stages)
                s.process (context);
        }
    };

    template <int N> void juceBiquadSeries (benchmark::State& state)
    {
        timeJuce<JuceBiquadSeries<N>> (state,
                                       [] (JuceBiquadSeries<N>& series)
                                       {
                                           float hz = 100.0f;
                                           for (auto& s : series.stages)
                                           {
                                               s.state = new juce::dsp::IIR::Coefficients<float>();
                                               setPeak (s, hz);
                                               hz *= 3.0f;
                                           }
                                       });
    }

    struct JuceCrossover
    {
        juce::dsp::LinkwitzRileyFilter<float> low, high;
        juce::AudioBuffer<float> work;
        void prepare (const juce::dsp::ProcessSpec& spec)
        {
            low.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
            high.setType (juce::dsp::LinkwitzRileyFilterType::highpass);
            low.setCutoffFrequency (158.0f);
            high.setCutoffFrequency (158.0f);
            low.prepare (spec);
            high.prepare (spec);
            work.setSize (2, (int) spec.maximumBlockSize);
        }
        void process (const juce::dsp::ProcessContextReplacing<float>& context)
        {
            auto block = context.getOutputBlock();
            juce::dsp::AudioBlock<float> copy (work);
            copy = copy.getSubBlock (0, block.getNumSamples());
            copy.copyFrom (block);
            low.process (juce::dsp::ProcessContextReplacing<float> (copy));
            high.process (context);
            block.add (copy);
        }
    };

    void juceLimiter (benchmark::State& state)
    {
        timeJuce<juce::dsp::Limiter<float>> (state,
                                             [] (juce::dsp::Limiter<float>& l)
                                             {
                                                 l.setThreshold (-1.0f);
                                                 l.setRelease (500.0f);
                                             });
    }

    void juceCrossover (benchmark::State& state)
    {
        timeJuce<JuceCrossover> (state, [] (JuceCrossover&) {});
    }

    void biquad (benchmark::State& state)
    {
        timeEngine (state, 15);
    }
    void threeBand (benchmark::State& state)
    {
        timeEngine (state, 17);
    }
    void tilt (benchmark::State& state)
    {
        timeEngine (state, 19);
    }
    void limiter (benchmark::State& state)
    {
        timeEngine (state, 30);
    }
    void utility (benchmark::State& state)
    {
        timeEngine (state, 34);
    }
    void bassMono (benchmark::State& state)
    {
        timeEngine (state, 36);
    }
} // namespace

BENCHMARK (juceOneBiquad)->Name ("FilterFx/Reference/JuceIirOne")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (biquad)->Name ("FilterFx/Biquad")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (juceBiquadSeries<5>)->Name ("FilterFx/Reference/JuceIirFive")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (threeBand)->Name ("FilterFx/ThreeBandEq")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (juceBiquadSeries<4>)->Name ("FilterFx/Reference/JuceIirFour")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (tilt)->Name ("FilterFx/TiltEq")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (juceCrossover)->Name ("FilterFx/Reference/JuceLinkwitzRiley")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (bassMono)->Name ("FilterFx/BassMono")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (utility)->Name ("FilterFx/Utility")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (juceLimiter)->Name ("FilterFx/Reference/JuceLimiter")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (limiter)->Name ("FilterFx/Limiter")->Arg (64)->Arg (512)->ArgName ("block");
