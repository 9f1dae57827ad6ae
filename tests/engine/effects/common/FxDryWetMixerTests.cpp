/*
 * Drives a dry/wet mixer through pairs of push and mix, and compares the blended samples, or the
 * gains it is heading for, with JUCE's own mixer or with values worked out by hand. The dry block
 * travels through a ring that the mixer does not own and then meets the wet block, which is
 * overwritten with the blend. Where a test needs steady gains it sets rule and proportion first
 * and calls reset last, since a change otherwise starts a ramp that would run through the compared
 * samples.
 */
#include "engine/effects/common/FxDryWetMixer.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
    // A mixer with its own ring, as an engine gets it from the rack handler.
    struct MixerRig
    {
        // The ring is handed over as an AudioBlock, which only points at the samples, so the
        // buffer has to stay alive and keep its size for as long as the mixer uses it.
        MixerRig (int maxWetLatency, int ringSamples, double sampleRate = 48000.0, int channels = 2)
            : mixer (maxWetLatency)
            , ring (channels, ringSamples)
        {
            ring.clear();
            mixer.setDryStore (juce::dsp::AudioBlock<float> (ring));
            mixer.prepare ({ sampleRate, 512, (juce::uint32) channels });
        }

        // Pushes dry, then mixes wet in place; returns the mixed buffer.
        juce::AudioBuffer<float> mix (const juce::AudioBuffer<float>& dry, juce::AudioBuffer<float> wet)
        {
            // The wet buffer came in by value, so the blend overwrites a copy and the caller's
            // signal stays as it was.
            mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (dry));
            mixer.mixWetSamples (juce::dsp::AudioBlock<float> (wet));
            return wet;
        }

        FxDryWetMixer mixer;
        juce::AudioBuffer<float> ring;
    };

    juce::AudioBuffer<float> constant (int channels, int samples, float value)
    {
        juce::AudioBuffer<float> b (channels, samples);
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill (b.getWritePointer (c), value, samples);
        return b;
    }

    // A signal that differs at every sample and channel.
    juce::AudioBuffer<float> ramp (int channels, int samples, float offset)
    {
        // With offset 0, sample 3 is 0.03 on channel 0 and 1.03 on channel 1, so swapped channels
        // or a shift by one sample show up in a comparison.
        juce::AudioBuffer<float> b (channels, samples);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                b.setSample (c, i, offset + (float) c + (float) i * 0.01f);
        return b;
    }
} // namespace

//==============================================================================
TEST (FxDryWetMixer, GainsMatchJuceDryWetMixerForEveryRule)
{
    // JUCE's own mixer is the reference for the rules and their precision.
    const float proportions[] = { 0.0f, 0.25f, 0.5f, 0.8f, 1.0f };

    // The loop number is cast to JUCE's enum for the reference but passed as a plain int to the
    // mixer under test, so both have to number the rules alike.
    for (int rule = 0; rule <= 6; ++rule)
    {
        for (auto x : proportions)
        {
            juce::dsp::DryWetMixer<float> reference;
            reference.prepare ({ 48000.0, 64, 2 });
            reference.setMixingRule ((juce::dsp::DryWetMixingRule) rule);
            reference.setWetMixProportion (x);
            // The reset makes the gains jump to their targets. Without it the 64 samples would lie
            // inside a ramp and would not show the rule's final gains.
            reference.reset();

            MixerRig rig (0, 64);
            rig.mixer.setMixingRule (rule);
            rig.mixer.setWetMixProportion (x);
            rig.mixer.reset();

            // Dry starts at 1 and wet at -3, so swapping the two gains changes the sum wherever
            // the gains differ.
            const auto dry = ramp (2, 64, 1.0f);
            auto expected = ramp (2, 64, -3.0f);
            reference.pushDrySamples (juce::dsp::AudioBlock<const float> (dry));
            reference.mixWetSamples (juce::dsp::AudioBlock<float> (expected));

            const auto out = rig.mix (dry, ramp (2, 64, -3.0f));
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 64; ++i)
                    ASSERT_NEAR (out.getSample (c, i), expected.getSample (c, i), 1.0e-5f)
                        << "rule " << rule << " x " << x << " ch " << c << " i " << i;
        }
    }
}

