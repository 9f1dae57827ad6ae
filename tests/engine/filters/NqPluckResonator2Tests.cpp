#include "engine/filters/NqPluckResonator2.h"

#include "BlockRunner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    struct ResonatorRig
    {
        ResonatorRig() { resonator.prepare ({ rate, (juce::uint32) blockSize, 2 }); }

        // Decay and damping ramp once per block; reset lands them at once.
        void settle() { resonator.reset(); }

        // Silence long enough for the delay glide to settle, then an impulse
        // of the given height on both channels, then silence.
        nqtest::Channels pluck (double seconds, float height = 1.0f)
        {
            return nqtest::runProcessor (resonator, (int) (seconds * rate), blockSize,
                                         [height] (int, long n) { return n == pluckAt ? height : 0.0f; });
        }

        static constexpr long pluckAt = 4800; // 0.1 s: the delay glide has settled
        NqPluckResonator2 resonator;
    };
} // namespace

TEST (NqPluckResonator2, PitchToDelay)
{
    NqPluckResonator2 r;
    r.prepare ({ rate, (juce::uint32) blockSize, 2 });
    EXPECT_NEAR (r.getFrequency(), 130.81f, 0.01f) << "tuned to C3 when prepared";

    struct Case
    {
        int note;
        float fine, hz, delay;
    };

    for (const auto& c : { Case{ 69, 0.0f, 440.0f, 108.0909f }, Case{ 81, 0.0f, 880.0f, 53.5455f },
                           Case{ 69, -1.0f, 415.305f, 114.5770f }, Case{ 0, 0.0f, 8.1758f, 5869.97f } })
    {
        r.setPitch (c.note, c.fine);
        EXPECT_NEAR (r.getFrequency(), c.hz, 0.001f * c.hz) << c.note << " " << c.fine;
        EXPECT_NEAR (r.getDelaySamples(), c.delay, 0.001f * c.delay) << c.note << " " << c.fine;
    }
}

TEST (NqPluckResonator2, WithoutDecayTheOutputIsTheInputOnePeriodLater)
{
    ResonatorRig rig;
    rig.resonator.setPitch (69, 0.0f); // 108.09 samples
    rig.resonator.setDamping (1.0f);
    rig.settle();
    const auto out = rig.pluck (0.2);

    // The impulse comes out split between delays 108 and 109 and never again.
    const auto at = (size_t) ResonatorRig::pluckAt;
    EXPECT_NEAR (out[0][at + 108], 0.909f, 0.01f);
    EXPECT_NEAR (out[0][at + 109], 0.091f, 0.01f);
    EXPECT_NEAR (nqtest::peak (out[0], at + 110), 0.0, 1e-6);
    EXPECT_EQ (out[0], out[1]);
}

TEST (NqPluckResonator2, RingsAtItsPitchAndLosesSixtyDecibelsOverTheDecayTime)
{
    // 1600 Hz: a whole-sample loop of 30 samples, so no interpolation loss.
    ResonatorRig rig;
    rig.resonator.setPitch (91, 12.0f * std::log2 (1600.0f / 440.0f) - 22.0f);
    ASSERT_NEAR (rig.resonator.getDelaySamples(), 29.0f, 0.001f);
    rig.resonator.setDamping (1.0f); // no low-pass in the loop
    rig.resonator.setDecayTime (0.5f);
    rig.settle();
    const auto out = rig.pluck (1.0);

    const auto at = (size_t) ResonatorRig::pluckAt;
    const auto window = [&] (double seconds) { return at + (size_t) (seconds * rate); };
    const auto early = nqtest::rms (out[0], window (0.1), window (0.15));
    const auto late = nqtest::rms (out[0], window (0.35), window (0.4));

    // Half the decay time is half of 60 dB; the 50 Hz high-pass in the loop
    // takes up to 0.0042 dB more per pass (400 passes).
    const auto dropDb = 20.0 * std::log10 (late / early);
    EXPECT_LT (dropDb, -29.5);
    EXPECT_GT (dropDb, -32.0);

    // The strongest self-similarity within 20..40 samples is one period.
    int bestLag = 0;
    double best = -1.0;
    for (int lag = 20; lag <= 40; ++lag)
    {
        double sum = 0.0;
        for (size_t i = window (0.1); i < window (0.3); ++i)
            sum += (double) out[0][i] * out[0][i + (size_t) lag];
        if (sum > best)
        {
            best = sum;
            bestLag = lag;
        }
    }
    EXPECT_EQ (bestLag, 30);
}

TEST (NqPluckResonator2, DampingAndDecayMappings)
{
    NqPluckResonator2 r;
    r.prepare ({ rate, (juce::uint32) blockSize, 2 });

    struct Case
    {
        float x, e;
    };
    for (const auto& c : { Case{ 1.0f, 0.0f }, Case{ 0.0f, 0.93f }, Case{ 0.8f, 0.08318f }, Case{ 2.0f, 0.0f } })
    {
        r.setDamping (c.x);
        EXPECT_NEAR (r.getDampingValue(), c.e, 1e-4f) << c.x;
    }

    r.setPitch (69, 0.0f);
    r.setDecayTime (0.0f);
    EXPECT_EQ (r.getDecayCoefficient(), 0.0f) << "no feedback";
    r.setDecayTime (1.0f);
    EXPECT_NEAR (r.getDecayCoefficient(), std::exp (-6.9077554f / 440.0f), 1e-6f);

    // However long a decay is asked for, the loop gain stays below 1.
    for (const float seconds : { 1.0e4f, 1.0e9f, std::numeric_limits<float>::infinity() })
    {
        r.setDecayTime (seconds);
        EXPECT_LE (r.getDecayCoefficient(), NqPluckResonator2::maxDecayCoefficient) << seconds;
    }
    r.setDecayTime (std::nanf (""));
    EXPECT_EQ (r.getDecayCoefficient(), 0.0f);
}

TEST (NqPluckResonator2, LoudNoiseAtTheLongestDecayStaysBoundedAndDiesAway)
{
    juce::ScopedNoDenormals noDenormals;
    ResonatorRig rig;
    rig.resonator.setPitch (45, 0.0f);
    rig.resonator.setDamping (1.0f);
    rig.resonator.setDecayTime (2.5f); // the bank's longest
    rig.settle();
    juce::Random random (5);

    const auto seconds = 8.0;
    const auto out = nqtest::runProcessor (
        rig.resonator, (int) (seconds * rate), blockSize,
        [&] (int, long n) { return n < (long) rate ? 15.85f * (2.0f * random.nextFloat() - 1.0f) : 0.0f; });

    ASSERT_TRUE (nqtest::allFinite (out));
    const auto loud = nqtest::peak (out[0], 0, (size_t) rate);
    EXPECT_LT (loud, 15.85 / (1.0 - std::exp (-6.9077554 / (2.5 * 110.0)))) << "below the loop's resonance bound";
    EXPECT_LT (nqtest::peak (out[0], out[0].size() - (size_t) rate), 1.0e-3 * loud) << "dies away";
}
