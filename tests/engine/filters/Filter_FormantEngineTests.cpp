/*
 * Checks how the formant filter turns its pad position and vowel knobs into sound, and how the
 * rotary motion moves that position. The two static helpers are tested on plain numbers, while the
 * other tests run a whole engine inside a rig that supplies its data and gate objects. Audio is
 * compared with a separately set up vowel filter, and motion is read back from the engine after
 * each block.
 */
#include "engine/filters/Filter_FormantEngine.h"

#include "FilterModelRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    using FormantRig = nqtest::FilterModelRig<Filter_FormantEngine>;
} // namespace

TEST (Filter_FormantEngine, CornerWeightsOfThePad)
{
    // x runs from left to right and y from bottom to top. For example, x 0 and y 1 put 0.996 on
    // corner 1 and the remaining 0.004 on corner 3 below it.
    struct Case
    {
        float x, y;
        std::array<float, 4> weights; // corners 1 (top left), 2 (top right), 3 (bottom left), 4 (bottom right)
        float tolerance;
        bool sumsToOne; // at the right edge the clamped products overshoot a little
    };

    // The exact centre has tolerance 0, so all four weights must be exactly a quarter there. At
    // the top right the sum is about 1.004, outside the 0.001 allowed below, so the sum is not
    // checked for that row.
    const Case cases[] = {
        { 0.5f, 0.5f, { 0.25f, 0.25f, 0.25f, 0.25f }, 0.0f, true },
        { 0.5001f, 0.5001f, { 0.25f, 0.25f, 0.25f, 0.25f }, 0.01f, true }, // 0.244, 0.250, 0.254, 0.252
        { 0.0f, 1.0f, { 0.99605f, 0.0f, 0.00395f, 0.0f }, 0.0001f, true },
        { 0.0f, 0.0f, { 0.0f, 0.0f, 1.0f, 0.0f }, 0.0001f, true },
        { 1.0f, 1.0f, { 0.0f, 1.0f, 0.0000155f, 0.00394f }, 0.0001f, false },
        { 1.0f, 0.0f, { 0.0f, 0.0f, 0.00395f, 1.0f }, 0.0001f, false },
    };

    for (const auto& c : cases)
    {
        const auto w = Filter_FormantEngine::cornerWeights (c.x, c.y);
        float sum = 0.0f;
        for (size_t k = 0; k < 4; ++k)
        {
            EXPECT_NEAR (w[k], c.weights[k], c.tolerance) << c.x << "," << c.y << " corner " << k + 1;
            EXPECT_GE (w[k], 0.0f);
            sum += w[k];
        }
        if (c.sumsToOne)
            EXPECT_NEAR (sum, 1.0f, 0.001f) << c.x << "," << c.y;
    }
}

TEST (Filter_FormantEngine, VowelIndexFromKnobAndModulation)
{
    // The position is knob + 4 x mod, cut toward zero. A sum of -1.2 becomes -1 and counts back
    // from five to 4, and -3.9999995 becomes -3 and then 2. A knob of 5.7 stops at 4 instead of
    // wrapping to 0, and NaN gives 0.
    struct Case
    {
        float knob, mod;
        int index;
    };

    for (const auto& c : { Case{ 0.0f, -0.3f, 4 }, Case{ 5.7f, 0.0f, 4 }, Case{ 2.0f, 0.2f, 2 }, Case{ 1.0f, 0.5f, 3 },
                           Case{ 0.0f, -0.9999999f, 2 }, Case{ 3.99f, 0.0f, 3 }, Case{ std::nanf (""), 0.0f, 0 } })
        EXPECT_EQ (Filter_FormantEngine::vowelIndex (c.knob, c.mod), c.index) << c.knob << " + 4 x " << c.mod;
}

