#include "engine/effects/delays/NqDlEngineBase.h"
#include "engine/dsp/StereoDelayRing.h"
#include "engine/dsp/ZeroPageFloats.h"
#include "engine/effects/delays/DelayTiming.h"
#include "engine/effects/delays/FxDelayBuffer.h"
#include "engine/effects/common/NqDucker_Engine.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

TEST (DelayTiming, NoteLengths)
{
    struct Case
    {
        int division, kind;
        float inverseTempo, seconds;
    };

    for (const auto& c : { Case{ 4, 2, 1.0f / 120.0f, 0.375f }, Case{ 4, 0, 1.0f / 120.0f, 0.25f },
                           Case{ 4, 1, 1.0f / 120.0f, 0.1666668f }, Case{ 7, 0, 1.0f / 60.0f, 4.0f },
                           Case{ 0, 0, 1.0f / 120.0f, 0.015625f }, Case{ 9, 7, 1.0f / 120.0f, 8.0f },
                           Case{ 10, 0, 1.0f / 120.0f, 0.0f }, Case{ -1, 0, 1.0f / 120.0f, 0.0f } })
        EXPECT_NEAR (noteLengthToSeconds (c.division, c.kind, c.inverseTempo), c.seconds, 1.0e-6f)
            << c.division << " kind " << c.kind;
}

TEST (DelayTiming, LogInterpolateUsesThePadeExponential)
{
    EXPECT_NEAR (logInterpolate (0.0f, 0.03f, 1.0f), 0.03013f, 1.0e-5f);
    EXPECT_NEAR (logInterpolate (0.5f, 0.03f, 1.0f), 0.17321f, 1.0e-5f);
    EXPECT_EQ (logInterpolate (1.0f, 0.03f, 1.0f), 1.0f);
}

TEST (StereoDelayRing, ReadsWhatWasWrittenDelaySamplesAgo)
{
    StereoDelayRing ring;
    ring.allocate (100);
    std::vector<float> out;
    for (int i = 0; i < 400; ++i)
    {
        ring.write (0, i == 10 ? 1.0f : 0.0f);
        ring.write (1, i == 10 ? -1.0f : 0.0f);
        out.push_back (ring.read (0, 37.25f));
        EXPECT_EQ (ring.read (1, 1000.0f), ring.read (1, 100.0f)) << "held to the longest delay";
        ring.advance();
    }
    EXPECT_FLOAT_EQ (out[47], 0.75f);
    EXPECT_FLOAT_EQ (out[48], 0.25f);
}

namespace
{
    // A ring with its whole history beside it: sample k was written as k + 1,
    // so a read at a whole delay names the one sample it returns.
    struct RingWithHistory
    {
        explicit RingWithHistory (int room) { ring.allocate (room); }

        void write (int count)
        {
            for (int i = 0; i < count; ++i)
            {
                const auto v = (float) (history.size() + 1);
                ring.write (0, v);
                ring.write (1, -v);
                history.push_back (v);
                check();
                ring.advance();
            }
        }

        // Every delay the ring reaches returns the sample written that long
        // ago or silence, never another sample; the delays up to
        // mustHold return the sample itself.
        void check() const
        {
            const auto n = (long) history.size() - 1;
            for (int d = 0; d <= (int) ring.getMaximumDelay(); ++d)
            {
                const auto truth = d <= n ? history[(size_t) (n - d)] : 0.0f;
                const auto got = ring.read (0, (float) d);
                ASSERT_TRUE (got == truth || got == 0.0f) << "delay " << d << " read " << got << " for " << truth;
                ASSERT_EQ (ring.read (1, (float) d), -got);
                if (d <= mustHold)
                    ASSERT_EQ (got, truth) << "delay " << d << " after " << n + 1 << " samples";
            }
        }

        void clear()
        {
            ring.clear();
            history.clear();
        }

        StereoDelayRing ring;
        std::vector<float> history;
        int mustHold = 0;
    };
} // namespace

