// Times the ring modulator, frequency shifter and pulse modulation engines
// alone at 48 kHz, next to JUCE building blocks doing the same job. JUCE has
// no quadrature modulator, so its reference for the two shifters is the same
// structure from its parts: four juce::dsp::IIR::Filter all-pass sections per
// channel, a juce::dsp::Oscillator sine and cosine per channel (128-point
// lookup tables), the products summed and mixed by juce::dsp::DryWetMixer. The pulse
// modulation's reference is a 2x juce::dsp::Oversampling (half-band IIR)
// around a per-sample gain staircase, mixed the same way with the dry path
// delayed by the latency. "vsJuce" is the engine's time over its reference's.
//
//   nq_bench --benchmark_filter=Carrier

#include "EngineBesideReference.h"

#include "engine/dsp/HilbertAllpassPair.h"

namespace
{
    using nqbench::benchRate;

    const auto carrierInput = [] { return nqbench::toneAndNoise (0.6f, 0.07, 0.1f, 31); };

    // Shifting, with a right-channel offset and a mix below 1, so every stage works.
    void setUpCarriers (FxDataHandler& fx)
    {
        fx.ringModParams.freq.value = 0.5f;
        fx.ringModParams.lrOffset.value = 0.7f;
        fx.ringModParams.mix.value = 0.8f;
        fx.freqShifterParams.freq.value = 0.7f;
        fx.freqShifterParams.lrOffset.value = 0.8f;
        fx.freqShifterParams.sideband.value = 0.7f;
        fx.freqShifterParams.mix.value = 0.8f;
        fx.pulseModParams.mode = 1;
        fx.pulseModParams.lowPass = 0.7f;
        fx.pulseModParams.mix.value = 0.8f;
    }

    // The quadrature modulator from JUCE parts.
    struct JuceQuadrature
    {
        explicit JuceQuadrature (int blockSize)
            : pathA (2, blockSize)
            , sine (1, blockSize)
            , cosine (1, blockSize)
        {
            const juce::dsp::ProcessSpec mono{ benchRate, (juce::uint32) blockSize, 1 };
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
            mixer.prepare (nqbench::stereoSpec (blockSize));
            mixer.setWetMixProportion (0.8f);
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            const auto n = (int) block.getNumSamples();
            mixer.pushDrySamples (block);
            for (int ch = 0; ch < 2; ++ch)
            {
                sine.clear();
                cosine.clear();
                juce::dsp::AudioBlock<float> sineBlock (sine), cosineBlock (cosine);
                sineOsc[(size_t) ch].process (juce::dsp::ProcessContextReplacing<float> (sineBlock));
                cosineOsc[(size_t) ch].process (juce::dsp::ProcessContextReplacing<float> (cosineBlock));

                auto* b = block.getChannelPointer ((size_t) ch);
                auto* a = pathA.getWritePointer (ch);
                auto& filters = sections[(size_t) ch];
                for (int i = 0; i < n; ++i)
                {
                    a[i] = filters[1].processSample (filters[0].processSample (b[i]));
                    b[i] = filters[3].processSample (filters[2].processSample (b[i]));
                }
                const auto* s = sine.getReadPointer (0);
                const auto* c = cosine.getReadPointer (0);
                for (int i = 0; i < n; ++i)
                    b[i] = a[i] * s[i] + b[i] * c[i];
            }
            mixer.mixWetSamples (block);
        }

        using Filter = juce::dsp::IIR::Filter<float>;
        std::array<std::array<Filter, HilbertAllpassPair::numSections>, 2> sections;
        std::array<juce::dsp::Oscillator<float>, 2> sineOsc, cosineOsc;
        juce::dsp::DryWetMixer<float> mixer;
        juce::AudioBuffer<float> pathA, sine, cosine;
    };

    // An oversampled gain staircase from JUCE parts.
    struct JuceOversampledStaircase
    {
        explicit JuceOversampledStaircase (int blockSize)
            : oversampling (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, false, false)
            , mixer (64)
        {
            oversampling.initProcessing ((size_t) blockSize);
            mixer.prepare (nqbench::stereoSpec (blockSize));
            mixer.setWetMixProportion (0.8f);
            mixer.setWetLatency (std::floor (oversampling.getLatencyInSamples()));
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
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
        }

        juce::dsp::Oversampling<float> oversampling;
        juce::dsp::DryWetMixer<float> mixer;
        float phase = 0.0f;
    };

    template <typename Reference> void carrierEngine (benchmark::State& state, int type)
    {
        nqbench::timeEngineBesideReference<Reference> (state, type, benchRate, setUpCarriers, carrierInput());
    }
} // namespace

// The capture macro pastes the function name into an identifier, so each
// template instance gets a plain function of its own.
static void carrierRingMod (benchmark::State& state) { carrierEngine<JuceQuadrature> (state, 42); }
static void carrierFreqShifter (benchmark::State& state) { carrierEngine<JuceQuadrature> (state, 26); }
static void carrierPulseMod (benchmark::State& state) { carrierEngine<JuceOversampledStaircase> (state, 24); }

BENCHMARK (carrierRingMod)->Name ("Carrier/RingMod")->Apply (nqbench::atBlockSizes);
BENCHMARK (carrierFreqShifter)->Name ("Carrier/FreqShifter")->Apply (nqbench::atBlockSizes);
BENCHMARK (carrierPulseMod)->Name ("Carrier/PulseMod")->Apply (nqbench::atBlockSizes);
