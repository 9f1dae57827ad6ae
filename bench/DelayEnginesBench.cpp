// Times the six rack delays alone at 48 kHz beside juce::dsp::DelayLine doing
// the same job: a stereo feedback delay of the same time with a one-pole
// low-pass in the loop and an equal-power dry/wet mix (JUCE's
// FirstOrderTPTFilter and DryWetMixer). "vsJuce" is the engine's time over
// the reference's, measured in the same run.
//
//   nq_bench --benchmark_filter=Delay

#include "EngineBesideReference.h"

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
            mixer.pushDrySamples (block);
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

    void delayEngine (benchmark::State& state, int type)
    {
        nqbench::timeEngineBesideReference<JuceEcho> (state, type, delayBenchRate, {}, nqbench::noise (0.5f, 5));
    }
} // namespace

BENCHMARK_CAPTURE (delayEngine, simple, 1)->Name ("Delay/Simple")->Apply (nqbench::atBlockSizes);
BENCHMARK_CAPTURE (delayEngine, grain, 2)->Name ("Delay/Grain")->Apply (nqbench::atBlockSizes);
BENCHMARK_CAPTURE (delayEngine, reso, 3)->Name ("Delay/Reso")->Apply (nqbench::atBlockSizes);
BENCHMARK_CAPTURE (delayEngine, mod, 4)->Name ("Delay/Mod")->Apply (nqbench::atBlockSizes);
BENCHMARK_CAPTURE (delayEngine, multiTap, 5)->Name ("Delay/MultiTap")->Apply (nqbench::atBlockSizes);
BENCHMARK_CAPTURE (delayEngine, filter, 6)->Name ("Delay/Filter")->Apply (nqbench::atBlockSizes);