TEST (StereoDelayRing, LongerRingKeepsEverySampleAtItsDelayAndAddsSilence)
{
    // Asked for a longer ring after `before` samples: the samples already
    // held stay at their delays while the new part fills, whatever the write
    // position is when it is asked.
    for (const auto before : { 0, 1, 40, 101, 102, 103, 250 })
    {
        RingWithHistory r (1000);
        r.ring.setLongestDelay (100);
        ASSERT_EQ (r.ring.getMaximumDelay(), 100.0f) << "an empty ring takes its length at once";
        r.mustHold = 100;
        r.write (before);

        r.ring.setLongestDelay (600);
        if (before > 0)
            EXPECT_TRUE (r.ring.isGrowing()) << before;
        // At most one turn of the short ring until it grows.
        for (int i = 0; i < 102 && r.ring.isGrowing(); ++i)
            r.write (1);
        ASSERT_FALSE (r.ring.isGrowing()) << before;
        ASSERT_EQ (r.ring.getMaximumDelay(), 600.0f) << before;
        if (HasFatalFailure())
            return;

        // Once the new part is written through, it all holds history.
        r.write (601);
        r.mustHold = 600;
        r.write (700);
        if (HasFatalFailure())
            return;
    }
}

TEST (StereoDelayRing, ClearSilencesAllItWroteSoALaterGrowthReadsNoOldSamples)
{
    RingWithHistory r (1000);
    r.ring.setLongestDelay (800);
    r.write (2000); // the whole long ring holds samples

    // Shorter only from the clear on; the old part must be silent when it
    // is reached again.
    r.ring.setLongestDelay (50);
    EXPECT_EQ (r.ring.getMaximumDelay(), 800.0f);
    r.clear();
    EXPECT_EQ (r.ring.getMaximumDelay(), 50.0f);
    r.mustHold = 50;
    r.write (130);
    r.ring.setLongestDelay (1000);
    r.write (2500);
    EXPECT_EQ (r.ring.getMaximumDelay(), 1000.0f);
}

TEST (StereoDelayRing, ReadsFadeOutBeforeThePartAGrownRingHasNotWritten)
{
    RingWithHistory r (1000);
    r.ring.setLongestDelay (200);
    r.write (450);
    r.ring.setLongestDelay (800);
    EXPECT_EQ (r.ring.getGrowthSafeDelay(), 200.0f - StereoDelayRing::edgeFadeSamples)
        << "held where a read starts at full level when the ring grows";
    // The ring of 202 ends after 606 samples and grows there; 144 more fill
    // indices 202..345 of the longer ring, so the delays up to 345 read what
    // was written.
    r.write (300);
    const auto reach = 345.0f;
    const auto fade = (float) StereoDelayRing::edgeFadeSamples;
    struct Case
    {
        float delay, gain;
    };
    for (const auto& c : { Case{ 10.0f, 1.0f }, Case{ reach - fade, 1.0f }, Case{ reach - fade / 2.0f, 0.5f },
                           Case{ reach, 0.0f }, Case{ reach + 100.0f, 0.0f } })
        EXPECT_FLOAT_EQ (r.ring.readAtEdge (0, c.delay), c.gain * r.ring.read (0, c.delay)) << c.delay;

    r.write (800); // once round the longer ring, plain reads again
    EXPECT_EQ (r.ring.readAtEdge (0, 790.0f), r.ring.read (0, 790.0f));
    EXPECT_NE (r.ring.read (0, 790.0f), 0.0f);
}

TEST (StereoDelayRing, GrowsByAQuarterAtLeastAndNeverPastItsRoom)
{
    struct Case
    {
        int from, asked, grown;
    };
    for (const auto& c :
         { Case{ 100, 101, 125 }, Case{ 100, 300, 300 }, Case{ 800, 900, 1000 }, Case{ 100, 5000, 1000 } })
    {
        RingWithHistory r (1000);
        r.ring.setLongestDelay (c.from);
        r.write (1);
        r.ring.setLongestDelay (c.asked);
        r.write (c.from + 2);
        EXPECT_EQ (r.ring.getMaximumDelay(), (float) c.grown) << c.from << " asked " << c.asked;
    }
}

