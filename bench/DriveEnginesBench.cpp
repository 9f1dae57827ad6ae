// Times the lo-fi, clipper, overdrive/distortion and wavefolder engines alone
// at 48 kHz, next to JUCE building blocks doing the same job: a 2x
// juce::dsp::Oversampling (half-band IIR) around a juce::dsp::WaveShaper with
// std::tanh, mixed by juce::dsp::DryWetMixer, for the drives; for the lo-fi
// the same stages it runs: a sample-and-hold at the reduced rate, dither, a
// WaveShaper that rounds to 8 bits, a first-order high-pass and low-pass
// (juce::dsp::FirstOrderTPTFilter), mixed the same way. "vsJuce" is the
// engine's time over its reference's.
//
//   nq_bench --benchmark_filter=Drive

#include "EngineBesideReference.h"

#include "engine/effects/drives/DriveFilterPair.h"
#include "engine/effects/drives/NqSrr.h"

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

    // The JUCE reference of the drives: dry push, gain, the tanh shaper in
    // the 2x oversampler, wet mix.
    struct JuceOversampledTanh
    {
        explicit JuceOversampledTanh (int blockSize)
            : oversampling (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, false, false)
            , mixer (64)
        {
            const auto spec = nqbench::stereoSpec (blockSize);
            oversampling.initProcessing ((size_t) blockSize);
            gain.prepare (spec);
            gain.setGainDecibels (6.0f);
            mixer.prepare (spec);
            mixer.setWetMixProportion (0.8f);
            mixer.setWetLatency (std::floor (oversampling.getLatencyInSamples()));
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            mixer.pushDrySamples (block);
            gain.process (juce::dsp::ProcessContextReplacing<float> (block));
            auto up = oversampling.processSamplesUp (block);
            shaper.process (juce::dsp::ProcessContextReplacing<float> (up));
            oversampling.processSamplesDown (block);
            mixer.mixWetSamples (block);
        }

        juce::dsp::Oversampling<float> oversampling;
        juce::dsp::WaveShaper<float, float (*) (float)> shaper{ tanhCurve };
        juce::dsp::Gain<float> gain;
        juce::dsp::DryWetMixer<float> mixer;
    };

    // The lo-fi's stages on JUCE parts, at the settings of setUpDrives: dry
    // push, gain, a sample-and-hold at the reduced rate (a plain phase
    // counter; JUCE has none), dither shared by both channels, rounding, the
    // two one-pole filters, wet mix.
    struct JuceLofi
    {
        explicit JuceLofi (int blockSize)
            : mixer (64)
        {
            const auto spec = nqbench::stereoSpec (blockSize);
            gain.prepare (spec);
            gain.setGainDecibels (6.0f);
            highPass.setType (juce::dsp::FirstOrderTPTFilterType::highpass);
            highPass.setCutoffFrequency (DriveFilterPair::highPassHz (0.2f));
            highPass.prepare (spec);
            lowPass.setType (juce::dsp::FirstOrderTPTFilterType::lowpass);
            lowPass.setCutoffFrequency (DriveFilterPair::lowPassHz (0.7f, DriveFilterPair::lowPassHighestHz));
            lowPass.prepare (spec);
            mixer.prepare (spec);
            mixer.setWetMixProportion (0.8f);
            holdStep = (float) NqSrr::rateForKnob (0.6f) / (float) NqSrr::referenceRate;
        }

        void holdAndDither (juce::dsp::AudioBlock<float>& block)
        {
            auto* left = block.getChannelPointer (0);
            auto* right = block.getChannelPointer (1);
            for (size_t i = 0; i < block.getNumSamples(); ++i)
            {
                holdPhase += holdStep;
                if (holdPhase >= 1.0f)
                {
                    holdPhase -= 1.0f;
                    heldLeft = left[i];
                    heldRight = right[i];
                }
                const auto dither = (random.nextFloat() - 0.5f) * (1.0f / 128.0f);
                left[i] = heldLeft + dither;
                right[i] = heldRight + dither;
            }
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            const juce::dsp::ProcessContextReplacing<float> context (block);
            mixer.pushDrySamples (block);
            gain.process (context);
            holdAndDither (block);
            shaper.process (context);
            highPass.process (context);
            lowPass.process (context);
            mixer.mixWetSamples (block);
        }

        juce::dsp::Gain<float> gain;
        juce::dsp::WaveShaper<float, float (*) (float)> shaper{ roundTo8Bits };
        juce::dsp::FirstOrderTPTFilter<float> highPass, lowPass;
        juce::dsp::DryWetMixer<float> mixer;
        juce::Random random{ 5 };
        float holdStep = 1.0f, holdPhase = 0.0f, heldLeft = 0.0f, heldRight = 0.0f;
    };

    template <typename Reference> void driveEngine (benchmark::State& state, int type)
    {
        nqbench::timeEngineBesideReference<Reference> (state, type, nqbench::benchRate, setUpDrives,
                                                       nqbench::toneAndNoise (0.8f, 0.05, 0.1f, 77));
    }
} // namespace

// The capture macro pastes the function name into an identifier, so each
// template instance gets a plain function of its own.
static void driveLofi (benchmark::State& state) { driveEngine<JuceLofi> (state, 20); }
static void driveClipper (benchmark::State& state) { driveEngine<JuceOversampledTanh> (state, 21); }
static void driveOdDist (benchmark::State& state) { driveEngine<JuceOversampledTanh> (state, 22); }
static void driveWavefolder (benchmark::State& state) { driveEngine<JuceOversampledTanh> (state, 23); }

BENCHMARK (driveLofi)->Name ("Drive/Lofi")->Apply (nqbench::atBlockSizes);
BENCHMARK (driveClipper)->Name ("Drive/Clipper")->Apply (nqbench::atBlockSizes);
BENCHMARK (driveOdDist)->Name ("Drive/OdDist")->Apply (nqbench::atBlockSizes);
BENCHMARK (driveWavefolder)->Name ("Drive/Wavefolder")->Apply (nqbench::atBlockSizes);
