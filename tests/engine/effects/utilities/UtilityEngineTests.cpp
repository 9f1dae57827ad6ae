#include "../FilterFxRig.h"

#include "engine/effects/utilities/NqBassMonoEngine.h"
#include "engine/effects/dynamics/NqLimiterEngine.h"
#include "engine/effects/utilities/NqUtilEngine.h"
#include "shared/ScopeFifo.h"

using filterfx::Rig;

namespace
{
    constexpr int limiterType = 30;
    constexpr int utilType = 34;
    constexpr int bassMonoType = 36;
    constexpr int scopeType = 37;

    float stereoPair (int ch, long i)
    {
        return ch == 0 ? 0.5f * (float) std::sin (0.01 * (double) i) : 0.3f * (float) std::sin (0.037 * (double) i);
    }

    float quietPair (int ch, long i)
    {
        return 0.1f * stereoPair (ch, i);
    }

    // Blocks of a quiet pair through the limiter come out untouched, 96
    // samples (the 2 ms look-ahead at 48 kHz) late.
    void expectQuietPassesDelayed (Rig& rig, int numBlocks, const char* context)
    {
        for (int b = 0; b < numBlocks; ++b)
        {
            const auto& out = rig.runBlock (quietPair);
            const auto start = rig.position - rig.blockSize;
            for (int i = 0; i < rig.blockSize; ++i)
                for (int ch = 0; ch < 2; ++ch)
                {
                    const auto index = start + i - 96;
                    ASSERT_EQ (out.getSample (ch, i), index < 0 ? 0.0f : quietPair (ch, index))
                        << context << ", sample " << start + i;
                }
        }
    }
} // namespace

TEST (UtilityEngine, WidthChangeGlidesFor44StepsOf64SamplesAtAnyRate)
{
    for (const auto rate : { 44100.0, 96000.0 })
    {
        Rig rig (utilType, rate, 64);
        auto& util = dynamic_cast<NqUtilEngine&> (*rig.engine);
        // A new unit glides from half width to the knob's width (1.0).
        int blocks = 0;
        do
        {
            rig.runBlock (stereoPair);
            ++blocks;
        } while (util.getWidth().isGliding() && blocks < 1000);
        EXPECT_EQ (blocks, 44) << rate;
        EXPECT_FLOAT_EQ (util.getWidth().getCurrentWidth(), 2.0f * 0.5f);
    }
}

TEST (UtilityEngine, WidthPanAndGainDoWhatTheirKnobsSay)
{
    struct Case
    {
        float width, gain;
        std::function<float (float, float)> expectedLeft, expectedRight;
    };
    const Case cases[] = {
        { 0.5f, 0.5f, [] (float l, float) { return l; }, [] (float, float r) { return r; } },
        { 0.0f, 0.5f, [] (float l, float r) { return 0.5f * (l + r); },
          [] (float l, float r) { return 0.5f * (l + r); } },
        { 1.0f, 0.5f, [] (float l, float r) { return l - r / 3.0f; }, [] (float l, float r) { return r - l / 3.0f; } },
        { 0.5f, 1.0f, [] (float l, float) { return 3.981072f * l; }, [] (float, float r) { return 3.981072f * r; } },
        { 0.5f, 0.0f, [] (float l, float) { return 0.2511886f * l; }, [] (float, float r) { return 0.2511886f * r; } },
    };
    for (const auto& c : cases)
    {
        Rig rig (utilType);
        rig.fx.utilParams.width.value = c.width;
        rig.fx.utilParams.gain.value = c.gain;
        rig.runSeconds (0.2, stereoPair);
        const auto& out = rig.runBlock (stereoPair);
        const auto start = rig.position - rig.blockSize;
        for (int i = 0; i < rig.blockSize; i += 17)
        {
            const auto l = stereoPair (0, start + i), r = stereoPair (1, start + i);
            EXPECT_NEAR (out.getSample (0, i), c.expectedLeft (l, r), 2.0e-4f) << c.width << " " << c.gain;
            EXPECT_NEAR (out.getSample (1, i), c.expectedRight (l, r), 2.0e-4f) << c.width << " " << c.gain;
        }
    }
}

TEST (BassMonoEngine, SideSignalBelowTheCrossoverBecomesMonoAndAboveStays)
{
    // A pure side signal (opposite polarity) has no mono part: below 158 Hz it
    // vanishes, well above it passes.
    Rig rig (bassMonoType);
    EXPECT_NEAR (dynamic_cast<NqBassMonoEngine&> (*rig.engine).getCrossoverHz(), 158.1f, 0.1f);
    EXPECT_LT (rig.gainDb (40.0, 0, true), -20.0);
    EXPECT_LT (rig.gainDb (40.0, 1, true), -20.0);
    EXPECT_NEAR (rig.gainDb (3000.0, 0, true), 0.0, 0.2);

    // A mid signal keeps its bass, 3 dB up from the 0.707 sum.
    EXPECT_NEAR (rig.gainDb (30.0, 0, false), 3.0, 0.3);
}

