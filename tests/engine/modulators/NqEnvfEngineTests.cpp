/*
 * Feeds constant levels to an envelope follower and checks the envelope it writes to its
 * modulation channel. A test builds a FollowerRig, sets the unit's knobs, calls run and reads the
 * samples gathered in out. The envelope carries over from one run to the next on the same rig,
 * while out grows until a test clears it, so a test can settle the engine first and then measure
 * from sample 0. Display values are read after a call to publishDisplayState.
 */
#include "shared/ModSourceId.h"
#include "tests/engine/modulators/ModulatorEngineRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using nqtest::ModulatorEngineRig;

namespace
{
    constexpr int channel = ModSourceId::envfFirst;

    // Runs the follower on a constant input: channels of the audio block (1
    // or 2), each at level, and the sidechain at sidechainLevel.
    struct FollowerRig
    {
        explicit FollowerRig (double sampleRate = 48000.0) : rig (channel, sampleRate, blockSize)
        {
            // A new AudioBuffer holds undefined samples until it is cleared.
            sidechain.clear();
            // The AudioBlock only refers to the buffer's samples, so later fills in run reach the
            // engine without setting the block again, and the buffer must live as long as the
            // engine reads it.
            rig.gate->setSidechainBlock (juce::dsp::AudioBlock<float> (sidechain));
        }

        void run (int numSamples, int numChannels, float level, float sidechainLevel = 0.0f)
        {
            for (int done = 0; done < numSamples; done += blockSize)
            {
                // The last piece may be shorter: 48000 samples make 187 blocks of 256 and one of
                // 128.
                const auto n = std::min (blockSize, numSamples - done);
                rig.audio.clear();
                for (int ch = 0; ch < numChannels; ++ch)
                    juce::FloatVectorOperations::fill (rig.audio.getWritePointer (ch), level, n);
                juce::FloatVectorOperations::fill (sidechain.getWritePointer (0), sidechainLevel, n);

                // The block is cut to exactly numChannels and n, because the engine takes the
                // channel count from it: a level of 0.5 reads as 0.5 in mono but 0.707 in stereo.
                auto block = juce::dsp::AudioBlock<float> (rig.audio)
                                 .getSubsetChannelBlock (0, (size_t) numChannels)
                                 .getSubBlock (0, (size_t) n);
                rig.engine->process (juce::dsp::ProcessContextReplacing<float> (block));
                for (int i = 0; i < n; ++i)
                    out.push_back (rig.sample (channel, i));
            }
        }

        static constexpr int blockSize = 256;
        ModulatorEngineRig rig;
        juce::AudioBuffer<float> sidechain { 1, blockSize };
        std::vector<float> out;
    };
} // namespace

TEST (NqEnvfEngine, FollowsTheStereoSumOrTheSidechain)
{
    struct Case
    {
        int numChannels;
        bool sidechainSwitch;
        float level, sidechainLevel;
        float expected;
    };

    // The third row shows that the sum is rectified, |-0.5 x 0.707| = 0.3535, and that a sidechain
    // at 0.9 is ignored while the switch is off.
    const Case cases[] = {
        { 1, false, 0.5f, 0.0f, 0.5f },
        { 2, false, 0.5f, 0.0f, 0.707f },  // (L + R) x 0.707
        { 2, false, -0.25f, 0.9f, 0.3535f },
        { 2, true, 0.5f, 0.0f, 0.0f },     // a silent sidechain
        { 2, true, 0.5f, 0.25f, 0.25f },
    };

    for (const auto& c : cases)
    {
        FollowerRig f;
        auto& unit = f.rig.mod->envfUnits[0];
        unit.followSidechain = c.sidechainSwitch;
        unit.rise.value = 0.0f;
        // One second with rise at 0 lets the envelope settle, so the last sample stands for the
        // level.
        f.run (48000, c.numChannels, c.level, c.sidechainLevel);
        EXPECT_NEAR (f.out.back(), c.expected, 2e-3f) << c.numChannels << " channels, sidechain " << c.sidechainSwitch;
    }
}

TEST (NqEnvfEngine, SilenceDecaysToExactlyZeroAtEveryRate)
{
    for (const auto sampleRate : { 22050.0, 44100.0, 96000.0, 192000.0 })
    {
        FollowerRig f (sampleRate);
        auto& unit = f.rig.mod->envfUnits[0];
        unit.fall.value = 0.0f;
        unit.inputGain.value = 1.0f; // +24 dB
        // Both channels at 0.8 sum to about 1.13, and +24 dB lifts that to about 18, far above the
        // display's limit of 1.
        f.run ((int) sampleRate / 4, 2, 0.8f);
        ASSERT_GT (f.out.back(), 1.0f) << "the channel is not clipped";
        f.rig.engine->publishDisplayState();
        EXPECT_EQ (unit.displayValue.get(), 1.0f) << "the display is";

        f.out.clear();
        f.run ((int) sampleRate * 3, 2, 0.0f);
        // The last 256 samples are compared with exactly 0, so even a tiny remainder of the decay
        // fails.
        const auto tail = std::vector<float> (f.out.end() - FollowerRig::blockSize, f.out.end());
        for (const auto v : tail)
            ASSERT_EQ (v, 0.0f) << sampleRate << " Hz";
        f.rig.engine->publishDisplayState();
        EXPECT_EQ (unit.displayValue.get(), 0.0f);
    }
}

TEST (NqEnvfEngine, DelayKnobDelaysTheEnvelopeUpToOneSecond)
{
    struct Case
    {
        float knob;
        int expectedDelay;
    };

    // The knob is linear in time: 0.1 of one second at 48 kHz is 4800 samples.
    for (const auto& c : { Case { 0.0f, 0 }, Case { 0.1f, 4800 }, Case { 0.5f, 24000 }, Case { 1.0f, 48000 } })
    {
        FollowerRig f;
        auto& unit = f.rig.mod->envfUnits[0];
        unit.rise.value = 0.0f;
        unit.delay.value = c.knob;
        f.run (FollowerRig::blockSize, 2, 0.0f); // the delay applies from the next block
        f.out.clear();

        // Longer than the largest delay of 48000. If no onset is found, the index is 60000 and the
        // check fails.
        f.run (60000, 2, 0.5f);
        const auto onset = std::find_if (f.out.begin(), f.out.end(), [] (float v) { return v > 0.01f; });
        EXPECT_NEAR ((double) (onset - f.out.begin()), (double) c.expectedDelay, 3.0) << "delay knob " << c.knob;
    }
}

TEST (NqEnvfEngine, PoweredOffLeavesSilenceAndKeepsItsEnvelope)
{
    FollowerRig f;
    auto& unit = f.rig.mod->envfUnits[0];
    f.run (4800, 2, 0.5f);
    f.rig.engine->publishDisplayState();
    const auto held = unit.displayValue.get();
    // Without a raised envelope, the comparison at the end would prove nothing.
    ASSERT_GT (held, 0.1f);

    unit.power = false;
    f.out.clear();
    // The input is silent, so an envelope that still ran while powered off would fall below held.
    f.run (4800, 2, 0.0f);
    EXPECT_EQ (*std::max_element (f.out.begin(), f.out.end()), 0.0f);
    f.rig.engine->publishDisplayState();
    EXPECT_EQ (unit.displayValue.get(), held);
}
