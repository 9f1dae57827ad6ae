// Times the ladder filter and the pitch shifter engines alone at 48 kHz,
// each beside JUCE doing the same job in the same run: for the ladder,
// juce::dsp::LadderFilter (24 dB low-pass) inside a 2x juce::dsp::Oversampling
// stage of the same kind; for the pitch shifter, two juce::dsp::DelayLine
// reads whose delays sweep half a cycle apart, weighted by a sine window and
// mixed with juce::dsp::DryWetMixer. "vsJuce" is the engine's time over the
// reference's.
//
//   nq_bench --benchmark_filter=GrainLadder

#include "EngineBesideReference.h"
#include "JuceTwoTapShifter.h"

#include <cmath>

namespace
{
    using nqbench::benchRate;

    struct JuceLadder
    {
        explicit JuceLadder (int blockSize)
            : oversampling (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, false, false)
        {
            oversampling.initProcessing ((size_t) blockSize);
            ladder.setMode (juce::dsp::LadderFilterMode::LPF24);
            ladder.setCutoffFrequencyHz (1500.0f);
            ladder.setResonance (0.5f);
            ladder.setDrive (2.0f);
            ladder.prepare ({ 2.0 * benchRate, (juce::uint32) (2 * blockSize), 2 });
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            auto up = oversampling.processSamplesUp (block);
            ladder.process (juce::dsp::ProcessContextReplacing<float> (up));
            oversampling.processSamplesDown (block);
        }

        juce::dsp::Oversampling<float> oversampling;
        juce::dsp::LadderFilter<float> ladder;
    };

    // The shifter at +7 semitones with 77.5 ms grains, fully wet through
    // JUCE's mixer.
    struct JuceShifterUnit
    {
        explicit JuceShifterUnit (int blockSize)
            : shifter (blockSize, 7.0f, 0.0775f)
        {
            mixer.prepare ({ benchRate, (juce::uint32) blockSize, 2 });
            mixer.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
            mixer.setWetMixProportion (1.0f);
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            mixer.pushDrySamples (block);
            shifter.shift (block);
            mixer.mixWetSamples (block);
        }

        nqbench::JuceTwoTapShifter shifter;
        juce::dsp::DryWetMixer<float> mixer;
    };

    template <typename Reference> void engineBesideJuce (benchmark::State& state, int type)
    {
        nqbench::timeEngineBesideReference<Reference> (
            state, type, benchRate,
            [] (FxDataHandler& fx)
            {
                // Settings that make every stage work.
                fx.ladderParams.cutoff.value = 0.6f;
                fx.ladderParams.resonance.value = 0.5f;
                fx.ladderParams.drive.value = 0.25f;
                fx.pchShifterParams.tune.value = 7.0f;
            },
            nqbench::toneAndNoise (0.6f, 0.03, 0.15f, 5, true));
    }
} // namespace

// The capture macro pastes the function name into an identifier, so each
// template instance gets a plain function of its own.
static void ladderBesideJuce (benchmark::State& state)
{
    engineBesideJuce<JuceLadder> (state, 16);
}
static void pitchShifterBesideJuce (benchmark::State& state)
{
    engineBesideJuce<JuceShifterUnit> (state, 25);
}

BENCHMARK (ladderBesideJuce)->Name ("GrainLadder/Ladder")->Apply (nqbench::atBlockSizes);
BENCHMARK (pitchShifterBesideJuce)->Name ("GrainLadder/PitchShifter")->Apply (nqbench::atBlockSizes);
