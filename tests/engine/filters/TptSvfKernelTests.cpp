#include "engine/filters/HalfLifeRate.h"
#include "engine/filters/NqOverDrive.h"
#include "engine/filters/TptSvfKernel.h"
#include "support/FloatBits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    constexpr float level = 0.001f; // small enough for the band-pass tanh to stay linear

    // Steady-state gain in dB of channel 0 for a sine (or DC for 0 Hz).
    float measureGainDb (TptSvfKernel& kernel, float hz)
    {
        kernel.reset();
        const int settle = 48000, measure = 48000;
        double inPower = 0.0, outPower = 0.0;
        for (int i = 0; i < settle + measure; ++i)
        {
            const auto x = hz > 0.0f ? level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate)
                                     : level;
            const auto y = kernel.processSample (0, x);
            if (i >= settle)
            {
                inPower += (double) x * x;
                outPower += (double) y * y;
            }
        }
        return (float) (10.0 * std::log10 (std::max (outPower, 1.0e-30) / inPower));
    }

    TptSvfKernel makeKernel (float cutoff, float resonanceAmount, float morph)
    {
        TptSvfKernel kernel;
        kernel.prepare ({ rate, 512, 2 });
        kernel.setParameters (cutoff, (float) (1.0 / std::sqrt (2.0 * (1.0 - resonanceAmount))), 0.0f);
        kernel.setMorph (morph);
        return kernel;
    }
} // namespace

TEST (TptSvfKernel, GainsAtDcCutoffAndStopBandFollowTheResponse)
{
    // Resonance amount A gives q = 1/sqrt(2(1 - A)): 0 -> 0.707 (-3 dB at the
    // cutoff), 0.75 -> 1.414 (+3 dB), 0.98 -> 5 (+14 dB).
    struct Case
    {
        float morph, resonance, hz, expectedDb, toleranceDb;
    };

    const float fc = 1000.0f;
    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f, 0.0f, 0.01f },        // LP passes DC
        { 0.0f, 0.0f, fc, -3.01f, 0.05f },        // LP at the cutoff
        { 0.0f, 0.75f, fc, 3.01f, 0.05f },        // LP with resonance
        { 0.0f, 0.98f, fc, 13.98f, 0.1f },        //
        { 0.0f, 0.0f, 10.0f * fc, -42.74f, 0.2f }, // LP stop band, 12 dB/octave (warped)
        { 0.5f, 0.0f, fc, -3.01f, 0.05f },        // BP peak = q
        { 0.5f, 0.75f, fc, 3.01f, 0.05f },
        { 0.5f, 0.0f, 0.1f * fc, -20.0f, 0.2f },  // BP skirts, 6 dB/octave
        { 0.5f, 0.0f, 10.0f * fc, -21.37f, 0.2f },
        { 1.0f, 0.0f, fc, -3.01f, 0.05f },        // HP at the cutoff
        { 1.0f, 0.75f, fc, 3.01f, 0.05f },
        { 1.0f, 0.0f, 0.1f * fc, -40.0f, 0.2f },  // HP stop band
        { 1.0f, 0.0f, 10.0f * fc, 0.0f, 0.3f },   // HP pass band
    };

    for (const auto& c : cases)
    {
        auto kernel = makeKernel (fc, c.resonance, c.morph);
        const auto db = measureGainDb (kernel, c.hz);
        EXPECT_NEAR (db, c.expectedDb, c.toleranceDb) << "morph " << c.morph << ", A " << c.resonance << ", "
                                                      << c.hz << " Hz";
    }

    // DC through the high-pass and band-pass dies out completely.
    for (const auto morph : { 0.5f, 1.0f })
    {
        auto kernel = makeKernel (fc, 0.0f, morph);
        EXPECT_LT (measureGainDb (kernel, 0.0f), -100.0f) << "morph " << morph;
    }
}

