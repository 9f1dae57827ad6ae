/*
 * Checks the one-pole smoother, the envelope follower and the RMS detector against their
 * closed-form responses. Each test turns a time into a coefficient or sets one directly, feeds
 * constant input, and compares the output with powers of that coefficient. The state carries over
 * between process calls, so the decay tests call process repeatedly on silence until the state is
 * exactly 0. Other cases cover times of zero or not-a-number and block lengths beyond what was
 * prepared.
 */
#include "engine/dsp/EnvelopeFollower.h"
#include "engine/dsp/OnePoleSmoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST (OnePoleSmoother, TimeSetsCoefficients)
{
    // The coefficient is exp(-2 pi / (seconds * rate)): 0.005 * 44100 = 220.5 samples gives
    // 0.971907. One microsecond is 0.0441 samples and counts as no smoothing, as do zero, negative
    // and not-a-number times.
    const struct
    {
        double rate;
        float seconds;
        float b;
        bool active;
    } cases[] = {
        { 44100.0, 0.005f, 0.971907f, true },
        { 48000.0, 0.01f, std::exp (-juce::MathConstants<float>::twoPi / 480.0f), true },
        { 44100.0, 0.0f, 0.0f, false },
        { 44100.0, 1.0e-6f, 0.0f, false },
        { 44100.0, -1.0f, 0.0f, false },
        { 44100.0, std::nanf (""), 0.0f, false },
    };

    for (const auto& c : cases)
    {
        OnePoleSmoother smoother;
        smoother.prepare ({ c.rate, 64, 1 });
        smoother.setTime (c.seconds);
        EXPECT_NEAR (smoother.b, c.b, 1.0e-6f) << c.seconds;
        // An inactive smoother has both coefficients at 0, so a is not 1 - b in that case.
        EXPECT_NEAR (smoother.a, c.active ? 1.0f - c.b : 0.0f, 1.0e-6f) << c.seconds;
        EXPECT_EQ (smoother.isActive(), c.active) << c.seconds;
    }

    EXPECT_NEAR (OnePoleSmoother().b, 0.971907f, 1.0e-6f) << "constructed for 5 ms at 44.1 kHz";
}

TEST (OnePoleSmoother, StepResponseAndFlushToZero)
{
    OnePoleSmoother smoother;
    smoother.prepare ({ 44100.0, 64, 1 });
    smoother.setTime (0.005f);

    std::vector<float> data (64, 1.0f);
    float* ch[] = { data.data() };
    juce::dsp::AudioBlock<float> block (ch, 1, 64);
    smoother.process (block, 64);

    // From a state of 0 a unit step gives 1 - b^(n + 1) at sample n, so the first output is 1 - b,
    // about 0.028.
    for (size_t i = 0; i < 64; ++i)
        ASSERT_NEAR (data[i], 1.0f - std::pow (smoother.b, (float) (i + 1)), 1.0e-5f) << i;

    // Silence after the step decays and lands on exactly 0, never a denormal.
    for (int blockIndex = 0; blockIndex < 200 && smoother.state != 0.0f; ++blockIndex)
    {
        // Processing is in place, so the block holds the last output and has to be cleared before
        // it can serve as silence again. The 200 blocks are a bound: a decay of 0.9719 per sample
        // passes below the normal float range after roughly 50.
        block.clear();
        smoother.process (block, 64);
    }
    EXPECT_EQ (smoother.state, 0.0f);
}

TEST (EnvelopeFollower, CoefficientsFromTimes)
{
    EnvelopeFollower follower;
    follower.prepare ({ 44100.0, 64, 2 });

    // Over 0.001 * 44100 = 44.1 samples the coefficient is exp(-1.0023935 / 44.1) = 0.977526. Zero
    // and not-a-number give the value for a length of one sample, so the division stays finite.
    const std::pair<float, float> cases[] = {
        { 0.001f, 0.977526f }, { 0.5f, 0.999955f }, { 0.0f, std::exp (-1.0023935f) }, { std::nanf (""), std::exp (-1.0023935f) }
    };

    for (auto [seconds, coefficient] : cases)
    {
        follower.setAttack (seconds);
        follower.setRelease (seconds);
        EXPECT_NEAR (follower.attack, coefficient, 2.0e-6f) << seconds;
        EXPECT_EQ (follower.attack, follower.release);
    }

    // Gains follow 10^(dB / 20): 6 dB gives 1.9953 and -20 dB gives 0.1.
    const std::pair<float, float> gains[] = { { 0.0f, 1.0f }, { 6.0f, 1.9952623f }, { -100.0f, 0.0f }, { -20.0f, 0.1f } };
    for (auto [db, linear] : gains)
    {
        follower.setGainDb (db);
        EXPECT_NEAR (follower.gain, linear, 1.0e-5f) << db;
    }
}