TEST (FxDryWetMixer, SquareRootRuleMixesDryAndWet)
{
    struct Case
    {
        float proportion;
        float expected; // dry 1.0, wet 0.5
    };

    // At 0.5 both gains are the square root of 0.5, about 0.7071, so dry 1.0 and wet 0.5 add up to
    // 0.7071 * 1.5, about 1.0607. At the ends only one signal is left.
    const Case cases[] = { { 0.0f, 1.0f }, { 1.0f, 0.5f }, { 0.5f, 0.70710678f * 1.5f } };

    for (const auto& c : cases)
    {
        MixerRig rig (64, 512);
        rig.mixer.setMixingRule (FxDryWetMixer::squareRoot3dB);
        rig.mixer.setWetMixProportion (c.proportion);
        rig.mixer.reset();

        const auto out = rig.mix (constant (2, 256, 1.0f), constant (2, 256, 0.5f));
        // The gains are steady after the reset and both signals are constant, so the first sample
        // of one channel and the last of the other can stand for the block.
        EXPECT_NEAR (out.getSample (0, 0), c.expected, 1.0e-6f) << c.proportion;
        EXPECT_NEAR (out.getSample (1, 255), c.expected, 1.0e-6f) << c.proportion;
    }
}

TEST (FxDryWetMixer, UnknownRuleAndOutOfRangeProportionsGiveFiniteGains)
{
    struct Case
    {
        int rule;
        float proportion;
        float dry;
        float wet;
    };

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // The first two rows fit gains that are capped at 0.5: proportion 0 would give dry 1 but gets
    // 0.5 and wet 0, while proportion 0.5 gives 0.5 for both.
    const Case cases[] = {
        { 9, 0.0f, 0.5f, 0.0f },                            // unknown rule: half-level gains
        { -1, 0.5f, 0.5f, 0.5f },                           //
        { FxDryWetMixer::squareRoot3dB, 1.5f, 0.0f, 1.0f }, // limited to 1
        { FxDryWetMixer::squareRoot4p5dB, -0.5f, 1.0f, 0.0f },
        { FxDryWetMixer::sin4p5dB, nan, 1.0f, 0.0f }, // keeps the previous proportion (0)
    };

    for (const auto& c : cases)
    {
        FxDryWetMixer mixer;
        // Starting from 0 gives the not-a-number row a known proportion to keep. The mixer is not
        // prepared here, so the targets must be available from the setters alone.
        mixer.setWetMixProportion (0.0f);
        mixer.setMixingRule (c.rule);
        mixer.setWetMixProportion (c.proportion);
        EXPECT_NEAR (mixer.getTargetDryGain(), c.dry, 1.0e-6f) << c.rule << " " << c.proportion;
        EXPECT_NEAR (mixer.getTargetWetGain(), c.wet, 1.0e-6f) << c.rule << " " << c.proportion;
    }
}

