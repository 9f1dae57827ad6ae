/*
 * Checks the resonant three-band filter from the single band-pass up to the whole engine. The
 * band-pass is tested alone for its gain and its cutoff limit. The engine tests set knobs in the
 * rig's data, run noise until smoothing has settled, and then read range, band positions, cutoffs
 * and Q back from the engine. Some also check the flags and values it leaves for the display.
 */
#include "engine/filters/Filter_ResoEngine.h"

#include "FilterModelRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using ResoRig = nqtest::FilterModelRig<Filter_ResoEngine>;

    using nqtest::noise;

    // Interpolates by ratio, so equal knob steps are equal musical intervals. Position 0.5 gives
    // the geometric mean: for 50 and 8000 Hz that is 632.5 Hz, not 4025.
    float rangeHz (float lo, float hi, float position)
    {
        return lo * std::pow (hi / lo, position);
    }
} // namespace

TEST (ResoBandPassFilter, PeakGainEqualsQ)
{
    constexpr double rate = 48000.0;
    for (auto q : { 0.707f, 3.0f, 12.0f })
    {
        ResoBandPassFilter filter;
        filter.prepare ({ rate, 512, 2 });
        filter.setCutoffAndResonance (1000.0f, q);
        filter.updateCoefficients();

        std::vector<float> left ((size_t) rate), right ((size_t) rate);
        // A full-scale sine exactly at the cutoff, so its output peak is the filter's peak gain.
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = right[i] = (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double) i / rate);
        filter.process (left.data(), right.data(), left.size());

        float peak = 0.0f;
        // Skips the first half second, in which a high Q is still building up. With 48 samples per
        // period, a sample falls within about 0.2 percent of the true crest, well inside the 1
        // percent tolerance.
        for (size_t i = left.size() / 2; i < left.size(); ++i)
            peak = std::max (peak, std::abs (left[i]));
        EXPECT_NEAR (peak, q, 0.01f * q) << q;
        // Equal inputs must give identical outputs, which fails if the channels share filter
        // state.
        EXPECT_EQ (left, right);
    }
}

TEST (ResoBandPassFilter, CutoffStaysBelowNyquist)
{
    // The 8 kHz top of the range at a low host rate.
    ResoBandPassFilter filter;
    filter.prepare ({ 11025.0, 64, 2 });
    filter.setCutoffAndResonance (8000.0f, 12.0f);
    filter.updateCoefficients();
    EXPECT_TRUE (std::isfinite (filter.getG()));
    EXPECT_GT (filter.getG(), 0.0f);
    // Nyquist is 5512.5 Hz here and the tangent of the unlimited 8 kHz would be negative. Held at
    // 0.49 of the rate, about 5402 Hz, it is about 31.8.
    EXPECT_NEAR (filter.getG(), std::tan (juce::MathConstants<float>::pi * 0.49f), 1.0e-3f);
}

TEST (Filter_ResoEngine, DefaultsHoldTheBandsAtTheirKnobsInTheDefaultRange)
{
    ResoRig rig;
    rig.prepare();
    rig.run (0.5, noise);

    EXPECT_NEAR (rig.engine->getRangeLowHz(), 90.6f, 1.0f);
    EXPECT_NEAR (rig.engine->getRangeHighHz(), 4400.0f, 50.0f);

    const float knobs[] = { 0.33f, 0.5f, 0.66f };
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_NEAR (rig.engine->getBandPosition (k), knobs[k], 1.0e-4f) << k;
        // The expected cutoff uses the range the engine reports, so the tolerance of 0.5 Hz tests
        // the band's place in the range and not the rounding of the range itself.
        EXPECT_NEAR (rig.engine->getBand (k).getCutoff(),
                     rangeHz (rig.engine->getRangeLowHz(), rig.engine->getRangeHighHz(), knobs[k]), 0.5f)
            << k;
        EXPECT_NEAR (rig.engine->getBand (k).getQ(), 0.707f, 1.0e-3f) << k;
    }

    EXPECT_TRUE (rig.data.bandPassDisplay.changed.load());
    EXPECT_NEAR (rig.data.bandPassDisplay.band2.get(), 0.5f, 1.0e-4f);
}

TEST (Filter_ResoEngine, ResonanceOneGivesQTwelveAndRestartGlidesFromTheRawKnob)
{
    ResoRig rig (44100.0, 64);
    rig.data.bandPass.reso.value = 1.0f;
    // Knobs set before prepare count as the starting state; the run then gives Q time to settle.
    rig.prepare();
    rig.run (0.05, noise);
    EXPECT_NEAR (rig.engine->getBand (0).getQ(), 12.0f, 0.01f);

    // After a restart with the knob at 0 the Q ramp (4 steps at 44.1 kHz)
    // starts from the raw knob value: 0.177, 0.354, 0.530, then 0.707.
    rig.data.bandPass.reso.value = 0.0f;
    rig.engine->restart();
    const float expected[] = { 0.17675f, 0.3535f, 0.53025f, 0.707f, 0.707f };
    for (auto q : expected)
    {
        // One block of 64 samples is one step of the ramp. The repeated last value shows that it
        // stops at 0.707.
        rig.runSamples (rig.blockSize, noise);
        EXPECT_NEAR (rig.engine->getBand (1).getQ(), q, 2.0e-3f);
    }
}

