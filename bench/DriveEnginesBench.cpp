// Times the lo-fi, clipper, overdrive/distortion and wavefolder engines alone
// at 48 kHz, next to JUCE building blocks doing the same job: a 2x
// juce::dsp::Oversampling (half-band IIR) around a juce::dsp::WaveShaper with
// std::tanh, mixed by juce::dsp::DryWetMixer, for the drives; a WaveShaper
// that rounds to 8 bits, mixed the same way, for the lo-fi. "vsJuce" is the
// engine's time over its reference's.
//
//   nq_bench --benchmark_filter=Drive

#include "EngineBesideReference.h"

namespace
{
    // Driven, with both filters on and a mix below 1, so every stage works.
    void setUpDrives (FxDataHandler& fx)
    {
        fx.lofiParams.bitDepth.value = 0.4f;
        fx.lofiParams.sampleRate.value = 0.6f;
        fx.lofiParams.lowPass = 0.7f;
        fx.lofiParams.highPass = 0.2f;
        fx.lofiParams.mix.value = 0.8f;
        fx.clipperParams.mode = 1;
        fx.clipperParams.drive.value = 0.7f;
        fx.clipperParams.lowPass = 0.7f;
        fx.clipperParams.mix.value = 0.8f;
        fx.odDistParams.drive.value = 0.6f;
        fx.odDistParams.mix.value = 0.8f;
        fx.wavefolderParams.drive.value = 0.4f;
        fx.wavefolderParams.lowPass = 0.7f;
        fx.wavefolderParams.mix.value = 0.8f;
    }

    float roundTo8Bits (float x) { return std::round (x * 128.0f) / 128.0f; }
    float tanhCurve (float x) { return std::tanh (x); }

    // The JUCE reference: dry push, gain, shaper (oversampled or not), wet mix.
    template <bool oversampled> struct JuceDrive
    {
        explicit JuceDrive (int blockSize)
            : oversampling (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, false, false)
            , mixer (64)
        {
            const auto spec = nqbench::stereoSpec (blockSize);
            oversampling.initProcessing ((size_t) blockSize);
            gain.prepare (spec);
            gain.setGainDecibels (6.0f);
            mixer.prepare (spec);
            mixer.setWetMixProportion (0.8f);
            mixer.setWetLatency (oversampled ? std::floor (oversampling.getLatencyInSamples()) : 0.0f);
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            mixer.pushDrySamples (block);
            gain.process (juce::dsp::ProcessContextReplacing<float> (block));
            if constexpr (oversampled)
            {
                auto up = oversampling.processSamplesUp (block);
                shaper.process (juce::dsp::ProcessContextReplacing<float> (up));
                oversampling.processSamplesDown (block);
            }
            else
            {
                shaper.process (juce::dsp::ProcessContextReplacing<float> (block));
            }
            mixer.mixWetSamples (block);
        }

        juce::dsp::Oversampling<float> oversampling;
        juce::dsp::WaveShaper<float, float (*) (float)> shaper{ oversampled ? tanhCurve : roundTo8Bits };
        juce::dsp::Gain<float> gain;
        juce::dsp::DryWetMixer<float> mixer;
    };

    using JuceOversampledTanh = JuceDrive<true>;
    using JuceRoundingShaper = JuceDrive<false>;

    template <typename Reference> void driveEngine (benchmark::State& state, int type)
    {
        nqbench::timeEngineBesideReference<Reference> (state, type, nqbench::benchRate, setUpDrives,
                                                       nqbench::toneAndNoise (0.8f, 0.05, 0.1f, 77));
    }
} // namespace

// The capture macro pastes the function name into an identifier, so each
// template instance gets a plain function of its own.
static void driveLofi (benchmark::State& state) { driveEngine<JuceRoundingShaper> (state, 20); }
static void driveClipper (benchmark::State& state) { driveEngine<JuceOversampledTanh> (state, 21); }
static void driveOdDist (benchmark::State& state) { driveEngine<JuceOversampledTanh> (state, 22); }
static void driveWavefolder (benchmark::State& state) { driveEngine<JuceOversampledTanh> (state, 23); }

BENCHMARK (driveLofi)->Name ("Drive/Lofi")->Apply (nqbench::atBlockSizes);
BENCHMARK (driveClipper)->Name ("Drive/Clipper")->Apply (nqbench::atBlockSizes);
BENCHMARK (driveOdDist)->Name ("Drive/OdDist")->Apply (nqbench::atBlockSizes);
BENCHMARK (driveWavefolder)->Name ("Drive/Wavefolder")->Apply (nqbench::atBlockSizes);