TEST (FxDryWetMixer, GainRampsLastTheRampLengthAndResetJumps)
{
    struct Case
    {
        double sampleRate;
        double rampSeconds;
        int expectedSteps;
    };

    const Case cases[] = { { 44100.0, 0.05, 2205 },
                           { 48000.0, 0.05, 2400 },
                           { 48000.0, 0.01, 480 },
                           { 44100.0, 0.01, 441 },
                           { 48000.0, 0.0, 0 } };

    for (const auto& c : cases)
    {
        // The sample rate has to reach prepare because the ramp is given in seconds: 0.05 s is
        // 2205 steps at 44100 Hz but 2400 at 48000 Hz.
        MixerRig rig (0, 512, c.sampleRate);
        rig.mixer.setRampLength (c.rampSeconds);
        rig.mixer.setMixingRule (FxDryWetMixer::linear);
        // Proportion 1 followed by a reset puts the wet gain at 1 at once, so the fade measured
        // below starts from full level.
        rig.mixer.setWetMixProportion (1.0f);
        rig.mixer.reset();

        // Wet 1 -> 0: the wet signal (1.0, no dry) fades out linearly.
        rig.mixer.setWetMixProportion (0.0f);
        int above = 0; // samples before the one on which the ramp lands on 0
        // Ten blocks are 5120 samples, more than the longest ramp of 2400, and they end the loop
        // even if the gain never reaches 0.
        for (int block = 0; block < 10 && rig.mixer.getCurrentWetGain() > 0.0f; ++block)
        {
            const auto out = rig.mix (constant (2, 512, 0.0f), constant (2, 512, 1.0f));
            for (int i = 0; i < 512 && out.getSample (0, i) > 0.0f; ++i)
                ++above;
        }
        // A ramp of N steps gives N - 1 values above 0 and then lands, so 480 steps leave 479
        // counted samples and one is added back. A ramp of no length counts no sample and stays at
        // 0.
        EXPECT_EQ (above > 0 ? above + 1 : 0, c.expectedSteps) << c.sampleRate << " " << c.rampSeconds;

        rig.mixer.setWetMixProportion (1.0f);
        rig.mixer.reset();
        EXPECT_EQ (rig.mixer.getCurrentWetGain(), 1.0f);
        EXPECT_EQ (rig.mixer.getCurrentDryGain(), 0.0f);
    }
}

TEST (FxDryWetMixer, DrySignalArrivesUnchangedThroughTheRingAndTheLatencyLine)
{
    struct Case
    {
        int maxWetLatency;
        int ringSamples;
        int blockSamples;
    };

    // Ring sizes that are not a multiple of the block make the ring wrap.
    const Case cases[] = { { 0, 100, 64 }, { 64, 100, 64 }, { 64, 512, 512 }, { 0, 37, 37 } };

    for (const auto& c : cases)
    {
        // No wet latency is set, so a mixer built with room for 64 samples of delay still has to
        // return the dry block undelayed.
        MixerRig rig (c.maxWetLatency, c.ringSamples);
        rig.mixer.setMixingRule (FxDryWetMixer::linear);
        rig.mixer.setWetMixProportion (0.0f);
        rig.mixer.reset();

        // With a ring of 100 and blocks of 64, the second block takes 36 samples up to the ring's
        // end and 28 from its start. The block number is the ramp's offset, so a sample left over
        // from the block before would be off by 1.
        for (int block = 0; block < 7; ++block)
        {
            const auto dry = ramp (2, c.blockSamples, (float) block);
            // At proportion 0 the linear rule gives the wet signal no gain, so any trace of the
            // 100 in the output is a leak.
            const auto out = rig.mix (dry, constant (2, c.blockSamples, 100.0f));
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < c.blockSamples; ++i)
                    ASSERT_FLOAT_EQ (out.getSample (ch, i), dry.getSample (ch, i))
                        << "latency " << c.maxWetLatency << " ring " << c.ringSamples << " block " << block;
        }
    }
}

