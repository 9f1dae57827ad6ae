#include "engine/effects/drives/NqClip.h"
#include "engine/effects/drives/NqOdDist.h"
#include "engine/effects/drives/NqWavefolder.h"
#include "engine/effects/common/WholeSampleDelay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
    // Runs a unit over a whole signal in blocks and returns channel 0.
    template <typename Unit>
    std::vector<float> render (Unit& unit, const std::vector<float>& input, int blockSize)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
        {
            const auto n = std::min ((size_t) blockSize, input.size() - start);
            for (int ch = 0; ch < 2; ++ch)
                for (size_t i = 0; i < n; ++i)
                    buffer.setSample (ch, (int) i, input[start + i]);
            auto block = juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, n);
            unit.process (juce::dsp::ProcessContextReplacing<float> (block));
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        }
        return out;
    }

    std::vector<float> sine (double hz, double rate, double amplitude, int numSamples)
    {
        std::vector<float> s ((size_t) numSamples);
        for (int i = 0; i < numSamples; ++i)
            s[(size_t) i] = (float) (amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate));
        return s;
    }

    // Aliases against harmonics of a 5 kHz tone, in dB, from a window of
    // 10 Hz bins: harmonics sit on the multiples of 5 kHz, the aliases of
    // the harmonics above Nyquist on the other multiples of 1 kHz. Counted up
    // to 20 kHz: above it lies the half-band filters' transition band.
    double aliasToHarmonicDb (const std::vector<float>& signal, size_t start, double rate)
    {
        const auto length = (size_t) (rate / 10.0);
        double harmonics = 0.0, aliases = 0.0;
        for (size_t k = 100; k <= 2000; k += 100)
        {
            std::complex<double> sum;
            for (size_t i = 0; i < length; ++i)
                sum += (double) signal[start + i] *
                       std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * (double) (k * i) / (double) length);
            (k % 500 == 0 ? harmonics : aliases) += std::norm (sum);
        }
        return 10.0 * std::log10 (aliases / harmonics);
    }
} // namespace

TEST (NqClip, CurvesKeepTheirLimits)
{
    double cubicPeak = 0.0;
    for (int i = -4000; i <= 4000; ++i)
    {
        const auto x = (float) i / 1000.0f;
        cubicPeak = std::max (cubicPeak, (double) std::abs (NqClip::cubicCurve (x)));
        EXPECT_LE (std::abs (NqClip::softCurve (x)), 1.0f);
    }
    EXPECT_NEAR (cubicPeak, 2.0 / 3.0, 1.0e-6);
    EXPECT_FLOAT_EQ (NqClip::cubicCurve (0.5f), 0.5f - 0.125f / 3.0f);

    struct Case
    {
        float x, expected;
    };
    for (const auto c : { Case { 2.0f, 0.0f }, Case { -2.0f, 0.0f }, Case { 1.0f, 0.9f }, Case { 0.5f, 0.9f * 0.70710678f },
                          Case { 3.0f, 0.9f * (float) std::sin (3.236068) },
                          Case { -50.0f, -0.9f * (float) std::sin (3.236068) } })
        EXPECT_NEAR (NqClip::sineCurve (c.x), c.expected, 1.0e-5f) << c.x;

    EXPECT_NEAR (NqClip::softCurve (1.0f), 0.70710678f, 1.0e-6f);
    EXPECT_TRUE (std::isfinite (NqClip::softCurve (1.0e30f)));
}

TEST (NqClip, HardCurveSettlesAtTheClipAndStaysExactNearIt)
{
    float previous = 0.0f;
    float y = 0.0f;
    for (int i = 0; i < 60; ++i)
        y = NqClip::hardStep (2.0f, previous);
    EXPECT_NEAR (y, 1.0f, 1.0e-6f);

    // Below the clip the step is the mean of input and previous output.
    previous = 0.2f;
    EXPECT_NEAR (NqClip::hardStep (0.6f, previous), 0.4f, 1.0e-7f);

    // Just above the equality threshold, near the knee, float rounding of the
    // antiderivative would be divided by a tiny difference.
    previous = 1.0f;
    const auto near = NqClip::hardStep (1.0f + 2.4e-7f, previous);
    EXPECT_NEAR (near, 1.0f, 1.0e-6f);

    previous = 0.0f;
    EXPECT_TRUE (std::isfinite (NqClip::hardStep (std::numeric_limits<float>::infinity(), previous)));
    EXPECT_LE (std::abs (previous), 1.0f);
}