TEST (EnvelopeFollower, StereoSumAttackAndReleaseToExactZero)
{
    // One channel of ones settles at 1. Two are summed and scaled by 0.707, which gives 1.414, and
    // -6 dB multiplies that by 0.5012. The first case passes a two-channel input but asks for one
    // channel.
    const struct
    {
        int channels;
        float gainDb;
        float target;
    } cases[] = { { 1, 0.0f, 1.0f }, { 2, 0.0f, 1.414f }, { 2, -6.0f, 1.414f * 0.5011872f } };

    for (const auto& c : cases)
    {
        EnvelopeFollower follower;
        follower.prepare ({ 44100.0, 256, 2 });
        follower.setAttack (0.001f);
        follower.setRelease (0.01f);
        follower.setGainDb (c.gainDb);

        std::vector<float> left (256, 1.0f), right (256, -1.0f), out (256);
        const float* in[] = { left.data(), right.data() };
        float* o[] = { out.data() };
        juce::dsp::AudioBlock<const float> input (in, 2, 256);
        juce::dsp::AudioBlock<float> output (o, 1, 256);

        // Rectified after the sum: (1 + -1) would cancel, so feed (1, 1).
        std::fill (right.begin(), right.end(), 1.0f);
        follower.process (input, output, c.channels, 256);

        // From a state of 0 the first output is (1 - attack) * target, and the gap to the target
        // then shrinks by the attack factor per sample. After 256 samples attack^256 is about
        // 0.003, so the envelope is nearly there.
        EXPECT_NEAR (out[0], (1.0f - follower.attack) * c.target, 1.0e-5f);
        for (size_t i = 1; i < 256; ++i)
            ASSERT_GE (out[i], out[i - 1]);
        EXPECT_NEAR (out[255], c.target * (1.0f - std::pow (follower.attack, 256.0f)), 1.0e-4f);

        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        // Taken before the silent block, because the first silent output must be this state times
        // the release coefficient, not the attack one.
        const auto before = follower.state;
        follower.process (input, output, c.channels, 256);
        EXPECT_NEAR (out[0], follower.release * before, 1.0e-6f);

        int blocks = 0;
        // The block count only stops an endless loop if the state fails to reach 0.
        while (follower.state != 0.0f && blocks++ < 1000)
            follower.process (input, output, c.channels, 256);
        EXPECT_EQ (follower.state, 0.0f) << c.channels;
    }
}

TEST (EnvelopeFollower, NeverWritesPastItsBlocks)
{
    EnvelopeFollower unprepared;
    std::vector<float> in (512, 1.0f), out (512, -1.0f);
    const float* i[] = { in.data() };
    float* o[] = { out.data() };
    unprepared.process (juce::dsp::AudioBlock<const float> (i, 1, 512), juce::dsp::AudioBlock<float> (o, 1, 512), 1,
                        512);
    EXPECT_EQ (out[0], -1.0f) << "no work block yet: nothing to do";

    // Prepared for 64 samples but asked for 512, so 64 are written: sample 63 is the last with an
    // envelope value and sample 64 keeps its -1.
    EnvelopeFollower follower;
    follower.prepare ({ 44100.0, 64, 1 });
    follower.process (juce::dsp::AudioBlock<const float> (i, 1, 512), juce::dsp::AudioBlock<float> (o, 1, 512), 2,
                      512); // more than prepared, and two channels asked of a one-channel input
    EXPECT_GT (out[63], 0.0f);
    EXPECT_EQ (out[64], -1.0f);
}

TEST (RmsEnvelope, TracksTheMeanSquareAndFlushes)
{
    // With a coefficient of 0.5 the mean square goes 0.5 * 0 + 0.5 * 4 = 2, then 1 + 2 = 3, then
    // 1.5 on the zero sample. The block receives the square roots in place.
    RmsDetectorState detector { 0.5f, 0.0f };
    std::vector<float> data { 2.0f, 2.0f, 0.0f };
    float* ch[] = { data.data() };
    processRmsEnvelope (detector, juce::dsp::AudioBlock<float> (ch, 1, 3));
    EXPECT_FLOAT_EQ (data[0], std::sqrt (2.0f));
    EXPECT_FLOAT_EQ (data[1], std::sqrt (3.0f));
    EXPECT_FLOAT_EQ (data[2], std::sqrt (1.5f));

    std::vector<float> silence (64, 0.0f);
    float* s[] = { silence.data() };
    for (int i = 0; i < 10 && detector.meanSquare != 0.0f; ++i)
        processRmsEnvelope (detector, juce::dsp::AudioBlock<float> (s, 1, 64));
    EXPECT_EQ (detector.meanSquare, 0.0f);
}
