// Times each modulation-effect engine alone at 48 kHz on stereo noise, in its
// default state, beside JUCE doing the same job in the same run:
// juce::dsp::Chorus for the chorus (one voice), the tri-chorus and the
// endless flanger (three voices, each a Chorus of its own), the vibrato (a
// fully wet Chorus) and the flanger (a short Chorus with feedback),
// juce::dsp::Phaser for the phaser, and a juce::dsp::Oscillator gain curve
// for the tremolo. "vsJuce" is the engine's time over the reference's.
//
//   nq_bench --benchmark_filter=ModFx

#include "EngineBesideReference.h"

namespace
{
    using nqbench::benchRate;

    // `voices` Choruses (rates spread a little), each on its own copy of the
    // block, summed.
    template <int voices, int centreDelayMs, int feedbackPercent, int mixPercent> struct JuceChoruses
    {
        explicit JuceChoruses (int blockSize) : sum (2, blockSize), copy (2, blockSize)
        {
            for (size_t v = 0; v < choruses.size(); ++v)
            {
                auto& chorus = choruses[v];
                chorus.prepare (nqbench::stereoSpec (blockSize));
                chorus.setRate (1.0f + 0.1f * (float) v);
                chorus.setDepth (0.5f);
                chorus.setCentreDelay ((float) centreDelayMs);
                chorus.setFeedback (0.01f * (float) feedbackPercent);
                chorus.setMix (0.01f * (float) mixPercent);
            }
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            if constexpr (voices == 1)
            {
                choruses[0].process (juce::dsp::ProcessContextReplacing<float> (block));
            }
            else
            {
                juce::dsp::AudioBlock<float> total (sum), voice (copy);
                total.clear();
                for (auto& chorus : choruses)
                {
                    voice.copyFrom (block);
                    chorus.process (juce::dsp::ProcessContextReplacing<float> (voice));
                    total.add (voice);
                }
                block.copyFrom (total);
            }
        }

        std::array<juce::dsp::Chorus<float>, (size_t) voices> choruses;
        juce::AudioBuffer<float> sum, copy;
    };

    struct JucePhaser
    {
        explicit JucePhaser (int blockSize)
        {
            phaser.prepare (nqbench::stereoSpec (blockSize));
            phaser.setRate (1.3f);
            phaser.setDepth (0.8f);
            phaser.setCentreFrequency (1000.0f);
            phaser.setFeedback (0.5f);
            phaser.setMix (1.0f);
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            phaser.process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        juce::dsp::Phaser<float> phaser;
    };

    // A sine oscillator's gain curve, 0.5 + 0.5 sin, on both channels.
    struct JuceTremolo
    {
        explicit JuceTremolo (int blockSize) : curve (1, blockSize)
        {
            lfo.initialise ([] (float x) { return std::sin (x); }, 128);
            lfo.setFrequency (4.0f);
            lfo.prepare ({ benchRate, (juce::uint32) blockSize, 1 });
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            juce::dsp::AudioBlock<float> gains (curve);
            gains = gains.getSubBlock (0, block.getNumSamples());
            gains.clear();
            lfo.process (juce::dsp::ProcessContextReplacing<float> (gains));
            gains.multiplyBy (0.5f).add (0.5f);
            for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
                juce::FloatVectorOperations::multiply (block.getChannelPointer (ch), gains.getChannelPointer (0),
                                                       (int) block.getNumSamples());
        }

        juce::dsp::Oscillator<float> lfo;
        juce::AudioBuffer<float> curve;
    };

    template <typename Reference> void modEffect (benchmark::State& state, int type)
    {
        nqbench::timeEngineBesideReference<Reference> (
            state, type, benchRate, [] (FxDataHandler&) {}, nqbench::noise (0.5f, 1234));
    }
} // namespace

// The capture macro pastes the function name into an identifier, so each
// template instance gets a plain function of its own.
static void chorus (benchmark::State& state) { modEffect<JuceChoruses<1, 7, 0, 50>> (state, 7); }
static void triChorus (benchmark::State& state) { modEffect<JuceChoruses<3, 8, 0, 50>> (state, 8); }
static void vibrato (benchmark::State& state) { modEffect<JuceChoruses<1, 4, 0, 100>> (state, 9); }
static void flanger (benchmark::State& state) { modEffect<JuceChoruses<1, 2, 60, 50>> (state, 10); }
static void bbpFlanger (benchmark::State& state) { modEffect<JuceChoruses<3, 3, 60, 50>> (state, 11); }
static void phaser (benchmark::State& state) { modEffect<JucePhaser> (state, 12); }
static void trePan (benchmark::State& state) { modEffect<JuceTremolo> (state, 14); }

BENCHMARK (chorus)->Name ("ModFx/Chorus")->Apply (nqbench::atBlockSizes);
BENCHMARK (triChorus)->Name ("ModFx/TriChorus")->Apply (nqbench::atBlockSizes);
BENCHMARK (vibrato)->Name ("ModFx/Vibrato")->Apply (nqbench::atBlockSizes);
BENCHMARK (flanger)->Name ("ModFx/Flanger")->Apply (nqbench::atBlockSizes);
BENCHMARK (bbpFlanger)->Name ("ModFx/BbpFlanger")->Apply (nqbench::atBlockSizes);
BENCHMARK (phaser)->Name ("ModFx/Phaser")->Apply (nqbench::atBlockSizes);
BENCHMARK (trePan)->Name ("ModFx/TrePan")->Apply (nqbench::atBlockSizes);