TEST (NqClip, AliasesOfAFullScaleSineStayAtTheLevelOfTwiceTheRate)
{
    // 5 kHz at 48 kHz, driven 12 dB into the soft curve. Three renders: the
    // unit (2x oversampled), the curve at the host rate, and the curve on the
    // exact sine at 96 kHz, whose harmonics above 48 kHz fold back as they
    // would with ideal 2x filters; the unit's half-band filters should come
    // close to that and far below the host-rate curve.
    constexpr double rate = 48000.0;
    constexpr int blockSize = 480;
    const auto input = sine (5000.0, rate, 4.0, 4 * 4800);

    NqClip clip;
    clip.mode = NqClip::soft;
    clip.prepare ({ rate, (juce::uint32) blockSize, 2 });
    const auto oversampled = aliasToHarmonicDb (render (clip, input, blockSize), 9600, rate);

    auto hostRate = input;
    for (auto& x : hostRate)
        x = NqClip::softCurve (x);
    const auto withoutOversampling = aliasToHarmonicDb (hostRate, 9600, rate);

    auto twiceTheRate = sine (5000.0, 2.0 * rate, 4.0, 9600);
    for (auto& x : twiceTheRate)
        x = NqClip::softCurve (x);
    const auto idealOversampling = aliasToHarmonicDb (twiceTheRate, 0, 2.0 * rate);

    EXPECT_LT (oversampled, idealOversampling + 3.0) << idealOversampling;
    EXPECT_LT (oversampled, withoutOversampling - 10.0) << withoutOversampling;
}

TEST (NqClip, LatencyIsTwoSamplesWhateverTheModeAndZeroUnprepared)
{
    NqClip clip;
    EXPECT_EQ (clip.getLatency(), 0);

    for (const auto rate : { 44100.0, 192000.0 })
    {
        clip.prepare ({ rate, 256, 2 });
        for (int mode = 0; mode < NqClip::numModes; ++mode)
        {
            clip.mode = mode;
            EXPECT_EQ (clip.getLatency(), 2) << rate;
        }
    }
}

TEST (NqOdDist, CurvesFollowTheirModes)
{
    // Drive 0: sin(0.0314 x) / sin(0.0314) is within 0.02 % of x for |x| <= 1.
    double worst = 0.0;
    for (int i = -1000; i <= 1000; ++i)
    {
        const auto x = (float) i / 1000.0f;
        if (x != 0.0f)
            worst = std::max (worst, std::abs ((double) NqOdDist::overdriveCurve (x, 0.0f) / x - 1.0));
    }
    EXPECT_LT (worst, 2.0e-4);

    // Full drive: c = 2.199, normalised by sin(pi/2).
    EXPECT_NEAR (NqOdDist::overdriveCurve (0.5f, 1.0f), std::sin (0.1 * juce::MathConstants<double>::pi * 7.0 * 0.5),
                 1.0e-5);

    struct Case
    {
        float x, drive, expected;
    };
    for (const auto c : { Case { 0.7f, 0.0f, 0.7f }, Case { 1.5f, 0.0f, 1.0f }, Case { -3.0f, 0.0f, -1.0f },
                          Case { 0.5f, 1.0f, 0.5f / 1.25f }, Case { -0.9f, 1.0f, -0.9f / 1.81f },
                          Case { 2.0f, 1.0f, 0.5f }, Case { 0.75f, 0.5f, 0.5f + 0.25f / 1.25f },
                          Case { 0.3f, 0.5f, 0.3f } })
        EXPECT_NEAR (NqOdDist::saturationCurve (c.x, c.drive), c.expected, 1.0e-6f) << c.x << ", " << c.drive;

    // Distortion: the plain signal passes even when the driven branch clips.
    EXPECT_NEAR (NqOdDist::distortionSum (0.2f, 0.0f, 1.0f), 0.1f, 1.0e-6f);
    EXPECT_NEAR (NqOdDist::distortionSum (0.0f, 1.0f, 0.0f), 0.5f * 0.96f * (1.5f * 1.0416666f - 0.5f * std::pow (1.0416666f, 3.0f)),
                 1.0e-5f);
    EXPECT_FLOAT_EQ (NqOdDist::distortionSum (5.0f, 5.0f, 1.0f), 0.7f);
}