TEST (TptSvfKernel, MorphBlendsTheThreeTapsLinearly)
{
    struct Case
    {
        float morph, lp, bp, hp;
    };

    for (const auto c : { Case { 0.0f, 1.0f, 0.0f, 0.0f }, Case { 0.25f, 0.5f, 0.5f, 0.0f },
                          Case { 0.1f, 0.8f, 0.2f, 0.0f }, Case { 0.5f, 0.0f, 1.0f, 0.0f },
                          Case { 0.75f, 0.0f, 0.5f, 0.5f }, Case { 0.9f, 0.0f, 0.2f, 0.8f },
                          Case { 1.0f, 0.0f, 0.0f, 1.0f }, Case { 1.5f, 0.0f, 0.0f, 1.0f },
                          Case { -0.5f, 1.0f, 0.0f, 0.0f } })
    {
        // The blend of three kernels, each on one tap, equals the kernel set
        // to the blend, sample by sample.
        auto mixed = makeKernel (2000.0f, 0.6f, c.morph);
        auto lp = makeKernel (2000.0f, 0.6f, 0.0f);
        auto bp = makeKernel (2000.0f, 0.6f, 0.5f);
        auto hp = makeKernel (2000.0f, 0.6f, 1.0f);

        juce::Random random (3);
        for (int i = 0; i < 2000; ++i)
        {
            const auto x = 0.2f * (random.nextFloat() * 2.0f - 1.0f);
            const auto expected = c.lp * lp.processSample (0, x) + c.bp * bp.processSample (0, x)
                                  + c.hp * hp.processSample (0, x);
            ASSERT_NEAR (mixed.processSample (0, x), expected, 1.0e-5f) << "morph " << c.morph << ", sample " << i;
        }
    }
}

TEST (TptSvfKernel, OffsetShiftsTheSecondChannelWithinLimits)
{
    struct Case
    {
        float cutoff, octaves, expectedOffsetCutoff;
    };

    for (const auto c : { Case { 1000.0f, 0.0f, 1000.0f }, Case { 1000.0f, 1.0f, 2000.0f },
                          Case { 1000.0f, -2.0f, 250.0f }, Case { 30.0f, -3.0f, 20.0f },
                          Case { 8000.0f, 3.0f, 22000.0f } })
    {
        TptSvfKernel kernel;
        kernel.prepare ({ rate, 512, 2 });
        kernel.setParameters (c.cutoff, 0.7071f, c.octaves);
        EXPECT_FLOAT_EQ (kernel.getOffsetCutoff(), c.expectedOffsetCutoff) << c.cutoff << " Hz, " << c.octaves;
        EXPECT_NEAR (kernel.getG (1),
                     std::tan (juce::MathConstants<float>::pi * c.expectedOffsetCutoff / (float) rate), 1.0e-4f);
    }
}

TEST (TptSvfKernel, CutoffIsHeldBelowNyquistAtLowRates)
{
    // At 22.05 kHz the cutoff mapping reaches 11025 Hz, exactly Nyquist,
    // where tan() has its pole: the kernel must stay a stable low-pass.
    for (const auto sampleRate : { 8000.0, 22050.0, 32000.0, 44100.0 })
    {
        TptSvfKernel kernel;
        kernel.prepare ({ sampleRate, 512, 2 });
        kernel.setParameters ((float) sampleRate * 0.5f, 158.0f, 3.0f);
        kernel.setMorph (0.0f);

        const auto g = kernel.getG (0);
        EXPECT_TRUE (std::isfinite (g) && g > 0.0f) << sampleRate;
        EXPECT_LE (g, std::tan (juce::MathConstants<float>::pi * TptSvfKernel::nyquistFraction) * 1.001f);
        EXPECT_EQ (kernel.getG (1), g) << "the offset channel is held at the same limit";

        juce::Random random (11);
        float peak = 0.0f;
        for (int i = 0; i < 20000; ++i)
        {
            const auto y = kernel.processSample (0, 15.8f * (random.nextFloat() * 2.0f - 1.0f));
            ASSERT_TRUE (std::isfinite (y)) << sampleRate << " Hz, sample " << i;
            peak = std::max (peak, std::abs (y));
        }
        EXPECT_LT (peak, 1000.0f) << sampleRate;
    }
}