TEST (Filter_FormantEngine, ATopRightPadPlaysCornerTwoAloneTimesOnePointEight)
{
    FormantRig rig;
    rig.data.formantX.value = 1.0f;
    rig.data.formantY.value = 1.0f;
    // Blocks count from 0, so index 1 is corner 2 and index 3 is corner 4.
    rig.data.vowelBlocks[1].vowel.value = 1.0f; // E
    rig.data.vowelBlocks[3].vowel.value = 4.0f; // U, at weight 0.004

    // The same vowel filter on its own, set as the engine sets corner 2.
    NqVowelFilter2 reference;
    reference.prepare ({ rate, (juce::uint32) blockSize, 2 });
    reference.setBandwidthRate (0.1f);

    // Each channel has its own frequency, so mixed-up channels would change the levels.
    const auto input = [] (int ch, long n) { return nqtest::sine (ch == 0 ? 600.0 : 1800.0, rate, n, 0.3f); };
    const auto out = rig.run (0.5, input);

    // Smoothing and resonance are read from the rig's data, so the reference follows the engine's
    // defaults if those change.
    reference.setBandwidthRate (rig.data.formantSmoothing.value.get());
    reference.setResonance (rig.data.formantQ.value.get());
    reference.setVowel (1, 0, false, { 0, 1, 3 }, 0.0f);
    const auto expected = nqtest::runProcessor (reference, (int) rate / 2, blockSize, input);

    // Gain knob 0.5 is 0 dB; the corner sum is scaled by 1.8.
    for (size_t ch = 0; ch < 2; ++ch)
    {
        // Only the second half is measured, after the filters have settled. The 2 percent
        // tolerance leaves room for the faint corner 4.
        const auto from = (size_t) rate / 4, to = out[ch].size();
        EXPECT_NEAR (nqtest::rms (out[ch], from, to) / (1.8 * nqtest::rms (expected[ch], from, to)), 1.0, 0.02)
            << "channel " << ch;
    }
    EXPECT_FLOAT_EQ (rig.engine->getCornerWeightTarget (1), 1.0f);
}

TEST (Filter_FormantEngine, RotaryMotionCirclesTheKnobPositionAndPublishesIt)
{
    for (const int direction : { 0, 1 })
    {
        FormantRig rig;
        rig.data.rotaryOn = true;
        rig.data.rotaryDirection = direction;
        rig.data.rotaryWidth.value = 0.5f;     // radius 0.25
        rig.data.rotaryFreeSpeed.value = 0.8f; // a few Hz

        double turning = 0.0;
        float lastX = 0.0f, lastY = 0.0f;
        for (int b = 0; b < 100; ++b)
        {
            // Empties the mailbox first, so the successful take after the block proves that this
            // very block published a position.
            rig.data.formantLivePosition.takeLatest();
            rig.runSamples (blockSize, [] (int, long) { return 0.0f; });

            const auto dx = rig.engine->getPlayedX() - 0.5f, dy = rig.engine->getPlayedY() - 0.5f;
            ASSERT_NEAR (std::hypot (dx, dy), 0.25f, 0.001f) << "block " << b;
            ASSERT_TRUE (rig.data.formantLivePosition.takeLatest());
            EXPECT_EQ (rig.data.formantLivePosition.read().x, rig.engine->getPlayedX());
            EXPECT_EQ (rig.data.formantLivePosition.read().y, rig.engine->getPlayedY());

            // The first block has no previous point. Moving from (0.25, 0) to (0, 0.25) adds
            // +0.0625, so a positive sum means counter-clockwise. The sign holds while the point
            // turns less than half a circle per block, and a block is only 5.3 ms at 48 kHz.
            if (b > 0)
                turning += (double) lastX * dy - (double) lastY * dx; // cross product: sign of the rotation
            lastX = dx;
            lastY = dy;
        }

        if (direction == 0)
            EXPECT_GT (turning, 0.0) << "counter-clockwise";
        else
            EXPECT_LT (turning, 0.0) << "reversed";
    }
}

TEST (Filter_FormantEngine, SyncedRotaryFollowsTheSongPosition)
{
    FormantRig rig;
    rig.data.rotaryOn = true;
    rig.data.rotarySync = true;
    rig.data.rotarySyncSpeed.value = 7.0f; // one cycle per bar
    rig.gate.tempo = 120.0f;
    rig.gate.hostPlaying = true;

    // Two runs that meet the same song position must play the same point.
    const auto pointAt = [&rig] (double startQuarter)
    {
        rig.gate.hostPosition = startQuarter;
        rig.runSamples (blockSize, [] (int, long) { return 0.0f; }); // learns the increment
        rig.gate.hostPosition = 2.0;                                 // half a bar: phase 0.5
        rig.runSamples (blockSize, [] (int, long) { return 0.0f; });
        return std::make_pair (rig.engine->getPlayedX(), rig.engine->getPlayedY());
    };

    const auto a = pointAt (0.0);
    const auto b = pointAt (13.7);
    EXPECT_NEAR (a.first, b.first, 1e-4f);
    EXPECT_NEAR (a.second, b.second, 1e-4f);
    EXPECT_NEAR (a.first, 0.5f - 0.25f, 0.01f) << "cos(pi): the point sits left of the centre";
}
