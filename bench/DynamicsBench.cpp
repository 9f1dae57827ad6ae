// Times the COMP, GATE and ENV SHAPER engines alone at 48 kHz, each beside a
// JUCE processor doing the same job in the same run: juce::dsp::Compressor
// with a makeup Gain and a DryWetMixer for the compressor (the engine always
// applies its output gain and mixes at its mix knob, at most 0.9999999 wet),
// juce::dsp::NoiseGate for the gate, and for the envelope shaper (which JUCE
// lacks) two juce::dsp::BallisticsFilter pairs driving a gain, the same
// detector work. "vsJuce" is the engine's time over
// its reference's.
//
//   nq_bench --benchmark_filter=Dynamics

#include "EngineBesideReference.h"

#include <vector>

namespace
{
    using nqbench::benchRate;

    // Noise whose level moves between -6 and -46 dBFS every 100 ms, so
    // compressor and gate keep switching: 32 blocks of it, run in turn.
    std::vector<juce::AudioBuffer<float>> makeProgramme (int blockSize)
    {
        std::vector<juce::AudioBuffer<float>> blocks;
        for (int k = 0; k < 32; ++k)
        {
            const auto offset = (long) k * blockSize * 7;
            juce::Random random (99 + offset);
            blocks.push_back (nqbench::makeInput (blockSize,
                                                  [&] (int, int i)
                                                  {
                                                      const auto loud = ((offset + i) / 4800) % 2 == 0;
                                                      return (loud ? 0.5f : 0.005f) * (2.0f * random.nextFloat() - 1.0f);
                                                  }));
        }
        return blocks;
    }

    // The engine of `type`, its record changed by setup, beside the reference
    // processor (process (context)) on the programme.
    template <typename Reference>
    void timeAgainst (benchmark::State& state, int type, const std::function<void (FxDataHandler&)>& setup,
                      Reference& reference)
    {
        const auto blockSize = (int) state.range (0);
        nqbench::RackedEngine unit (type, blockSize, setup);
        nqbench::timeBesideReference (
            state, benchRate, makeProgramme (blockSize),
            [&unit] (juce::dsp::AudioBlock<float>& block) { unit.process (block); },
            [&reference] (juce::dsp::AudioBlock<float>& block)
            { reference.process (juce::dsp::ProcessContextReplacing<float> (block)); });
    }

    // The compressor's job: dry push, compression, makeup gain, wet mix.
    struct JuceCompressorMix
    {
        explicit JuceCompressorMix (int blockSize)
            : mixer (64)
        {
            compressor.setThreshold (-20.0f);
            compressor.setRatio (3.0f);
            compressor.setAttack (16.0f);
            compressor.setRelease (173.0f);
            compressor.prepare (nqbench::stereoSpec (blockSize));
            makeup.setGainDecibels (0.0f);
            makeup.prepare (nqbench::stereoSpec (blockSize));
            mixer.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
            mixer.prepare (nqbench::stereoSpec (blockSize));
            mixer.setWetMixProportion (0.9999999f);
        }

        void process (const juce::dsp::ProcessContextReplacing<float>& context)
        {
            mixer.pushDrySamples (context.getInputBlock());
            compressor.process (context);
            makeup.process (context);
            mixer.mixWetSamples (context.getOutputBlock());
        }

        juce::dsp::Compressor<float> compressor;
        juce::dsp::Gain<float> makeup;
        juce::dsp::DryWetMixer<float> mixer;
    };

    void dynamicsComp (benchmark::State& state)
    {
        JuceCompressorMix reference ((int) state.range (0));
        timeAgainst (
            state, 27, [] (FxDataHandler& fx) { fx.compParams.threshold.value = 0.6f; }, reference);
    }

    void dynamicsGate (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        juce::dsp::NoiseGate<float> reference;
        reference.setThreshold (-30.0f);
        reference.setRatio (10.0f);
        reference.setAttack (2.2f);
        reference.setRelease (245.0f);
        reference.prepare (nqbench::stereoSpec (blockSize));
        timeAgainst (state, 28, {}, reference);
    }

    // Two peak followers with different times per channel pair, their
    // difference as a gain: the envelope shaper's detector work on JUCE parts.
    struct BallisticsShaper
    {
        explicit BallisticsShaper (int blockSize)
            : fast (2, blockSize), slow (2, blockSize)
        {
            for (auto* f : { &fastFollower, &slowFollower })
            {
                f->setLevelCalculationType (juce::dsp::BallisticsFilterLevelCalculationType::peak);
                f->prepare (nqbench::stereoSpec (blockSize));
            }
            fastFollower.setAttackTime (0.7f);
            slowFollower.setAttackTime (20.0f);
            fastFollower.setReleaseTime (50.0f);
            slowFollower.setReleaseTime (50.0f);
        }

        void process (const juce::dsp::ProcessContextReplacing<float>& context)
        {
            auto& block = context.getOutputBlock();
            const auto n = (int) block.getNumSamples();
            for (int ch = 0; ch < 2; ++ch)
            {
                fast.copyFrom (ch, 0, block.getChannelPointer ((size_t) ch), n);
                slow.copyFrom (ch, 0, block.getChannelPointer ((size_t) ch), n);
            }
            juce::dsp::AudioBlock<float> fastBlock (fast), slowBlock (slow);
            fastFollower.process (juce::dsp::ProcessContextReplacing<float> (fastBlock));
            slowFollower.process (juce::dsp::ProcessContextReplacing<float> (slowBlock));
            for (int ch = 0; ch < 2; ++ch)
            {
                auto* x = block.getChannelPointer ((size_t) ch);
                for (int i = 0; i < n; ++i)
                    x[i] *= 1.0f + fast.getSample (ch, i) - slow.getSample (ch, i);
            }
        }

        juce::AudioBuffer<float> fast, slow;
        juce::dsp::BallisticsFilter<float> fastFollower, slowFollower;
    };

    void dynamicsEnvShaper (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        BallisticsShaper reference (blockSize);
        timeAgainst (state, 29, [] (FxDataHandler& fx) { fx.envShaperParams.attack.value = 0.8f; }, reference);
    }
} // namespace

BENCHMARK (dynamicsComp)->Name ("Dynamics/Comp")->Apply (nqbench::atBlockSizes);
BENCHMARK (dynamicsGate)->Name ("Dynamics/Gate")->Apply (nqbench::atBlockSizes);
BENCHMARK (dynamicsEnvShaper)->Name ("Dynamics/EnvShaper")->Apply (nqbench::atBlockSizes);
