#include "engine/effects/pitchcarrier/NqGrainShifter2.h"
#include "engine/effects/delays/NqGrnDlEngine.h"
#include "engine/effects/pitchcarrier/NqPchShifterEngine.h"

#include "../../filters/BlockRunner.h"
#include "../ModEffectsTestRig.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    using modfxtest::blockSize;
    using modfxtest::rate;

    constexpr int grainDelayType = 2;
    constexpr int pitchShifterType = 25;

    // Power spectrum of a Hann-windowed stretch of 2^15 samples from `from`.
    struct Spectrum
    {
        static constexpr int order = 15;
        static constexpr int size = 1 << order;

        Spectrum (const std::vector<float>& x, size_t from)
        {
            std::vector<float> data (2 * size, 0.0f);
            for (int i = 0; i < size; ++i)
            {
                const auto hann = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / size);
                data[(size_t) i] = x[from + (size_t) i] * hann;
            }
            juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (data.data());
            power.assign (data.begin(), data.begin() + size / 2);
            for (auto& p : power)
                p *= p;
        }

        static double binHz() { return rate / size; }

        // The strongest component, refined between bins.
        double peakHz() const
        {
            size_t best = 1;
            for (size_t k = 1; k + 1 < power.size(); ++k)
                if (power[k] > power[best])
                    best = k;
            const auto a = std::log (power[best - 1] + 1e-30), b = std::log (power[best] + 1e-30),
                       c = std::log (power[best + 1] + 1e-30);
            return ((double) best + 0.5 * (a - c) / (a - 2.0 * b + c)) * binHz();
        }

        // Share of the power within +-halfWidth Hz of hz.
        double shareAround (double hz, double halfWidth) const
        {
            double inside = 0.0, all = 0.0;
            for (size_t k = 1; k < power.size(); ++k)
            {
                all += power[k];
                if (std::abs ((double) k * binHz() - hz) <= halfWidth)
                    inside += power[k];
            }
            return inside / all;
        }

        std::vector<float> power;
    };

    const auto silence = [] (int, long) { return 0.0f; };

    nqtest::Channels run (modfxtest::EngineRig& rig, double seconds, const std::function<float (int, long)>& input)
    {
        return nqtest::runProcessor (*rig.engine, (int) (seconds * rate), blockSize, input);
    }

    // Wet only at unity input gain, tone filters wide open.
    void setWetOnly (DelayParamsBase& r)
    {
        r.mix.value = 1.0f;
        r.input.value = 60.0f / 66.0f;
        r.highPass.value = 0.0f;
        r.lowPass.value = 1.0f;
    }
} // namespace

TEST (PitchShifter, TransposesASineByTheSetInterval)
{
    // The grain windows modulate the tone at the phasor rate (13 Hz for an
    // octave up at the default 77.5 ms grains), so the tolerance is that rate
    // and most of the power must sit around the transposed frequency.
    struct Case
    {
        float tune;
        float fine;
        double inputHz;
        double ratio;
    };
    const Case cases[] = {
        { 12.0f, 0.5f, 440.0, 2.0 },
        { -12.0f, 0.5f, 880.0, 0.5 },
        { 7.0f, 0.5f, 500.0, std::exp2 (7.0 / 12.0) },
        { -5.0f, 1.0f, 600.0, std::exp2 (-4.5 / 12.0) }, // fine at its top: half a semitone up
    };

    for (const auto& c : cases)
    {
        modfxtest::EngineRig rig (pitchShifterType);
        auto& r = rig.fx.pchShifterParams;
        r.tune.value = c.tune;
        r.fine.value = c.fine;
        const auto out = run (rig, 1.3, [&] (int, long n) { return nqtest::sine (c.inputHz, rate, n, 0.5f); });
        const Spectrum spectrum (out[0], (size_t) (0.5 * rate));
        // The strongest line lies within one sideband spacing, the phasor
        // rate |ratio - 1| / 77.5 ms, of the transposed frequency.
        const auto expected = c.inputHz * c.ratio;
        EXPECT_NEAR (spectrum.peakHz(), expected, std::abs (c.ratio - 1.0) / 0.0775) << "tune " << c.tune;
        EXPECT_GT (spectrum.shareAround (expected, 40.0), 0.8) << "tune " << c.tune;
        EXPECT_LT (spectrum.shareAround (c.inputHz, 10.0), 0.02) << "tune " << c.tune << ": the input is gone";
        EXPECT_EQ (out[0], out[1]) << "both channels alike";
    }
}

TEST (PitchShifter, UnityRatioIsADelayedCopyWithinTheWindowSum)
{
    modfxtest::EngineRig rig (pitchShifterType);
    const auto tone = [] (int, long n) { return nqtest::sine (300.0, rate, n, 0.5f); };
    const auto out = run (rig, 1.0, tone);
    const auto level = nqtest::rms (out[0], (size_t) (0.3 * rate), out[0].size()) / (0.5 / std::sqrt (2.0));
    // The two windows at the standing phase and half a cycle later sum to 1 .. 1.62.
    EXPECT_GT (level, 0.99);
    EXPECT_LT (level, 1.63);
    const Spectrum spectrum (out[0], out[0].size() - Spectrum::size);
    EXPECT_NEAR (spectrum.peakHz(), 300.0, 1.0);
}

