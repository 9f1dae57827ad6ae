// Times the REVERB, MODVERB and TREMVERB engines alone at 48 kHz on stereo
// noise, each wired as the rack wires it (dry store, modulation block) and
// at its default settings, beside juce::dsp::Reverb (the freeverb network:
// eight combs and four all-passes per channel) on the same noise in the same
// run, with what the unit adds to the reverb ahead of it: a Chorus for
// MODVERB, an Oscillator gain curve for TREMVERB. "vsJuce" is the engine's
// time over the reference's.
//
//   nq_bench --benchmark_filter=Reverb

#include "EngineBesideReference.h"
#include "JuceReferencePieces.h"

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

    // The modulated reverb's job: its input chorus (a Chorus at the unit's
    // default rate, depth and a quarter wet, no feedback) ahead of the reverb.
    struct JuceChorusReverb
    {
        explicit JuceChorusReverb (int blockSize)
            : reverb (blockSize)
        {
            chorus.prepare (nqbench::stereoSpec (blockSize));
            chorus.setRate (0.125f);
            chorus.setDepth (0.3f);
            chorus.setCentreDelay (7.0f);
            chorus.setFeedback (0.0f);
            chorus.setMix (0.25f);
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            chorus.process (juce::dsp::ProcessContextReplacing<float> (block));
            reverb.process (block);
        }

        juce::dsp::Chorus<float> chorus;
        JuceReverb reverb;
    };

    // The tremolo reverb's job: a sine Oscillator's gain curve, half deep at
    // the unit's default rate, on the input ahead of the reverb.
    struct JuceTremoloReverb
    {
        explicit JuceTremoloReverb (int blockSize)
            : reverb (blockSize)
            , tremolo (blockSize, 2.0f, 0.25f, 0.75f, 256)
        {
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            tremolo.process (block);
            reverb.process (block);
        }

        JuceReverb reverb;
        nqbench::JuceGainCurve tremolo;
    };

    template <typename Reference> void timeReverb (benchmark::State& state, int type)
    {
        nqbench::timeEngineBesideReference<Reference> (state, type, nqbench::benchRate, {}, nqbench::noise (0.5f, 31));
    }

    void reverb (benchmark::State& state)
    {
        timeReverb<JuceReverb> (state, 31);
    }
    void modVerb (benchmark::State& state)
    {
        timeReverb<JuceChorusReverb> (state, 32);
    }
    void tremVerb (benchmark::State& state)
    {
        timeReverb<JuceTremoloReverb> (state, 33);
    }
} // namespace

BENCHMARK (reverb)->Name ("Reverb/Reverb")->Apply (nqbench::atBlockSizes);
BENCHMARK (modVerb)->Name ("Reverb/ModVerb")->Apply (nqbench::atBlockSizes);
BENCHMARK (tremVerb)->Name ("Reverb/TremVerb")->Apply (nqbench::atBlockSizes);
