// Times the ring modulator, frequency shifter and pulse modulation engines
// alone at 48 kHz, next to JUCE building blocks doing the same job. JUCE has
// no quadrature modulator, so its reference for the two shifters is the same
// structure from its parts: four juce::dsp::IIR::Filter all-pass sections per
// channel, a juce::dsp::Oscillator sine and cosine per channel (128-point
// lookup tables), the products summed and mixed by juce::dsp::DryWetMixer. The pulse
// modulation's reference is a 2x juce::dsp::Oversampling (half-band IIR)
// around a per-sample gain staircase, mixed the same way with the dry path
// delayed by the latency.
//
//   nq_bench --benchmark_filter=Carrier

#include "engine/FxEngineFactory.h"
#include "engine/dsp/HilbertAllpassPair.h"
#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>

namespace
{
    constexpr double carrierRate = 48000.0;

    juce::AudioBuffer<float> makeCarrierInput (int numSamples)
    {
        juce::AudioBuffer<float> input (2, numSamples);
        juce::Random random (31);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                input.setSample (ch, i, 0.6f * (float) std::sin (0.07 * i) + 0.2f * (random.nextFloat() - 0.5f));
        return input;
    }

    void reportCarrierRate (benchmark::State& state, int blockSize)
    {
        const auto audioSeconds = (double) state.iterations() * blockSize / carrierRate;
        state.counters["rtf"] =
            benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
    }

    struct CarrierEngineUnderTest
    {
        CarrierEngineUnderTest (int type, int blockSize)
            : input (makeCarrierInput (blockSize))
        {
            // Shifting, with a right-channel offset and a mix below 1, so every stage works.
            fx->ringModParams.freq.value = 0.5f;
            fx->ringModParams.lrOffset.value = 0.7f;
            fx->ringModParams.mix.value = 0.8f;
            fx->freqShifterParams.freq.value = 0.7f;
            fx->freqShifterParams.lrOffset.value = 0.8f;
            fx->freqShifterParams.sideband.value = 0.7f;
            fx->freqShifterParams.mix.value = 0.8f;
            fx->pulseModParams.mode = 1;
            fx->pulseModParams.lowPass = 0.7f;
            fx->pulseModParams.mix.value = 0.8f;

            engine = FxEngineFactory::create (type, { *filterData, *fx, *mod, *gate, nullptr });
            for (auto& s : scratch)
                s.setSize (2, blockSize);
            engine->setScratchBlock (juce::dsp::AudioBlock<float> (scratch[0]));
            engine->setWorkBlocks (juce::dsp::AudioBlock<float> (scratch[1]), juce::dsp::AudioBlock<float> (scratch[2]),
                                   juce::dsp::AudioBlock<float> (scratch[3]));
            engine->prepare ({ carrierRate, (juce::uint32) blockSize, 2 });
            buffer.setSize (2, blockSize);
        }

        juce::UndoManager undoManager;
        std::unique_ptr<FilterEngineData> filterData = std::make_unique<FilterEngineData> (&undoManager);
        std::unique_ptr<FxDataHandler> fx = std::make_unique<FxDataHandler> (&undoManager);
        std::unique_ptr<ModDataHandler> mod = std::make_unique<ModDataHandler> (&undoManager);
        std::unique_ptr<GateCtrlSeqData> gate = std::make_unique<GateCtrlSeqData> (&undoManager);
        std::unique_ptr<NqFxEngineBase> engine;
        juce::AudioBuffer<float> scratch[4];
        juce::AudioBuffer<float> input, buffer;
    };

