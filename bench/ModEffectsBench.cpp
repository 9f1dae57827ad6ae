// Times each modulation-effect engine alone at 48 kHz on stereo noise, in its
// default state, beside JUCE doing the same job in the same run:
// juce::dsp::Chorus for the chorus (one voice), the tri-chorus and the
// endless flanger (three voices, each a Chorus of its own), the vibrato (a
// fully wet Chorus), the flanger (its swept, filtered and saturated loop
// built from Oscillator, DelayLine, FirstOrderTPTFilter and DryWetMixer),
// juce::dsp::Phaser for the phaser, and a juce::dsp::Oscillator gain curve
// with a Gain and a DryWetMixer for the tremolo. "vsJuce" is the engine's
// time over the reference's.
//
//   nq_bench --benchmark_filter=ModFx

#include "EngineBesideReference.h"
#include "JuceReferencePieces.h"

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

    // The flanger's job in JUCE pieces: a sine Oscillator per channel (channel
    // 1 a stereo offset behind), three parameter glides per sample (base
    // delay, sweep width, feedback), a linearly interpolated DelayLine whose
    // output passes a FirstOrderTPTFilter high-pass and a 14 kHz low-pass and
    // goes back into the line through FastMathApproximations::tanh, and a
    // DryWetMixer; the unit's default settings.
    struct JuceFlanger
    {
        explicit JuceFlanger (int blockSize)
            : loopFilters (nqbench::stereoSpec (blockSize), 20.0f, 14000.0f)
            , sweeps (2, blockSize)
            , feedbackGains (1, blockSize)
        {
            const auto spec = nqbench::stereoSpec (blockSize);
            const juce::dsp::ProcessSpec mono{ benchRate, (juce::uint32) blockSize, 1 };
            for (size_t ch = 0; ch < lfos.size(); ++ch)
            {
                const auto offset = juce::MathConstants<float>::twoPi * stereoOffsetCycles * (float) ch;
                lfos[ch].initialise ([offset] (float x) { return std::sin (x - offset); }, 128);
                lfos[ch].setFrequency (0.19f);
                lfos[ch].prepare (mono);
            }

            delay.setMaximumDelayInSamples ((int) (0.3 * benchRate));
            delay.prepare (spec);

            mixer.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
            mixer.prepare (spec);
            mixer.setWetMixProportion (0.5f);

            const auto start = [] (auto& ramp, float value)
            {
                ramp.reset (benchRate, 0.05);
                ramp.setCurrentAndTargetValue (value);
            };
            start (baseDelayMs, 1.0f);
            start (sweepMs, 5.5f * 0.5f);
            start (feedback, 0.66f);
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            const auto n = block.getNumSamples();
            juce::dsp::AudioBlock<float> lfoBlock (sweeps);
            lfoBlock = lfoBlock.getSubBlock (0, n);
            lfoBlock.clear();
            for (size_t ch = 0; ch < lfos.size(); ++ch)
            {
                auto channel = lfoBlock.getSingleChannelBlock (ch);
                lfos[ch].process (juce::dsp::ProcessContextReplacing<float> (channel));
            }

            // Delay in samples per channel and the feedback gain, a sample at a time.
            const auto samplesPerMs = (float) (benchRate / 1000.0);
            auto* delays0 = sweeps.getWritePointer (0);
            auto* delays1 = sweeps.getWritePointer (1);
            auto* gains = feedbackGains.getWritePointer (0);
            for (size_t i = 0; i < n; ++i)
            {
                const auto base = baseDelayMs.getNextValue();
                const auto width = sweepMs.getNextValue();
                gains[i] = feedback.getNextValue();
                delays0[i] = juce::jmax (1.0f, base + width * (0.5f + 0.5f * delays0[i])) * samplesPerMs + 31.0f;
                delays1[i] = juce::jmax (1.0f, base + width * (0.5f + 0.5f * delays1[i])) * samplesPerMs + 31.0f;
            }

            mixer.pushDrySamples (block);
            for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
            {
                const auto c = (int) ch;
                auto* samples = block.getChannelPointer (ch);
                const auto* delays = sweeps.getReadPointer (c);
                for (size_t i = 0; i < n; ++i)
                {
                    delay.pushSample (c, samples[i] + state[ch]);
                    delay.setDelay (delays[i]);
                    const auto y = loopFilters.processSample (c, delay.popSample (c));
                    state[ch] = juce::dsp::FastMathApproximations::tanh (gains[i] * y);
                    samples[i] = y;
                }
            }
            mixer.mixWetSamples (block);
        }

        static constexpr float stereoOffsetCycles = 0.0225f; // the stereo knob's 0.3 through its curve, squared

        std::array<juce::dsp::Oscillator<float>, 2> lfos;
        juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> delay;
        nqbench::JuceBandLimits loopFilters;
        juce::dsp::DryWetMixer<float> mixer;
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> baseDelayMs, sweepMs, feedback;
        std::array<float, 2> state{};
        juce::AudioBuffer<float> sweeps, feedbackGains;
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

    // The tremolo's job in JUCE pieces at the unit's default settings: a sine
    // oscillator's gain curve, 0.5 + 0.5 sin, shared by both channels (no L-R
    // offset), the output gain on the wet path (a Gain at 0 dB with the
    // unit's 20 ms glide) and a DryWetMixer with the unit's rule at its
    // default depth (0.999999, wet proportion depth^0.75).
    struct JuceTremolo
    {
        explicit JuceTremolo (int blockSize)
            : curve (blockSize, 4.0f, 0.5f, 0.5f, 128)
        {
            const auto spec = nqbench::stereoSpec (blockSize);
            outputGain.setRampDurationSeconds (0.02);
            outputGain.setGainDecibels (0.0f);
            outputGain.prepare (spec);

            mixer.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
            mixer.prepare (spec);
            mixer.setWetMixProportion (std::pow (0.999999f, 0.75f));
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            mixer.pushDrySamples (block);
            curve.process (block);
            outputGain.process (juce::dsp::ProcessContextReplacing<float> (block));
            mixer.mixWetSamples (block);
        }

        nqbench::JuceGainCurve curve;
        juce::dsp::Gain<float> outputGain;
        juce::dsp::DryWetMixer<float> mixer;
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
static void flanger (benchmark::State& state)
{
    modEffect<JuceFlanger> (state, 10);
}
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