TEST (FxDryWetMixer, RingSmallerThanTheBlockMixesOnlyWhatItHolds)
{
    // The ring is the front of a larger buffer whose tail must stay untouched.
    juce::AudioBuffer<float> storage (2, 48);
    // No other signal here uses the value 9, so a write past the 32 samples of the ring shows in
    // samples 32 to 47.
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (storage.getWritePointer (c), 9.0f, 48);

    FxDryWetMixer mixer;
    mixer.setDryStore (juce::dsp::AudioBlock<float> (storage).getSubBlock (0, 32));
    mixer.prepare ({ 48000.0, 64, 2 });
    mixer.setWetMixProportion (0.5f); // linear: dry and wet at 0.5
    mixer.reset();

    auto wet = constant (2, 64, 2.0f);
    // The temporary dry buffer is gone when this statement ends, so the mix can only use what the
    // push has copied into the ring.
    mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (constant (2, 64, 4.0f)));
    mixer.mixWetSamples (juce::dsp::AudioBlock<float> (wet));

    for (int c = 0; c < 2; ++c)
    {
        // Within the ring the blend is 0.5 * 4 + 0.5 * 2 = 3. Past it no dry sample was stored,
        // and only the wet half, 0.5 * 2 = 1, remains.
        for (int i = 0; i < 64; ++i)
            ASSERT_FLOAT_EQ (wet.getSample (c, i), i < 32 ? 3.0f : 1.0f) << c << " " << i;
        for (int i = 32; i < 48; ++i)
            ASSERT_EQ (storage.getSample (c, i), 9.0f);
    }

    // A mixer without a ring mixes the wet signal only.
    FxDryWetMixer unconnected;
    unconnected.prepare ({ 48000.0, 64, 2 });
    unconnected.setWetMixProportion (0.5f);
    unconnected.reset();
    auto alone = constant (2, 64, 2.0f);
    // The push has nowhere to store the dry samples and must simply return. The wet signal keeps
    // its gain of 0.5 and is not raised to make up for the missing part.
    unconnected.pushDrySamples (juce::dsp::AudioBlock<const float> (constant (2, 64, 4.0f)));
    unconnected.mixWetSamples (juce::dsp::AudioBlock<float> (alone));
    EXPECT_FLOAT_EQ (alone.getSample (1, 63), 1.0f);
}

TEST (FxDryWetMixer, PushAndMixDoNotAllocate)
{
    MixerRig rig (64, 512);
    rig.mixer.setWetMixProportion (0.3f);
    auto dry = ramp (2, 512, 0.0f);
    auto wet = ramp (2, 512, 1.0f);

    // The rig and both buffers are built before the counter starts, so only the mixer's own calls
    // are counted.
    nqtest::ScopedAllocationCounter counter;
    for (int i = 0; i < 4; ++i)
    {
        // The proportion goes 0.3, 0.4, 0.5, 0.6, so the count also covers blocks whose gains are
        // moving.
        rig.mixer.setWetMixProportion (0.3f + 0.1f * (float) i);
        rig.mixer.pushDrySamples (juce::dsp::AudioBlock<float> (dry));
        rig.mixer.mixWetSamples (juce::dsp::AudioBlock<float> (wet));
    }
    EXPECT_EQ (counter.getCount(), 0u);
}

// The rule's gains are kept between blocks; a new rule or a new proportion,
// alone or together, retargets both gains in the call that sets it.
TEST (FxDryWetMixer, GainTargetsFollowEveryChangeOfRuleOrProportion)
{
    struct Step
    {
        int rule;
        float proportion;
        float expectedMix;
    };

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    FxDryWetMixer mixer;
    mixer.prepare ({ 48000.0, 64, 2 });

    // The repeated first step must leave the targets alone. After it the rule changes alone, then
    // the proportion, then the rule again. Not-a-number keeps 0.6, while 1.5 and -0.5 are limited
    // to 1 and 0.
    for (const auto s : { Step{ FxDryWetMixer::linear, 0.3f, 0.3f }, Step{ FxDryWetMixer::linear, 0.3f, 0.3f },
                          Step{ FxDryWetMixer::squareRoot3dB, 0.3f, 0.3f },
                          Step{ FxDryWetMixer::squareRoot3dB, 0.6f, 0.6f }, Step{ FxDryWetMixer::sin3dB, 0.6f, 0.6f },
                          Step{ FxDryWetMixer::sin3dB, nan, 0.6f }, Step{ FxDryWetMixer::balanced, 1.5f, 1.0f },
                          Step{ FxDryWetMixer::linear, -0.5f, 0.0f } })
    {
        mixer.setMixingRule (s.rule);
        mixer.setWetMixProportion (s.proportion);
        // Only the targets are read, so no ramp has to finish. The comparison is exact: gains kept
        // from an earlier call must equal freshly computed ones.
        const auto expected = FxDryWetMixer::gainsForRule (s.rule, s.expectedMix);
        EXPECT_EQ (mixer.getTargetDryGain(), expected.dry) << "rule " << s.rule << " x " << s.proportion;
        EXPECT_EQ (mixer.getTargetWetGain(), expected.wet) << "rule " << s.rule << " x " << s.proportion;
    }
}
