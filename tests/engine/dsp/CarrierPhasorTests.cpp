/*
 * Checks an oscillator that outputs phases between 0 and 1 rather than a waveform, along with the
 * conversion of such phases to sine and cosine. A frequency is set after prepare and approached by
 * a glide; reset ends the glide at its target and puts the phase back to 0. Each rendered sample
 * is the phase before it advances, so the first one after a reset is 0. Phase and glide persist
 * between calls, which the block-splitting and glide tests rely on.
 */
#include "engine/dsp/CarrierPhasor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
    juce::dsp::ProcessSpec specAt (double rate)
    {
        return { rate, 512, 2 };
    }

    // A carrier at hz whose glide has already arrived.
    CarrierPhasor settledAt (float hz, double rate)
    {
        CarrierPhasor carrier;
        carrier.prepare (specAt (rate));
        carrier.setFrequency (hz);
        // Must come after setFrequency: it makes the carrier take the new target at once instead
        // of gliding to it for 10 ms.
        carrier.reset();
        return carrier;
    }

    std::vector<float> render (CarrierPhasor& carrier, int n)
    {
        // Filled with -1, which lies outside the phase range, so a sample that was never written
        // shows up.
        std::vector<float> out ((size_t) n, -1.0f);
        carrier.renderPhases (out.data(), n);
        return out;
    }
} // namespace

TEST (CarrierPhasor, SteadyPhaseSequencesFromTable)
{
    struct Case
    {
        float hz;
        double rate;
        std::vector<float> expected;
    };

    // The first row steps by 12000 / 48000 = 0.25. It reaches 1 and keeps it, and the next sum,
    // 1.25, wraps to 0.25. Going down, 0 - 0.25 wraps to 0.75, while 0 itself stays. In the last
    // row the step is 300 / 1000 = 0.3, not 300 / 500.
    const Case cases[] = {
        { 12000.0f, 48000.0, { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.25f } }, // exactly 1 is not wrapped
        { -12000.0f, 48000.0, { 0.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.75f } },
        { 0.0f, 48000.0, { 0.0f, 0.0f, 0.0f } },
        { 300.0f, 500.0, { 0.0f, 0.3f, 0.6f, 0.9f, 0.2f } }, // rates below 1 kHz step by hz / 1000
    };

    for (const auto& c : cases)
    {
        auto carrier = settledAt (c.hz, c.rate);
        const auto out = render (carrier, (int) c.expected.size());
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR (out[i], c.expected[i], 1.0e-6f) << c.hz << " Hz, sample " << i;
    }
}

TEST (CarrierPhasor, PhaseContinuesAcrossBlocksAndCopiesIntoSecondChannel)
{
    auto whole = settledAt (1234.5f, 44100.0);
    const auto reference = render (whole, 300);

    auto split = settledAt (1234.5f, 44100.0);
    juce::AudioBuffer<float> buffer (2, 300);
    juce::dsp::AudioBlock<float> block (buffer);
    // Two views of one buffer, 100 samples and then 200. Uneven lengths make a phase that restarts
    // or slips at the border visible against the single run of 300.
    auto first = block.getSubBlock (0, 100);
    auto second = block.getSubBlock (100, 200);
    split.process (juce::dsp::ProcessContextReplacing<float> (first));
    split.process (juce::dsp::ProcessContextReplacing<float> (second));

    for (int i = 0; i < 300; ++i)
    {
        ASSERT_FLOAT_EQ (buffer.getSample (0, i), reference[(size_t) i]) << i;
        ASSERT_EQ (buffer.getSample (1, i), buffer.getSample (0, i)) << i;
    }
}