TEST (ZeroPageFloats, ReadsZeroAndHoldsMemoryOnlyWhereWritten)
{
    const auto residentBytes = []
    {
        long pages = 0, resident = 0;
        if (auto* f = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
                resident = 0;
            std::fclose (f);
        }
        return (double) resident * (double) sysconf (_SC_PAGESIZE);
    };

    constexpr size_t count = 64u << 20; // 256 MB
    const auto before = residentBytes();
    ZeroPageFloats block (count);
    ASSERT_EQ (block.size(), count);
    for (size_t i = 0; i < count; i += 100003)
        ASSERT_EQ (block.data()[i], 0.0f);
    EXPECT_LT (residentBytes() - before, 8.0e6) << "reading untouched pages holds no memory";

    std::fill (block.data(), block.data() + count / 4, 1.0f);
    EXPECT_GT (residentBytes() - before, 0.9 * 64.0e6) << "the written quarter is resident";

    ZeroPageFloats moved (std::move (block));
    EXPECT_EQ (block.data(), nullptr);
    EXPECT_EQ (moved.data()[count / 4 - 1], 1.0f);
    EXPECT_EQ (moved.data()[count / 4], 0.0f);
    moved = ZeroPageFloats();
    EXPECT_LT (residentBytes() - before, 8.0e6) << "released with the block";
}

TEST (NqDlEngineBase, LongestDelayFollowsTheTempo)
{
    for (const auto& c :
         { std::pair{ 120.0f, 4.5f }, { 40.0f, 13.5f }, { 400.0f, 1.5f }, { 10.0f, 54.0f }, { 5.0f, 54.0f } })
        EXPECT_NEAR (NqDlEngineBase::longestDelayForTempo (1.0f / c.first), c.second, 1.0e-4f) << c.first << " BPM";
}

TEST (FxDelayBuffer, WindowShape)
{
    for (const auto& c : { std::pair{ 0.0f, 0.0f },
                           { 0.5f, 0.0f },
                           { 1.0f, 0.0f },
                           { 0.25f, 1.0f },
                           { 0.005f, 0.397f },
                           { 0.01f, 0.640f },
                           { 0.05f, 0.996f } })
        EXPECT_NEAR (FxDelayBuffer::windowShape (c.first), c.second, 2.0e-3f) << c.first;
}

TEST (FxDelayBuffer, PlaysAnImpulseBackReversedAndWindowed)
{
    constexpr int n = 100;
    FxDelayBuffer buffer;
    buffer.prepare ({ 48000.0, (juce::uint32) n, 2 });
    EXPECT_EQ (buffer.getLength(), 48000);

    // An impulse written at p comes back when the backward read passes p.
    const int p = 6000;
    juce::AudioBuffer<float> audio (2, n);
    long arrival = -1;
    float first = 1.0f;
    for (long start = 0; start < 60000; start += n)
    {
        audio.clear();
        if (p >= start && p < start + n)
            audio.setSample (0, (int) (p - start), 1.0f);
        juce::dsp::AudioBlock<float> block (audio);
        buffer.process (juce::dsp::ProcessContextReplacing<float> (block));
        if (start == 0)
            first = audio.getSample (0, 0);
        for (int i = 0; i < n; ++i)
            if (audio.getSample (0, i) != 0.0f && arrival < 0)
                arrival = start + i;
        EXPECT_EQ (audio.getSample (1, 0), 0.0f);
    }
    EXPECT_EQ (first, 0.0f) << "with the write position at 0 the read starts on the silent spare sample";
    EXPECT_EQ (arrival, 48000 - p) << "read index L - t meets the impulse at t = L - p";
}

