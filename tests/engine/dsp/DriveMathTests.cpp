/*
 * Checks the drive's sine approximations, one-pole filter and biquad against trusted references:
 * std::sin in double precision and the matching JUCE filters. The filter tests feed one seeded
 * noise stream to both sides sample by sample, so an error in the carried state shows up as drift
 * and a failure repeats on the next run. Further checks cover a cutoff above Nyquist, a decay to
 * exact silence and the biquad's computed gain.
 */
#include "engine/dsp/DriveMath.h"
#include "engine/dsp/StereoBiquad.h"
#include "engine/dsp/StereoOnePole.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>

TEST (DriveMath, SineApproximationsStayWithinTheirStatedBounds)
{
    struct Case
    {
        const char* name;
        float (*approximation) (float);
        double low, high, bound;
    };

    for (const auto& c : { Case { "half period", DriveMath::sineHalfPi, -1.5707963, 1.5707963, 3.0e-7 },
                           Case { "folded", DriveMath::sineFolded, -4.712, 4.712, 3.0e-7 },
                           Case { "any", DriveMath::sine, -200.0, 200.0, 1.0e-5 } })
    {
        double worst = 0.0;
        constexpr int points = 200001;
        for (int i = 0; i < points; ++i)
        {
            // The grid point is rounded to float first and std::sin then takes that same float, so
            // rounding of the grid is not counted as error of the approximation.
            const auto t = (float) (c.low + (c.high - c.low) * i / (points - 1));
            worst = std::max (worst, std::abs ((double) c.approximation (t) - std::sin ((double) t)));
        }
        EXPECT_LT (worst, c.bound) << c.name;
    }

    // Far outside any musical range the result is still a sine value.
    for (const auto t : { 1.0e7f, -1.0e9f, 3.0e38f })
    {
        EXPECT_TRUE (std::isfinite (DriveMath::sine (t)));
        EXPECT_LE (std::abs (DriveMath::sine (t)), 1.0f);
    }
}

TEST (DriveMath, OnePoleMatchesJucesFirstOrderFilter)
{
    constexpr double rate = 48000.0;

    for (const auto hz : { 20.0f, 1000.0f, 15000.0f })
    {
        juce::dsp::FirstOrderTPTFilter<float> lowReference, highReference;
        lowReference.setType (juce::dsp::FirstOrderTPTFilterType::lowpass);
        highReference.setType (juce::dsp::FirstOrderTPTFilterType::highpass);
        for (auto* f : { &lowReference, &highReference })
        {
            f->prepare ({ rate, 64, 2 });
            f->setCutoffFrequency (hz);
        }

        // One filter per output: a call takes in a sample and moves the state on, so asking a
        // single filter for both outputs would feed it the input twice.
        StereoOnePole low, high;
        low.setCutoff (hz, rate);
        high.setCutoff (hz, rate);

        juce::Random random (7);
        for (int i = 0; i < 2000; ++i)
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto x = random.nextFloat() * 2.0f - 1.0f;
                ASSERT_NEAR (low.lowPass (ch, x), lowReference.processSample (ch, x), 1.0e-5f) << hz;
                ASSERT_NEAR (high.highPass (ch, x), highReference.processSample (ch, x), 1.0e-5f) << hz;
            }
    }
}

TEST (DriveMath, OnePoleCutoffIsLimitedBelowNyquist)
{
    StereoOnePole filter;
    // 40 kHz lies above the 22.05 kHz Nyquist limit of this rate.
    filter.setCutoff (40000.0f, 44100.0);
    EXPECT_TRUE (std::isfinite (filter.getCoefficient()));
    EXPECT_LT (filter.getCoefficient(), 1.0f);

    // A large step decays to exact silence once the states are flushed.
    filter.setCutoff (1000.0f, 44100.0);
    filter.lowPass (0, 1.0f);
    // About 0.45 s of silence, far longer than a 1 kHz one-pole needs to decay, so the flush has
    // only a tiny remnant to clear.
    for (int i = 0; i < 20000; ++i)
        filter.lowPass (0, 0.0f);
    filter.flushSmallStates();
    EXPECT_EQ (filter.lowPass (0, 0.0f), 0.0f);
}

TEST (DriveMath, BiquadMatchesJucesFilterWithTheSameCoefficients)
{
    constexpr double rate = 44100.0;
    const auto raw = juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter (rate, 976.0f, 0.75f, 2.5f);

    // The filter keeps its coefficients through a reference-counted pointer, so it takes ownership
    // of the new object.
    juce::dsp::IIR::Filter<float> reference (new juce::dsp::IIR::Coefficients<float> (raw));
    StereoBiquad biquad;
    biquad.setCoefficients (raw);

    juce::Random random (3);
    for (int i = 0; i < 2000; ++i)
    {
        const auto x = random.nextFloat() * 2.0f - 1.0f;
        ASSERT_NEAR (biquad.processSample (1, x), reference.processSample (x), 1.0e-5f);
    }

    // The peak gain is a linear factor, not decibels, and is reached at the centre frequency.
    EXPECT_NEAR (biquad.magnitudeAt (976.0, rate), 2.5f, 1.0e-3f);
}