TEST (TptSvfKernel, SilenceAfterABurstEndsInExactZeros)
{
    TptSvfKernel kernel;
    kernel.prepare ({ rate, 256, 2 });
    kernel.setParameters (200.0f, 158.0f, 1.0f); // near self-oscillation, slow decay
    kernel.setMorph (0.3f);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::Random random (5);
    for (int block = 0; block < 2000; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (ch, i, block < 10 ? 15.8f * (random.nextFloat() * 2.0f - 1.0f) : 0.0f);
        juce::dsp::AudioBlock<float> audio (buffer);
        kernel.process (juce::dsp::ProcessContextReplacing<float> (audio));
    }

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), 0.0f) << "channel " << ch << ", sample " << i;
}

namespace
{
    // The kernel step written out with the exact std::tanh: what the kernel
    // computed before its saturation became a rational approximation.
    struct ExactTanhKernel
    {
        float g, k, h, lpGain, bpGain, hpGain;
        float s1 = 0.0f, s2 = 0.0f;

        explicit ExactTanhKernel (const TptSvfKernel& from)
            : g (from.getG (0)), k (from.getK()), h (1.0f / (1.0f + from.getG (0) * from.getK() + from.getG (0) * from.getG (0))),
              lpGain (from.getLowpassGain()), bpGain (from.getBandpassGain()), hpGain (from.getHighpassGain())
        {
        }

        float process (float x)
        {
            const float hp = (x - (g + k) * s1 - s2) * h;
            const float t1 = g * hp;
            const float bp = std::tanh (t1 + s1);
            s1 = t1 + bp;
            const float t2 = g * bp;
            const float lp = t2 + s2;
            s2 = lp + t2;
            return lp * lpGain + bp * bpGain + hp * hpGain;
        }
    };
} // namespace

TEST (TptSvfKernel, BlockProcessRunsThePerSampleStepOnBothChannels)
{
    TptSvfKernel block, single;
    for (auto* k : { &block, &single })
    {
        k->prepare ({ rate, 512, 2 });
        k->setParameters (900.0f, 12.0f, 1.5f);
        k->setMorph (0.3f);
    }

    juce::AudioBuffer<float> buffer (2, 512);
    juce::Random random (11);
    for (int b = 0; b < 20; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, 2.0f * random.nextFloat() - 1.0f);
        const auto input = buffer;

        juce::dsp::AudioBlock<float> audio (buffer);
        block.process (juce::dsp::ProcessContextReplacing<float> (audio));

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), single.processSample (ch, input.getSample (ch, i)))
                    << "block " << b << ", channel " << ch << ", sample " << i;
    }
}

// The rational tanh against the exact one, through the whole nonlinear loop:
// from a gentle low-pass to resonance 1 (q 158) after the drive stage at full
// drive, fed far past full scale. The residual holds any difference of level,
// DC or alias products the approximation could bring.
TEST (TptSvfKernel, NullsAgainstTheExactTanhKernel)
{
    struct Case
    {
        float cutoff, resonance, morph, drive, amplitude, maxResidualDb;
    };

    for (const auto c : { Case { 1000.0f, 0.0f, 0.0f, 0.0f, 0.5f, -100.0f },
                          Case { 3000.0f, 0.9f, 0.5f, 0.5f, 1.0f, -90.0f },
                          Case { 400.0f, 0.99998f, 0.25f, 1.0f, 4.0f, -70.0f },
                          Case { 8000.0f, 0.99998f, 1.0f, 1.0f, 4.0f, -70.0f } })
    {
        auto kernel = makeKernel (c.cutoff, c.resonance, c.morph);
        ExactTanhKernel exact (kernel);
        NqOverDrive drive;
        drive.setDrive (c.drive);

        // A sine whose harmonics fold back between the partials, plus noise.
        juce::Random random (3);
        double residualPower = 0.0, outputPower = 0.0, newSum = 0.0, exactSum = 0.0;
        float peak = 0.0f;
        const int settle = 4800, length = 96000;

        for (int i = 0; i < length; ++i)
        {
            const auto x = drive.processSample (
                c.amplitude * (0.8f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1234.5 * i / rate)
                               + 0.2f * (2.0f * random.nextFloat() - 1.0f)));
            const auto y = kernel.processSample (0, x);
            const auto reference = exact.process (x);

            ASSERT_TRUE (std::isfinite (y)) << i;
            peak = std::max (peak, std::abs (y));

            if (i >= settle)
            {
                residualPower += (double) (y - reference) * (y - reference);
                outputPower += (double) reference * reference;
                newSum += y;
                exactSum += reference;
            }
        }

        const auto residualDb = 10.0 * std::log10 (std::max (residualPower, 1.0e-30) / outputPower);
        const auto dcDifference = std::abs (newSum - exactSum) / (length - settle);
        SCOPED_TRACE (testing::Message() << "cutoff " << c.cutoff << ", resonance " << c.resonance);
        EXPECT_LT (residualDb, c.maxResidualDb);
        EXPECT_LT (dcDifference, 1.0e-5);
        EXPECT_LT (peak, 400.0f); // the band-pass state is bounded by the tanh
    }
}