TEST (FxDelayBuffer, WrappedWriteMatchesAPlainCircle)
{
    // Block sizes that end exactly on, one before and one after the end of
    // the circle, against a model that writes and reads with a modulo.
    for (const int n : { 100, 99, 101 })
    {
        constexpr int length = 8000;
        FxDelayBuffer buffer;
        buffer.prepare ({ (double) length, (juce::uint32) n, 2 });
        std::vector<float> model ((size_t) length + 1, 0.0f);
        int f = 0;
        juce::AudioBuffer<float> audio (2, n);
        for (int start = 0; start + n <= 3 * length; start += n)
        {
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < 2; ++c)
                    audio.setSample (c, i, std::sin (1.3f * (float) (start + i)) + (float) c);
            for (int i = 0; i < n; ++i)
                model[(size_t) ((f + i) % length)] = audio.getSample (1, i);

            juce::dsp::AudioBlock<float> block (audio);
            buffer.process (juce::dsp::ProcessContextReplacing<float> (block));

            for (int j = 0; j < n; ++j)
            {
                auto l = length - f - j;
                if (l < 0)
                    l += length;
                const auto expected = FxDelayBuffer::windowShape ((float) l / (float) length) * model[(size_t) l];
                // Within the window table's interpolation error.
                ASSERT_NEAR (audio.getSample (1, j), expected, 0.04f) << n << " at " << start + j;
            }
            f = (f + n) % length;
            ASSERT_EQ (buffer.getWriteIndex(), f);
        }
    }
}

TEST (NqDucker_Engine, GainCurve)
{
    constexpr double rate = 48000.0;
    constexpr int n = 480;
    NqDucker_Engine ducker;
    ducker.prepare ({ rate, (juce::uint32) n, 2 });
    juce::AudioBuffer<float> loud (2, n), silent (2, n);
    silent.clear();
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 2; ++c)
            loud.setSample (c, i, std::sin (0.05f * (float) i));

    // Amount 0: exactly 1 for any input.
    ducker.setAmount (0.0f);
    ducker.computeGain (juce::dsp::AudioBlock<float> (loud));
    for (int i = 0; i < n; ++i)
        ASSERT_EQ (ducker.getGain()[i], 1.0f);

    // Full sensitivity on a full-scale sine: down to 0 after the attack.
    ducker.reset();
    ducker.setAmount (1.0f);
    EXPECT_FLOAT_EQ (ducker.getAmount(), 10.0f);
    for (int b = 0; b < 50; ++b)
        ducker.computeGain (juce::dsp::AudioBlock<float> (loud));
    EXPECT_EQ (ducker.getGain()[n - 1], 0.0f);

    // Silence afterwards: back towards 1 with the release (fast vs slow).
    float afterFast = 0.0f, afterSlow = 0.0f;
    for (const auto release : { 0.0f, 1.0f })
    {
        ducker.setRelease (release);
        for (int b = 0; b < 50; ++b)
            ducker.computeGain (juce::dsp::AudioBlock<float> (loud));
        for (int b = 0; b < 10; ++b)
            ducker.computeGain (juce::dsp::AudioBlock<float> (silent));
        (release == 0.0f ? afterFast : afterSlow) = ducker.getGain()[n - 1];
    }
    EXPECT_GT (afterFast, 0.99f);
    EXPECT_LT (afterSlow, afterFast);
    EXPECT_NEAR (ducker.getReleaseMs(), 1500.0f, 0.01f);

    // One channel drives alone, without the 0.707 of the stereo sum.
    ducker.reset();
    ducker.setAmount (0.05f);
    juce::dsp::AudioBlock<float> mono = juce::dsp::AudioBlock<float> (loud).getSingleChannelBlock (0);
    ducker.computeGain (mono);
    const auto monoGain = ducker.getGain()[n - 1];
    ducker.reset();
    ducker.computeGain (juce::dsp::AudioBlock<float> (loud));
    EXPECT_GT (monoGain, ducker.getGain()[n - 1]) << "(L + R) x 0.707 of equal channels is 1.414 x, mono 1 x";
}
