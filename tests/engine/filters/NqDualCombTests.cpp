/*
 * Exercises a stereo effect built from two combs, A and B: its knob mappings, echo timing, delay
 * glides, stability and cross feedback. CombRig prepares the comb, sets its levels and resets it;
 * a test then picks the delays and feeds a signal given as a function of channel and sample
 * number. The comb keeps its state between calls to run(), so one test can let a glide continue
 * over several runs. Mapping checks use the static functions directly, and the same functions
 * supply the expected delays.
 */
#include "engine/filters/NqDualComb.h"

#include "BlockRunner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    // A fully wet comb at 0 dB with its ramps landed.
    struct CombRig
    {
        // The closing reset() has to come after the setters, because it lands the ramps they
        // start; otherwise the first samples of a test would be played during a fade.
        CombRig (float feedback = 0.5f, float tone = 0.5f)
        {
            comb.prepare ({ rate, (juce::uint32) blockSize, 2 });
            comb.setFeedback (feedback, false);
            comb.setTone (tone);
            comb.setMix (1.0f);
            comb.setOutputGain (0.5f);
            comb.reset();
        }

        nqtest::Channels run (double seconds, const std::function<float (int, long)>& input)
        {
            return nqtest::runProcessor (comb, (int) (seconds * rate), blockSize, input);
        }

        NqDualComb comb;
    };
} // namespace

TEST (NqDualComb, DelayRangesLoopGainAndTone)
{
    struct DelayCase
    {
        float knob;
        bool longRange;
        float seconds;
    };

    // Both ranges start at 1 ms and end at 35 or 300 ms, and a knob beyond 1 is held at the end.
    // The curve is not linear: a straight line would give 11.2 ms at 0.3 in the short range, not
    // 3.63. The tolerance is 0.06 ms for the short range and 0.42 ms for the long one.
    for (const auto& c :
         { DelayCase{ 0.0f, false, 0.001f }, DelayCase{ 0.0f, true, 0.001f }, DelayCase{ 1.0f, false, 0.035f },
           DelayCase{ 1.0f, true, 0.3f }, DelayCase{ 0.3f, false, 0.00363f }, DelayCase{ 7.0f, true, 0.3f } })
        EXPECT_NEAR (NqDualComb::delaySeconds (c.knob, c.longRange), c.seconds,
                     0.0004f * (c.longRange ? 1.0f : 0.1f) + 2e-5f)
            << c.knob << (c.longRange ? " long" : " short");

    struct GainCase
    {
        float feedback, gain;
    };

    for (const auto& c : { GainCase{ 0.00001f, 0.322f }, GainCase{ 0.5f, 0.8675f }, GainCase{ 1.0f, 0.999f },
                           GainCase{ 5.0f, 0.999f } })
    {
        EXPECT_NEAR (NqDualComb::loopGain (c.feedback), c.gain, 0.001f) << c.feedback;
        // A loop gain of 1 or more would never let the ring fade, so the limit is checked
        // strictly, even for a feedback of 5.
        EXPECT_LT (NqDualComb::loopGain (c.feedback), 1.0f);
    }

    NqDualComb comb;
    // The target runs against the knob: tone 0 gives the largest value, 0.9, and tone 1 the
    // smallest, 0.01.
    comb.setTone (0.0f);
    EXPECT_FLOAT_EQ (comb.getToneTarget(), 0.9f);
    comb.setTone (1.0f);
    EXPECT_FLOAT_EQ (comb.getToneTarget(), 0.01f);
}

TEST (NqDualComb, FirstEchoArrivesAfterCombADelay)
{
    // Comb B's all-pass passes c times its input at once, so the first
    // repeat leaves comb A one sample after its delay.
    for (const float knob : { 0.2f, 0.6f })
    {
        CombRig rig;
        rig.comb.setTimesImmediate (knob, false, 0.5f, false);
        const auto out = rig.run (0.05, [] (int, long n) { return n == 0 ? 1.0f : 0.0f; });

        // A delay of 1 ms, for example, is 48 samples at this rate, so its echo would be expected
        // at sample 49.
        const auto expected = 1.0 + NqDualComb::delaySeconds (knob, false) * rate;
        size_t first = 1;
        // The search starts at 1 because sample 0 already holds the input's own share of 0.3. If
        // no echo comes, it stops at the end of the buffer, sample 2400, which is too late to
        // match.
        while (first < out[0].size() && std::abs (out[0][first]) < 0.05f)
            ++first;
        EXPECT_NEAR ((double) first, expected, 2.0) << knob;
        EXPECT_NEAR (out[0][0], 0.3f, 1e-4f) << "the input's own share of the output";
    }
}

