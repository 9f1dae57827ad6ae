// Times the six rack delays alone at 48 kHz beside juce::dsp::DelayLine doing
// the same job: a stereo feedback delay of the same time with a one-pole
// low-pass in the loop and an equal-power dry/wet mix (JUCE's
// FirstOrderTPTFilter and DryWetMixer). The grain delay's reference also
// runs the two-tap grain shifter on what enters its line, the resonator
// delay's a plucked-string loop on it; the multi-tap
// delay's reads four swept taps per channel from two lines. "vsJuce" is the
// engine's time over the reference's, measured in the same run.
//
//   nq_bench --benchmark_filter=Delay

#include "EngineBesideReference.h"
#include "JuceTwoTapShifter.h"

namespace
{
    constexpr double delayBenchRate = nqbench::benchRate;

    // JUCE's parts for a stereo echo of 0.375 s, feedback 0.6, low-passed repeats.
    struct JuceEcho
    {
        explicit JuceEcho (int blockSize)
        {
            const juce::dsp::ProcessSpec spec{ delayBenchRate, (juce::uint32) blockSize, 2 };
            line.setMaximumDelayInSamples ((int) (4.5 * delayBenchRate));
            line.prepare (spec);
            line.setDelay (0.375f * (float) delayBenchRate);
            lowPass.prepare (spec);
            lowPass.setCutoffFrequency (10600.0f);
            mixer.prepare (spec);
            mixer.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
            mixer.setWetMixProportion (0.3f);
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            process (block, [] (juce::dsp::AudioBlock<float>&) {});
        }

        // With a stage on the block between the dry copy and the line.
        template <typename PreStage> void process (juce::dsp::AudioBlock<float>& block, PreStage&& preStage)
        {
            mixer.pushDrySamples (block);
            preStage (block);
            for (size_t i = 0; i < block.getNumSamples(); ++i)
                for (int ch = 0; ch < 2; ++ch)
                {
                    auto* data = block.getChannelPointer ((size_t) ch);
                    const auto y = lowPass.processSample (ch, line.popSample (ch));
                    line.pushSample (ch, data[i] - std::tanh (0.6f * y));
                    data[i] = y;
                }
            mixer.mixWetSamples (block);
        }

        juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> line;
        juce::dsp::FirstOrderTPTFilter<float> lowPass;
        juce::dsp::DryWetMixer<float> mixer;
    };

    // The echo with the grain shifter in front of its line, at the grain
    // delay's default pitch (unshifted) and a 77.5 ms grain.
    struct JuceGrainEcho
    {
        explicit JuceGrainEcho (int blockSize)
            : echo (blockSize)
            , shifter (blockSize, 0.0f, 0.0775f)
        {
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            echo.process (block, [this] (juce::dsp::AudioBlock<float>& b) { shifter.shift (b); });
        }

        JuceEcho echo;
        nqbench::JuceTwoTapShifter shifter;
    };

    // The resonator delay's string at its defaults (C3, 0.5 s to lose 60 dB,
    // colour 0.8) in front of the echo's line, from JUCE's parts: a period
    // long DelayLine whose output, decayed and low-passed by the damping, is
    // high-passed at 50 Hz and fed back with the input.
    struct JuceResoEcho
    {
        explicit JuceResoEcho (int blockSize)
            : echo (blockSize)
        {
            const juce::dsp::ProcessSpec spec{ delayBenchRate, (juce::uint32) blockSize, 2 };
            const auto hz = 440.0 * std::exp2 ((48 - 69) / 12.0);
            string.setMaximumDelayInSamples ((int) (1.5 * delayBenchRate));
            string.prepare (spec);
            string.setDelay ((float) (delayBenchRate / hz) - 1.0f);
            decay = (float) std::exp (-std::log (1000.0) / (0.5 * hz));
            damping.prepare (spec);
            damping.setCutoffFrequency (10740.0f); // a pole at 0.083, as colour 0.8 sets it
            highPass.prepare (spec);
            highPass.setType (juce::dsp::FirstOrderTPTFilterType::highpass);
            highPass.setCutoffFrequency (50.0f);
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            echo.process (block,
                          [this] (juce::dsp::AudioBlock<float>& b)
                          {
                              for (size_t i = 0; i < b.getNumSamples(); ++i)
                                  for (int ch = 0; ch < 2; ++ch)
                                  {
                                      auto* data = b.getChannelPointer ((size_t) ch);
                                      string.pushSample (ch, highPass.processSample (ch, feedback[ch]) + data[i]);
                                      const auto y = string.popSample (ch);
                                      feedback[ch] = damping.processSample (ch, decay * y);
                                      data[i] = y;
                                  }
                          });
        }