TEST (BassMonoEngine, BassGainMovesTheMonoBandByTwelveDecibels)
{
    for (const auto& [gain, expected] : { std::pair{ 0.0f, 3.0 - 12.0 }, std::pair{ 1.0f, 3.0 + 12.0 } })
    {
        Rig rig (bassMonoType);
        rig.fx.bassMonoParams.bassGain.value = gain;
        EXPECT_NEAR (rig.gainDb (25.0, 0, false, 0.05), expected, 0.4) << gain;
    }
}

TEST (LimiterEngine, PlusSixDbfsSineStaysUnderTheCeiling)
{
    Rig rig (limiterType);
    rig.fx.limiterParams.threshold.value = 1.0f; // 0 dB ceiling
    const auto loud = [] (int, long i) { return 2.0f * (float) std::sin (0.05 * (double) i); };
    rig.runSeconds (0.1, loud);
    float peak = 0.0f;
    for (int b = 0; b < 40; ++b)
    {
        const auto& out = rig.runBlock (loud);
        for (int ch = 0; ch < 2; ++ch)
            peak = juce::jmax (peak, out.getMagnitude (ch, 0, out.getNumSamples()));
    }
    // The attack covers 99 % of a step in the look-ahead: what it has not yet
    // covered of a 6 dB step may show, at most half a percent.
    EXPECT_LE (peak, 1.005f);
    EXPECT_GT (peak, 0.9f) << "limited, not silenced";
}

TEST (LimiterEngine, LookAheadIsReportedAndQuietSignalPassesDelayedByIt)
{
    Rig rig (limiterType, 48000.0, 64);
    ASSERT_EQ (rig.engine->getLatencyInSamples(), 96);

    expectQuietPassesDelayed (rig, 20, "defaults");
}

// A new unit, and one reset after it ran at another threshold, starts
// settled at its own threshold: quiet input passes untouched from the first
// sample, not pulled down while the envelope releases from an old threshold.
TEST (LimiterEngine, StartsSettledAtItsThresholdWhenNewAndAfterAReset)
{
    Rig fresh (limiterType, 48000.0, 64);
    fresh.fx.limiterParams.threshold.value = 0.84f; // -0.96 dB, the panel's default
    expectQuietPassesDelayed (fresh, 8, "new");

    Rig reset (limiterType, 48000.0, 64);
    reset.fx.limiterParams.threshold.value = 0.999f;
    reset.runSeconds (0.1, quietPair);
    reset.engine->reset();
    reset.position = 0;
    reset.fx.limiterParams.threshold.value = 0.5f; // -3 dB
    expectQuietPassesDelayed (reset, 8, "reset");
}

TEST (LimiterEngine, PowerOffPassesTheInputWithTheSameLatency)
{
    Rig rig (limiterType, 48000.0, 64);
    rig.fx.limiterParams.power = false;
    const auto loud = [] (int ch, long i) { return 1.5f * stereoPair (ch, i); };
    rig.runSeconds (0.05, loud); // past the gate's 8 ms crossfade
    const auto& out = rig.runBlock (loud);
    const auto start = rig.position - rig.blockSize;
    for (int i = 0; i < rig.blockSize; ++i)
        EXPECT_NEAR (out.getSample (0, i), loud (0, start + i - 96), 1.0e-6f);
}

TEST (ScopeEngine, FeedsTheChosenChannelAndDropsWholeBlocksWhenFull)
{
    ScopeFifo fifo;
    fifo.prepare (256); // 2048 places: room for eight blocks
    Rig rig (scopeType, 48000.0, 256, &fifo);
    rig.fx.scopeParams.source = 1;

    for (int b = 0; b < 8; ++b)
    {
        const auto& out = rig.runBlock (stereoPair);
        EXPECT_FLOAT_EQ (out.getSample (1, 10), stereoPair (1, rig.position - 256 + 10)) << "audio untouched";
    }
    EXPECT_EQ (fifo.getNumReady(), 2048);

    // Full: the next blocks are dropped whole, nothing partial.
    rig.runBlock (stereoPair);
    EXPECT_EQ (fifo.getNumReady(), 2048);

    juce::AudioBuffer<float> read (1, 2048);
    ASSERT_TRUE (fifo.pull (read, 2048));
    for (int i = 0; i < 2048; i += 31)
        EXPECT_FLOAT_EQ (read.getSample (0, i), stereoPair (1, i)) << "the right channel, in order";

    rig.fx.scopeParams.power = false;
    rig.runBlock (stereoPair);
    EXPECT_EQ (fifo.getNumReady(), 0) << "off: no feed";
}