TEST (NqDualComb, DelaysGlideAfterSetTimesAndJumpAfterSetTimesImmediate)
{
    CombRig rig;
    rig.comb.setTimesImmediate (0.2f, false, 0.2f, false);
    rig.run (0.01, [] (int, long) { return 0.0f; });
    EXPECT_NEAR (rig.comb.getCurrentDelayA(), NqDualComb::delaySeconds (0.2f, false), 1e-6f);

    rig.comb.setTimes (1.0f, true, 0.2f, false);
    rig.run (0.01, [] (int, long) { return 0.0f; });
    const auto gliding = rig.comb.getCurrentDelayA();
    EXPECT_GT (gliding, NqDualComb::delaySeconds (0.2f, false));
    EXPECT_LT (gliding, 0.3f) << "still on its way";

    rig.run (2.0, [] (int, long) { return 0.0f; });
    EXPECT_NEAR (rig.comb.getCurrentDelayA(), 0.3f, 0.001f);
}

TEST (NqDualComb, MaximumFeedbackStaysBoundedAndTheRingDiesAway)
{
    // With denormals flushed, a tail that sinks below the smallest normal float becomes exactly
    // zero, as the last checks of this test demand.
    juce::ScopedNoDenormals noDenormals;

    for (const float tone : { 0.0f, 1.0f })
    {
        CombRig rig (1.0f, tone);
        rig.comb.setTimesImmediate (0.0f, false, 1.0f, false);
        juce::Random random (3);

        // One second of noise at up to 15.85, about +24 dBFS, is followed by 17 seconds of
        // silence.
        const auto out = rig.run (18.0, [&] (int, long n)
                                  { return n < (long) rate ? 15.85f * (2.0f * random.nextFloat() - 1.0f) : 0.0f; });

        ASSERT_TRUE (nqtest::allFinite (out));
        // The saturated line output is at most 2 after the high-pass, and the
        // all-pass's impulse response sums to at most 1 + 2c = 2.8.
        EXPECT_LT (nqtest::peak (out[0]), 1.3 * (15.85 + 2.0 * 2.8)) << tone;

        // The loop gain stays below 1, so the ring loses level all the time;
        // with the all-pass at 0.9 around a 35 ms line it does so slowly.
        double previous = nqtest::rms (out[0], (size_t) (3.0 * rate), (size_t) (6.0 * rate));
        // Four windows of three seconds follow the first one, which began two seconds after the
        // noise ended. Each must lie at least 5 % below the one before it.
        for (double start = 6.0; start < 18.0; start += 3.0)
        {
            const auto level = nqtest::rms (out[0], (size_t) (start * rate), (size_t) ((start + 3.0) * rate));
            EXPECT_LT (level, 0.95 * previous) << "tone " << tone << " from " << start << " s";
            previous = level;
        }
    }

    // At the lowest feedback the tail soon ends in exact zeros.
    CombRig rig (0.00001f);
    rig.comb.setTimesImmediate (0.3f, false, 0.3f, false);
    const auto out = rig.run (6.0, [] (int, long n) { return n < 4800 ? nqtest::sine (300.0, rate, n) : 0.0f; });
    // The second argument is the first sample looked at, so just the last block of the six seconds
    // has to be zero.
    EXPECT_EQ (nqtest::peak (out[0], out[0].size() - blockSize), 0.0);
    EXPECT_EQ (nqtest::peak (out[1], out[1].size() - blockSize), 0.0);
}

TEST (NqDualComb, CrossFeedbackCarriesOneChannelIntoTheOther)
{
    for (const bool cross : { false, true })
    {
        CombRig rig;
        rig.comb.setFeedback (0.5f, cross);
        rig.comb.reset();
        rig.comb.setTimesImmediate (0.3f, false, 0.3f, false);
        // Sound enters channel 0 alone, for 10 ms. Anything on channel 1 must therefore have
        // crossed over in the loop, and without cross feedback it has to be exactly zero.
        const auto out = rig.run (0.2, [] (int ch, long n) { return ch == 0 && n < 480 ? 0.5f : 0.0f; });

        if (cross)
            EXPECT_GT (nqtest::peak (out[1]), 0.01);
        else
            EXPECT_EQ (nqtest::peak (out[1]), 0.0);
    }
}