TEST (PitchShifter, PowerOffPassesTheInputAndComesBackEmpty)
{
    modfxtest::EngineRig rig (pitchShifterType);
    auto& r = rig.fx.pchShifterParams;
    r.tune.value = 12.0f;
    const auto tone = [] (int, long n) { return nqtest::sine (440.0, rate, n, 0.5f); };
    run (rig, 0.3, tone);

    r.power = false;
    run (rig, 0.1, tone);
    const auto start = rig.position;
    const auto dry = run (rig, 0.05, tone);
    for (size_t i = 0; i < dry[0].size(); ++i)
        ASSERT_NEAR (dry[0][i], tone (0, start + (long) i), 1.0e-6f) << i;

    // Switched on again with silence coming in: nothing of the earlier tone.
    r.power = true;
    const auto after = run (rig, 0.3, silence);
    EXPECT_EQ (nqtest::peak (after[0]), 0.0);
}

TEST (GrainShifter, LengthRandomnessAndRampsFollowTheirKnobs)
{
    NqGrainShifter2 shifter;
    shifter.prepare ({ rate, (juce::uint32) blockSize, 2 });
    EXPECT_EQ (shifter.getBufferLength(), 12000);
    EXPECT_NEAR (NqGrainShifter2::windowShape (0.5f), 1.0f, 1.0e-6f);
    EXPECT_NEAR (NqGrainShifter2::windowShape (0.25f), std::pow (std::sqrt (0.5f), 0.6f), 1.0e-6f);

    juce::AudioBuffer<float> buffer (2, blockSize);
    const auto blocks = [&] (int count)
    {
        for (int b = 0; b < count; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, 0.1f * std::sin (0.01f * (float) i));
            shifter.beginBlock (blockSize);
            juce::dsp::AudioBlock<float> block (buffer);
            shifter.process (juce::dsp::ProcessContextReplacing<float> (block));
        }
    };

    struct Case
    {
        float position;
        float seconds;
    };
    for (const auto c : { Case{ 0.0f, 0.005f }, Case{ 1.0f, 0.15f }, Case{ 0.5f, 0.0775f } })
    {
        shifter.setGrainLength (c.position);
        blocks (60); // the 1 ms ramp moves once per block and per new grain
        EXPECT_NEAR (shifter.getCurrentLength(), c.seconds, 1.0e-6f) << c.position;
    }

    // +12: ratio - 1 = 1 after the 0.1 ms ramp; grains restart every cycle,
    // each with up to 14.5 ms of random extra length.
    shifter.setPitch (12.0f);
    shifter.setPitchRandom (1.0f);
    EXPECT_FLOAT_EQ (shifter.getPitchRandomness(), 0.1f);
    float shortest = 1.0f, longest = 0.0f;
    for (int b = 0; b < 400; ++b)
    {
        blocks (1);
        for (int g = 0; g < 2; ++g)
        {
            shortest = std::min (shortest, shifter.getGrainLength (g));
            longest = std::max (longest, shifter.getGrainLength (g));
        }
    }
    EXPECT_NEAR (shifter.getRatioMinusOne(), 1.0f, 1.0e-4f);
    EXPECT_GE (shortest, 0.0775f - 1.0e-6f);
    EXPECT_LE (longest, 0.0775f + 0.0145f + 1.0e-6f);
    EXPECT_GT (longest - shortest, 0.005f) << "the lengths do vary";
}

TEST (GrainShifter, ResetClearsWithoutAllocatingAndSilenceEndsInZeros)
{
    for (const auto semitones : { -12.0f, -3.3f, 0.0f, 12.0f })
    {
        NqGrainShifter2 shifter;
        shifter.prepare ({ rate, (juce::uint32) blockSize, 2 });
        shifter.setPitch (semitones);
        juce::Random random (11);
        juce::AudioBuffer<float> buffer (2, blockSize);
        const auto runBlocks = [&] (int count, float level)
        {
            float peak = 0.0f;
            for (int b = 0; b < count; ++b)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, level * (2.0f * random.nextFloat() - 1.0f));
                shifter.beginBlock (blockSize);
                juce::dsp::AudioBlock<float> block (buffer);
                shifter.process (juce::dsp::ProcessContextReplacing<float> (block));
                peak = std::max (peak, buffer.getMagnitude (0, blockSize));
            }
            return peak;
        };

        // +24 dBFS noise stays within the two windows' sum of the input.
        EXPECT_LT (runBlocks (100, 16.0f), 16.0f * 2.0f * 1.62f) << semitones;

        nqtest::ScopedAllocationCounter counter;
        shifter.reset();
        EXPECT_EQ (runBlocks (1, 0.0f), 0.0f) << "nothing left after reset, " << semitones;
#if ! defined(__SANITIZE_ADDRESS__)
        EXPECT_EQ (counter.getCount(), 0u) << "reset only clears what prepare sized";