TEST (NqWavefolder, SmallSignalGainFoldsAndTheFoldInputIsHeldInRange)
{
    for (const auto knob : { 0.0f, 0.5f, 1.0f })
    {
        const auto a = NqWavefolder::foldForKnob (knob);
        const auto x = 1.0e-4f;
        EXPECT_NEAR (NqWavefolder::fold (x, a) / x, 61.9f * a, 0.01f * 61.9f * a) << knob;
    }
    EXPECT_NEAR (NqWavefolder::fold (1.0e-4f, 0.025f) / 1.0e-4f, 1.55f, 0.01f);

    // Within +-1 for every input, including the input that used to give
    // about -1660 (1.5 at full fold) and inputs far beyond it.
    const auto fullFold = NqWavefolder::foldForKnob (1.0f);
    for (int i = -20000; i <= 20000; ++i)
    {
        const auto x = (float) i / 100.0f;
        ASSERT_LE (std::abs (NqWavefolder::fold (x, fullFold)), 1.0f + 1.0e-6f) << x;
        ASSERT_LE (std::abs (NqWavefolder::fold (x, 0.025f)), 1.0f + 1.0e-6f) << x;
    }
    EXPECT_TRUE (std::isfinite (NqWavefolder::fold (std::numeric_limits<float>::infinity(), fullFold)));
}

TEST (NqWavefolder, FoldGlidesOverFiftyMillisecondsOfHostSamplesAtTheUpsampledRate)
{
    constexpr double rate = 48000.0;
    NqWavefolder folder;
    folder.prepare ({ rate, 480, 2 });
    folder.setFold (1.0f);

    // 2400 upsampled steps take 1200 host samples (25 ms).
    render (folder, std::vector<float> (1190, 0.0f), 480);
    EXPECT_LT (folder.getCurrentFold(), folder.getTargetFold());
    render (folder, std::vector<float> (10, 0.0f), 480);
    EXPECT_FLOAT_EQ (folder.getCurrentFold(), NqWavefolder::foldForKnob (1.0f));
}

TEST (WholeSampleDelay, DelaysInPlaceAndOutOfPlaceAcrossBlocksOfAnyLength)
{
    for (const auto delay : { 0, 2, 5, 64 })
        for (const auto inPlace : { true, false })
        {
            WholeSampleDelay line;
            line.setDelay (delay);

            std::vector<float> out;
            int next = 1;
            for (const auto length : { 1, 3, 70, 2, 128, 7 })
            {
                juce::AudioBuffer<float> in (2, length), result (2, length);
                for (int i = 0; i < length; ++i, ++next)
                    for (int ch = 0; ch < 2; ++ch)
                        in.setSample (ch, i, (float) (next * (ch == 0 ? 1 : -1)));

                if (inPlace)
                {
                    line.process (juce::dsp::AudioBlock<float> (in));
                    result.makeCopyOf (in);
                }
                else
                {
                    line.process (juce::dsp::AudioBlock<const float> (in), juce::dsp::AudioBlock<float> (result));
                }

                for (int i = 0; i < length; ++i)
                {
                    ASSERT_EQ (result.getSample (1, i), -result.getSample (0, i));
                    out.push_back (result.getSample (0, i));
                }
            }

            for (size_t i = 0; i < out.size(); ++i)
                ASSERT_EQ (out[i], (int) i < delay ? 0.0f : (float) ((int) i - delay + 1))
                    << "delay " << delay << ", sample " << i << (inPlace ? " in place" : "");
        }
}