    void timeCarrierEngine (benchmark::State& state, int type)
    {
        const auto blockSize = (int) state.range (0);
        CarrierEngineUnderTest rig (type, blockSize);
        juce::ScopedNoDenormals noDenormals;

        for (auto _ : state)
        {
            rig.buffer.makeCopyOf (rig.input, true);
            juce::dsp::AudioBlock<float> block (rig.buffer);
            rig.engine->process (juce::dsp::ProcessContextReplacing<float> (block));
            benchmark::DoNotOptimize (rig.buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        reportCarrierRate (state, blockSize);
    }

    // The quadrature modulator from JUCE parts.
    void timeJuceQuadrature (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        const juce::dsp::ProcessSpec mono{ carrierRate, (juce::uint32) blockSize, 1 };
        const juce::dsp::ProcessSpec stereo{ carrierRate, (juce::uint32) blockSize, 2 };
        const auto input = makeCarrierInput (blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize), pathA (2, blockSize), sine (1, blockSize),
            cosine (1, blockSize);

        using Filter = juce::dsp::IIR::Filter<float>;
        std::array<std::array<Filter, HilbertAllpassPair::numSections>, 2> sections;
        HilbertAllpassPair pair;
        for (auto& channel : sections)
            for (int s = 0; s < HilbertAllpassPair::numSections; ++s)
            {
                const auto& c = pair.getSection (s);
                channel[(size_t) s].coefficients =
                    new juce::dsp::IIR::Coefficients<float> (c.a2, c.a1, 1.0f, 1.0f, c.a1, c.a2);
                channel[(size_t) s].prepare (mono);
            }

        // A carrier per channel, the right one offset, as in the engines.
        using Oscillator = juce::dsp::Oscillator<float>;
        std::array<Oscillator, 2> sineOsc, cosineOsc;
        for (int ch = 0; ch < 2; ++ch)
        {
            sineOsc[(size_t) ch].initialise ([] (float x) { return std::sin (x); }, 128);
            cosineOsc[(size_t) ch].initialise ([] (float x) { return std::cos (x); }, 128);
            for (auto* osc : { &sineOsc[(size_t) ch], &cosineOsc[(size_t) ch] })
            {
                osc->prepare (mono);
                osc->setFrequency (ch == 0 ? 300.0f : 420.0f, true);
            }
        }
        juce::dsp::DryWetMixer<float> mixer;
        mixer.prepare (stereo);
        mixer.setWetMixProportion (0.8f);
        juce::ScopedNoDenormals noDenormals;

        for (auto _ : state)
        {
            buffer.makeCopyOf (input, true);
            juce::dsp::AudioBlock<float> block (buffer);
            mixer.pushDrySamples (block);
            for (int ch = 0; ch < 2; ++ch)
            {
                sine.clear();
                cosine.clear();
                juce::dsp::AudioBlock<float> sineBlock (sine), cosineBlock (cosine);
                sineOsc[(size_t) ch].process (juce::dsp::ProcessContextReplacing<float> (sineBlock));
                cosineOsc[(size_t) ch].process (juce::dsp::ProcessContextReplacing<float> (cosineBlock));

                auto* b = buffer.getWritePointer (ch);
                auto* a = pathA.getWritePointer (ch);
                auto& filters = sections[(size_t) ch];
                for (int i = 0; i < blockSize; ++i)
                {
                    a[i] = filters[1].processSample (filters[0].processSample (b[i]));
                    b[i] = filters[3].processSample (filters[2].processSample (b[i]));
                }
                const auto* s = sine.getReadPointer (0);
                const auto* c = cosine.getReadPointer (0);
                for (int i = 0; i < blockSize; ++i)
                    b[i] = a[i] * s[i] + b[i] * c[i];
            }

            mixer.mixWetSamples (block);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        reportCarrierRate (state, blockSize);
    }

    // An oversampled gain staircase from JUCE parts.
    void timeJuceOversampledStaircase (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        const juce::dsp::ProcessSpec spec{ carrierRate, (juce::uint32) blockSize, 2 };
        const auto input = makeCarrierInput (blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);

        juce::dsp::Oversampling<float> oversampling (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                                     false, false);
        oversampling.initProcessing ((size_t) blockSize);
        juce::dsp::DryWetMixer<float> mixer (64);
        mixer.prepare (spec);
        mixer.setWetMixProportion (0.8f);
        mixer.setWetLatency (std::floor (oversampling.getLatencyInSamples()));
        float phase = 0.0f;
        juce::ScopedNoDenormals noDenormals;

        for (auto _ : state)
        {
            buffer.makeCopyOf (input, true);
            juce::dsp::AudioBlock<float> block (buffer);
            mixer.pushDrySamples (block);
            auto up = oversampling.processSamplesUp (block);
            for (size_t i = 0; i < up.getNumSamples(); ++i)
            {
                phase += 0.001f;
                if (phase >= 1.0f)
                    phase -= 1.0f;
                const auto gain = std::pow (4.1f, std::min (std::floor (phase * 7.0f + 0.5f), 6.0f)) * 0.0008f;
                for (size_t ch = 0; ch < up.getNumChannels(); ++ch)
                    up.getChannelPointer (ch)[i] = juce::jlimit (-1.0f, 1.0f, gain * up.getChannelPointer (ch)[i]);
            }
            oversampling.processSamplesDown (block);
            mixer.mixWetSamples (block);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        reportCarrierRate (state, blockSize);
    }

    void carrierRingMod (benchmark::State& state)
    {
        timeCarrierEngine (state, 42);
    }
    void carrierFreqShifter (benchmark::State& state)
    {
        timeCarrierEngine (state, 26);
    }
    void carrierPulseMod (benchmark::State& state)
    {
        timeCarrierEngine (state, 24);
    }
} // namespace

BENCHMARK (timeJuceQuadrature)->Name ("Carrier/Reference/JuceQuadrature")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (carrierRingMod)->Name ("Carrier/RingMod")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (carrierFreqShifter)->Name ("Carrier/FreqShifter")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (timeJuceOversampledStaircase)
    ->Name ("Carrier/Reference/JuceOversampledStaircase")
    ->Arg (64)
    ->Arg (512)
    ->ArgName ("block");
BENCHMARK (carrierPulseMod)->Name ("Carrier/PulseMod")->Arg (64)->Arg (512)->ArgName ("block");