#endif

        runBlocks (20, 0.5f);
        runBlocks (400, 0.0f);
        EXPECT_EQ (buffer.getSample (0, blockSize - 1), 0.0f) << semitones;
        EXPECT_EQ (buffer.getSample (1, blockSize - 1), 0.0f) << semitones;
    }
}

TEST (GrainDelay, ShifterOnTheInputOrInsideTheFeedback)
{
    // A 400 Hz burst, +5 semitones: position A transposes every echo once,
    // position B each echo once more than the one before.
    const auto burst = [] (int, long n) { return n < 12000 ? nqtest::sine (400.0, rate, n, 0.3f) : 0.0f; };
    const auto ratio = std::exp2 (5.0 / 12.0);
    const long echo = 18000; // 0.375 s at 120 BPM

    for (const auto position : { 0, 1 })
    {
        modfxtest::EngineRig rig (grainDelayType);
        auto& r = rig.fx.grnDlParams;
        setWetOnly (r);
        r.feedback.value = 0.8f;
        r.pitch.value = 5.0f;
        r.shifterPosition = position;
        const auto out = run (rig, 1.2, burst);

        // The middle 0.17 s of the first and second echo of the 0.25 s burst.
        for (int k = 1; k <= 2; ++k)
        {
            std::vector<float> part (out[0].begin() + k * echo + 2000, out[0].begin() + k * echo + 10192);
            part.resize (Spectrum::size, 0.0f);
            const Spectrum spectrum (part, 0);
            const auto expected = 400.0 * std::pow (ratio, position == 0 ? 1.0 : (double) k);
            EXPECT_GT (spectrum.shareAround (expected, 25.0), 0.6) << "position " << position << " echo " << k;
        }
    }
}

TEST (GrainDelay, FeedbackKeepsItsSignOutsidePingPong)
{
    // The shifter out: an impulse's echoes keep their sign; invert
    // alternates them, as the other delays do without it.
    struct Case
    {
        bool invert;
        bool sameSign;
    };
    for (const auto c : { Case{ false, true }, Case{ true, false } })
    {
        modfxtest::EngineRig rig (grainDelayType);
        auto& r = rig.fx.grnDlParams;
        setWetOnly (r);
        r.shifterOn = false;
        r.invertFeedback = c.invert;
        const auto out = run (rig, 0.8, [] (int, long n) { return n == 0 ? 0.5f : 0.0f; });
        float first = 0.0f, second = 0.0f;
        for (long i = 17900; i < 18100; ++i)
            first = std::abs (out[0][(size_t) i]) > std::abs (first) ? out[0][(size_t) i] : first;
        for (long i = 35900; i < 36100; ++i)
            second = std::abs (out[0][(size_t) i]) > std::abs (second) ? out[0][(size_t) i] : second;
        ASSERT_GT (std::abs (second), 0.01f);
        EXPECT_EQ (first * second > 0.0f, c.sameSign) << "invert " << c.invert;
    }
}

// After a reset (a transport restart) or a new prepare, a shifter plays what a
// new one plays, whatever it heard and at whatever rate: the grain-rate
// phasor must not glide in from a rate set before the reset (one step of
// the slow length ramp per block leaves that rate depending on history).
TEST (GrainShifter, AResetShifterPlaysAsANewOne)
{
    struct Case
    {
        double firstRate;
        int historyBlocks;
    };

    const auto play = [] (NqGrainShifter2& shifter, int blocks, int seed)
    {
        juce::Random random (seed);
        juce::AudioBuffer<float> buffer (2, blockSize);
        std::vector<float> out;
        for (int b = 0; b < blocks; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, 0.3f * (2.0f * random.nextFloat() - 1.0f));
            shifter.setPitch (-2.4f);
            shifter.setGrainLength (0.4f);
            shifter.setPitchRandom (0.3f);
            shifter.beginBlock (blockSize);
            juce::dsp::AudioBlock<float> block (buffer);
            shifter.process (juce::dsp::ProcessContextReplacing<float> (block));
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }
        return out;
    };

    for (const auto c : { Case{ rate, 0 }, Case{ rate, 40 }, Case{ 44100.0, 30 }, Case{ 192000.0, 30 } })
    {
        const juce::dsp::ProcessSpec spec{ rate, (juce::uint32) blockSize, 2 };
        NqGrainShifter2 fresh, used;
        fresh.prepare (spec);
        play (fresh, 20, 1);
        fresh.reset();
        const auto expected = play (fresh, 30, 2);

        used.prepare ({ c.firstRate, (juce::uint32) blockSize, 2 });
        play (used, c.historyBlocks, 3);
        used.prepare (spec);
        play (used, 20, 1);
        used.reset();
        const auto actual = play (used, 30, 2);

        int firstDifference = -1;
        for (size_t i = 0; i < expected.size() && firstDifference < 0; ++i)
            if (expected[i] != actual[i])
                firstDifference = (int) i;
        EXPECT_EQ (firstDifference, -1) << "after " << c.historyBlocks << " blocks at " << c.firstRate << " Hz";
    }
}