TEST (Filter_ResoEngine, RangeKnobsSetTheBandFrequencies)
{
    // Knobs at 0.5 give 50 x sqrt(160) = 632.5 Hz. At 11025 Hz the reported top remains 8000, as
    // the limit acts inside the band-pass and not on the range.
    struct Case
    {
        double rate;
        float low, high;
        float expectedLow, expectedHigh;
    };
    const Case cases[] = {
        { 48000.0, 0.5f, 0.5f, 632.5f, 632.5f }, // one frequency for all bands
        { 96000.0, 0.0f, 1.0f, 50.0f, 8000.0f }, // 8 kHz is the top at any rate
        { 11025.0, 0.0f, 1.0f, 50.0f, 8000.0f }, // held below Nyquist in the band-pass
    };

    for (const auto& c : cases)
    {
        ResoRig rig (c.rate);
        rig.data.bandPass.rangeLow = c.low;
        rig.data.bandPass.rangeHigh = c.high;
        rig.prepare();
        const auto out = rig.run (0.3, noise);

        EXPECT_NEAR (rig.engine->getRangeLowHz(), c.expectedLow, 0.01f * c.expectedLow) << c.rate;
        EXPECT_NEAR (rig.engine->getRangeHighHz(), c.expectedHigh, 0.01f * c.expectedHigh) << c.rate;
        EXPECT_TRUE (rig.data.bandPassDisplay.rangeTaken.load());
        // After a run the engine has taken the new range, so the request flag is down and the
        // taken flag is up.
        EXPECT_FALSE (rig.data.bpRangeChanged.load());
        EXPECT_TRUE (nqtest::allFinite (out)) << c.rate;

        // With both ends equal the band position no longer matters, so all three bands must meet
        // at one frequency.
        if (c.low == c.high)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR (rig.engine->getBand (k).getCutoff(), c.expectedLow, 1.0f);
    }
}

TEST (Filter_ResoEngine, ModeTwoMovesBandTwoAgainstBandOne)
{
    ResoRig rig;
    auto& bp = rig.data.bandPass;
    bp.mode = 2;
    // Both bands start low, so 0.1 plus a depth of about 0.37 stays inside the range and no limit
    // distorts the sum.
    bp.bp1.value = 0.1f;
    bp.bp2 = 0.1f;
    bp.lfoDepth.value = 0.75f; // depth gain 0.9 x T0(0.5), about 0.37
    bp.lfoRate.value = 0.5f;   // about 1.1 Hz
    // Smoothing would make the bands lag behind the LFO, so it is turned off.
    bp.smooth.value = 0.0f;
    rig.prepare();
    rig.run (0.5, noise);

    // Starting values lie outside what the bands can reach, so the first observation replaces
    // them.
    float minD1 = 1.0f, maxD1 = -1.0f;
    float minSum = 2.0f, maxSum = -1.0f;
    // Two seconds at about 1.1 Hz cover two full cycles, enough to see both ends of the sweep.
    rig.runObserved (2.0, noise,
                     [&] (const juce::AudioBuffer<float>&)
                     {
                         // Band 1 follows LFO1 and band 2 its inverse (bipolar off: depth x
                         // lfo and depth x (1 - lfo)), so their offsets add up to the depth.
                         const auto d1 = rig.engine->getBandPosition (0) - 0.1f;
                         const auto d2 = rig.engine->getBandPosition (1) - 0.1f;
                         minSum = std::min (minSum, d1 + d2);
                         maxSum = std::max (maxSum, d1 + d2);
                         minD1 = std::min (minD1, d1);
                         maxD1 = std::max (maxD1, d1);
                     });
    EXPECT_GT (maxD1 - minD1, 0.3f);    // band 1 sweeps most of the depth
    EXPECT_LT (maxSum - minSum, 0.01f); // band 2 mirrors it
    // The middle of the two extremes is the depth itself: 0.9 x 0.406, about 0.365.
    EXPECT_NEAR (0.5f * (maxSum + minSum), 0.9f * 0.406f, 0.02f);
}

TEST (Filter_ResoEngine, SilenceEndsInExactZerosAndStoredIndexesAreClamped)
{
    ResoRig rig;
    auto& bp = rig.data.bandPass;
    // The mode, shape, sync kind and division are far outside their lists, as a damaged stored
    // state might hold them. The engine must still run and give finite output.
    bp.mode = 9;
    bp.lfoShape = -4;
    bp.lfoSyncKind = 12;
    bp.lfoSync = true;
    bp.lfoSyncDivision.value = 99.0f;
    // Full resonance and full drive make the bands ring longest, the hardest case for fading to
    // zero.
    bp.reso.value = 1.0f;
    bp.drive.value = 1.0f;
    bp.drivePosition = 1;
    rig.prepare();

    EXPECT_TRUE (nqtest::allFinite (rig.run (0.5, noise)));
    const auto tail = rig.silence (3.0);
    for (const auto& channel : tail)
        EXPECT_EQ (nqtest::peak (channel, channel.size() - (size_t) rig.blockSize), 0.0);
}