TEST (HalfLifeRate, MapsTheKnobToAOnePoleCoefficient)
{
    struct Case
    {
        float knob, rate, expected;
    };

    for (const auto c : {
             Case { 0.0000001f, 96000.0f, 0.693147f / (0.00008f * 96000.0f) }, // bottom: T = 0.00008 s
             Case { 0.0f, 96000.0f, 0.693147f / (0.00008f * 96000.0f) },       // held to the bottom
             Case { 0.999999f, 88200.0f, 0.693147f / (0.000938f * 88200.0f) }, // top: T = 0.000938 s
             Case { 0.5f, 96000.0f, 0.693147f / ((2.0e-6f + 7.8e-5f * 1.99951f) * 96000.0f) },
             Case { 0.5f, 2000.0f, 1.0f }, // a larger step would overshoot and swing out
             Case { 0.3f, 0.0f, 1.0f },
         })
    {
        EXPECT_NEAR (halfLifeRateFromKnob (c.knob, c.rate), c.expected, c.expected * 2.0e-3f)
            << "knob " << c.knob << " at " << c.rate;
    }
}

namespace
{
    using nqtest::bitsOf;
    float floatOf (juce::uint32 bits) { return nqtest::floatOfBits (bits); }
} // namespace

TEST (TptSvfKernel, SaturationIsTheFastTanhToTheBit)
{
    // The kernel's tanh clamps the square of its input rather than the
    // input; it must give fastTanhOf's bits for every input, in float and
    // in both lanes of a pair: every float between 7.5 and 9.6 (where the
    // fraction passes 1, the output clamp acts and the input limit lies), a
    // stride through all bit patterns
    // (denormals, infinities and not-a-numbers of every payload among
    // them), and the edge cases by name.
    std::vector<float> inputs;
    for (auto bits = bitsOf (7.5f); bits <= bitsOf (9.6f); ++bits)
        inputs.push_back (floatOf (bits));
    for (juce::uint64 bits = 0; bits <= 0xffffffffu; bits += 4099)
        inputs.push_back (floatOf ((juce::uint32) bits));

    const auto inf = std::numeric_limits<float>::infinity();
    for (const auto x :
         { 0.0f, 1.0e-45f, 1.1754942e-38f, 1.17549435e-38f, 1.0f, 9.5f, std::nextafter (9.5f, 0.0f),
           std::nextafter (9.5f, inf), 9.7467f, 90.25f, 1.0e19f, 1.9e19f, 1.0e30f, std::numeric_limits<float>::max(),
           inf, std::numeric_limits<float>::quiet_NaN(), floatOf (0x7fa00001u), floatOf (0x7fc12345u) })
    {
        inputs.push_back (x);
        inputs.push_back (-x);
    }

    size_t compared = 0;
    for (size_t i = 0; i + 1 < inputs.size(); i += 2)
    {
        const auto a = inputs[i], b = inputs[i + 1];
        const auto pair = TptSvfKernel::saturate (StereoPair (a, b));
        const auto expected = NqMath::fastTanhOf (StereoPair (a, b));

        for (const auto& [x, actual, wanted] :
             { std::tuple (a, TptSvfKernel::saturate (a), NqMath::fastTanhOf (a)),
               std::tuple (b, TptSvfKernel::saturate (b), NqMath::fastTanhOf (b)),
               std::tuple (a, pair.left(), expected.left()), std::tuple (b, pair.right(), expected.right()) })
        {
            ASSERT_EQ (bitsOf (actual), bitsOf (wanted)) << "input bits " << std::hex << bitsOf (x);
            ++compared;
        }
    }

    EXPECT_GT (compared, size_t{ 4000000 });
}