TEST (CarrierPhasor, NewFrequencyGlidesOverTenMilliseconds)
{
    // From 0 to 4800 Hz at 48 kHz: 480 linear steps of 10 Hz, so the phase
    // advances by the sum of the ramp, then by 0.1 per sample.
    CarrierPhasor carrier;
    // No reset after setFrequency here, as that would skip the glide under test.
    carrier.prepare (specAt (48000.0));
    carrier.setFrequency (4800.0f);
    EXPECT_TRUE (carrier.isGliding());

    const auto out = render (carrier, 482);
    double expected = 0.0;
    for (int i = 1; i <= 480; ++i)
        expected += 10.0 * i / 48000.0;

    // The ramp adds up to 10 * (480 * 481 / 2) / 48000 = 24.05 turns, so the phase should be near
    // 0.05. The tolerance leaves room for rounding gathered over 480 float additions.
    EXPECT_NEAR (out[480], expected - std::floor (expected), 2.0e-4);
    EXPECT_FALSE (carrier.isGliding());
    // Adding 1 before fmod keeps the difference right when the phase wraps between the two
    // samples.
    EXPECT_NEAR (std::fmod (out[481] - out[480] + 1.0f, 1.0f), 0.1f, 1.0e-5f);
    // The first advance already uses 10 Hz, not 0, so the ramp steps before it is applied.
    EXPECT_NEAR (out[1], 10.0f / 48000.0f, 1.0e-9f);

    // A sign change alone keeps the magnitude and turns the phase at once.
    carrier.setFrequency (-4800.0f);
    EXPECT_FALSE (carrier.isGliding());
    const auto back = render (carrier, 2);
    // Operands are swapped compared with the check above, because the phase now falls by 0.1 per
    // sample.
    EXPECT_NEAR (std::fmod (back[0] - back[1] + 1.0f, 1.0f), 0.1f, 1.0e-5f);
}

TEST (CarrierPhasor, ResetRestartsAtZeroAndKeepsTheTarget)
{
    auto carrier = settledAt (1000.0f, 48000.0);
    render (carrier, 77);
    carrier.reset();
    const auto out = render (carrier, 3);
    EXPECT_EQ (out[0], 0.0f);
    // Two advances at the full 1000 Hz: had reset dropped the target or begun a new glide, this
    // phase would be smaller.
    EXPECT_NEAR (out[2], 2000.0f / 48000.0f, 1.0e-7f);
}

TEST (CarrierPhasor, ExtremeFrequenciesKeepPhasesInUnitRange)
{
    const float frequencies[] = { 1.0e9f,
                                  -1.0e9f,
                                  47999.0f,
                                  -96000.0f,
                                  std::numeric_limits<float>::quiet_NaN(),
                                  std::numeric_limits<float>::infinity() };

    for (auto hz : frequencies)
    {
        CarrierPhasor carrier;
        carrier.prepare (specAt (48000.0));
        carrier.setFrequency (hz);
        // Without a reset the 1000 samples cover the 480-step glide and the settled part after it.
        // A NaN phase fails too, since comparisons with NaN are false; exactly 1 is allowed.
        for (auto p : render (carrier, 1000))
            ASSERT_TRUE (p >= 0.0f && p <= 1.0f) << hz << " Hz gave " << p;
        EXPECT_TRUE (std::isfinite (carrier.getFrequency()));
    }
}

TEST (CarrierPhasor, SineAndCosineOfPhasesMatchTheLibrary)
{
    // An odd count makes the step 1/100000 and includes both 0 and 1, as a phase of exactly 1 can
    // occur.
    constexpr int n = 100001;
    std::vector<float> phases (n), sine (n), cosine (n);
    for (int i = 0; i < n; ++i)
        phases[(size_t) i] = (float) i / (float) (n - 1);

    CarrierPhasor::phasesToSineCosine (phases.data(), sine.data(), cosine.data(), n);

    double worst = 0.0;
    for (int i = 0; i < n; ++i)
    {
        // The angle comes from the stored float phase, so rounding of the phase itself is not
        // counted as an error of the conversion.
        const auto angle = juce::MathConstants<double>::twoPi * (double) phases[(size_t) i];
        worst = std::max ({ worst, std::abs (sine[(size_t) i] - std::sin (angle)),
                            std::abs (cosine[(size_t) i] - std::cos (angle)) });
    }
    EXPECT_LT (worst, 1.0e-6);

    // Converting in place gives the same sines.
    auto inPlace = phases;
    CarrierPhasor::phasesToSine (inPlace.data(), inPlace.data(), n);
    // Exact equality, as both calls should compute the same sine; the stride of 97 merely thins
    // out the comparison.
    for (int i = 0; i < n; i += 97)
        ASSERT_EQ (inPlace[(size_t) i], sine[(size_t) i]) << i;
}
