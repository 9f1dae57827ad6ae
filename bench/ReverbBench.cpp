// Times the REVERB, MODVERB and TREMVERB engines alone at 48 kHz on stereo
// noise, each wired as the rack wires it (dry store, modulation block) and
// at its default settings, beside juce::dsp::Reverb (the freeverb network:
// eight combs and four all-passes per channel) on the same noise in the same
// run. "vsJuce" is the engine's time over the reference's.
//
//   nq_bench --benchmark_filter=Reverb

#include "EngineBesideReference.h"

namespace
{
    // JUCE's reverb set up as a comparable plate: a mid-sized room, some
    // damping, a mix like the unit's default.
    struct JuceReverb
    {
        explicit JuceReverb (int blockSize)
        {
            juce::dsp::Reverb::Parameters parameters;
            parameters.roomSize = 0.7f;
            parameters.damping = 0.5f;
            parameters.wetLevel = 0.28f;
            parameters.dryLevel = 0.96f;
            parameters.width = 1.0f;
            reverb.setParameters (parameters);
            reverb.prepare (nqbench::stereoSpec (blockSize));
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            reverb.process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        juce::dsp::Reverb reverb;
    };

    void timeReverb (benchmark::State& state, int type)
    {
        nqbench::timeEngineBesideReference<JuceReverb> (state, type, nqbench::benchRate, {},
                                                        nqbench::noise (0.5f, 31));
    }

    void reverb (benchmark::State& state) { timeReverb (state, 31); }
    void modVerb (benchmark::State& state) { timeReverb (state, 32); }
    void tremVerb (benchmark::State& state) { timeReverb (state, 33); }
} // namespace

BENCHMARK (reverb)->Name ("Reverb/Reverb")->Apply (nqbench::atBlockSizes);
BENCHMARK (modVerb)->Name ("Reverb/ModVerb")->Apply (nqbench::atBlockSizes);
BENCHMARK (tremVerb)->Name ("Reverb/TremVerb")->Apply (nqbench::atBlockSizes);