        JuceEcho echo;
        juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> string;
        juce::dsp::FirstOrderTPTFilter<float> damping, highPass;
        float decay = 0.0f;
        float feedback[2] = {};
    };

    // The multi-tap delay's job with JUCE's parts at its defaults: taps at D,
    // 1.1 D, 1.2 D and 1.3 D (the right side's D 1.06 times the left's), D
    // swept by a 0.525 Hz sine of +-0.65 ms around 0.375 s + 6.5 ms, the
    // channels half a cycle apart; the first three taps read a line of the
    // plain input, the last the fed-back line; their sum is low-passed and
    // fed back.
    struct JuceMultiTapEcho
    {
        explicit JuceMultiTapEcho (int blockSize)
        {
            const juce::dsp::ProcessSpec spec{ delayBenchRate, (juce::uint32) blockSize, 2 };
            for (auto* l : { &line, &taps })
            {
                l->setMaximumDelayInSamples ((int) (5.5 * delayBenchRate));
                l->prepare (spec);
            }
            lowPass.prepare (spec);
            lowPass.setCutoffFrequency (10600.0f);
            mixer.prepare (spec);
            mixer.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
            mixer.setWetMixProportion (0.3f);
            sweep.initialise ([] (float x) { return std::sin (x); }, 128);
            sweep.prepare ({ delayBenchRate, (juce::uint32) blockSize, 1 });
            sweep.setFrequency (0.525f, true);
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            constexpr float samplesPerMs = (float) (delayBenchRate / 1000.0);
            constexpr float baseMs[2] = { 375.0f + 6.5f, 1.061f * 375.0f + 6.5f };
            constexpr float spread = 0.1f;
            mixer.pushDrySamples (block);
            for (size_t i = 0; i < block.getNumSamples(); ++i)
            {
                const auto s = 0.65f * sweep.processSample (0.0f);
                for (int ch = 0; ch < 2; ++ch)
                {
                    auto* data = block.getChannelPointer ((size_t) ch);
                    const auto base = (baseMs[ch] + (ch == 0 ? s : -s)) * samplesPerMs;
                    const auto step = spread * base;
                    const auto sum = line.popSample (ch, base + 3.0f * step) + taps.popSample (ch, base, false) +
                                     taps.popSample (ch, base + step, false) + taps.popSample (ch, base + 2.0f * step);
                    const auto y = lowPass.processSample (ch, sum);
                    line.pushSample (ch, data[i] - std::tanh (0.6f * y));
                    taps.pushSample (ch, data[i]);
                    data[i] = y;
                }
            }
            mixer.mixWetSamples (block);
        }

        juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> line, taps;
        juce::dsp::FirstOrderTPTFilter<float> lowPass;
        juce::dsp::DryWetMixer<float> mixer;
        juce::dsp::Oscillator<float> sweep;
    };

    template <typename Reference> void delayEngine (benchmark::State& state, int type)
    {
        nqbench::timeEngineBesideReference<Reference> (state, type, delayBenchRate, {}, nqbench::noise (0.5f, 5));
    }

    // The capture macro pastes the function name into an identifier, so each
    // template instance gets a plain function of its own.
    void echoDelay (benchmark::State& state, int type)
    {
        delayEngine<JuceEcho> (state, type);
    }
    void grainDelay (benchmark::State& state)
    {
        delayEngine<JuceGrainEcho> (state, 2);
    }
    void resoDelay (benchmark::State& state)
    {
        delayEngine<JuceResoEcho> (state, 3);
    }
    void multiTapDelay (benchmark::State& state)
    {
        delayEngine<JuceMultiTapEcho> (state, 5);
    }
} // namespace

BENCHMARK_CAPTURE (echoDelay, simple, 1)->Name ("Delay/Simple")->Apply (nqbench::atBlockSizes);
BENCHMARK (grainDelay)->Name ("Delay/Grain")->Apply (nqbench::atBlockSizes);
BENCHMARK (resoDelay)->Name ("Delay/Reso")->Apply (nqbench::atBlockSizes);
BENCHMARK_CAPTURE (echoDelay, mod, 4)->Name ("Delay/Mod")->Apply (nqbench::atBlockSizes);
BENCHMARK (multiTapDelay)->Name ("Delay/MultiTap")->Apply (nqbench::atBlockSizes);
BENCHMARK_CAPTURE (echoDelay, filter, 6)->Name ("Delay/Filter")->Apply (nqbench::atBlockSizes);
