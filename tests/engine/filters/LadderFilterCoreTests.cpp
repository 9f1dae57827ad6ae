/*
 * Tests a ladder filter core through its public calls, partly against JUCE's own ladder and partly
 * against slopes and limits known from theory. A typical test prepares the core, sets mode, drive,
 * resonance, cutoff and spread, then calls updateCutoff() before it processes audio or reads a
 * channel's cutoff. Gain measurements share one helper that resets the core, plays a sine and
 * compares output power with input power. The remaining tests look at inner values such as the
 * filter state and the smoothed resonance.
 */
#include "engine/filters/LadderFilterCore.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // Steady-state gain in dB of channel 0 of a prepared core for a sine of -20 dBFS.
    float coreGainDb (LadderFilterCore& core, double rate, float hz)
    {
        // Starting from a cleared state makes successive measurements on one core independent of
        // each other, which the slope test relies on when it measures two frequencies in a row.
        core.reset();
        // Half a second is played, and only its second half is measured, so the filter's start-up
        // transient stays out of the result.
        const auto length = (int) (0.5 * rate);
        juce::AudioBuffer<float> buffer (2, length);
        for (int i = 0; i < length; ++i)
        {
            const auto x = 0.1f * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate);
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }
        juce::dsp::AudioBlock<float> block (buffer);
        core.process (juce::dsp::ProcessContextReplacing<float> (block));

        double power = 0.0;
        for (int i = length / 2; i < length; ++i)
            power += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
        // This is a sum over the measured samples, like power above, so the count cancels. At 96
        // kHz, 24000 samples times the sine's mean square of 0.005 give 120.
        const auto inPower = 0.5 * 0.1 * 0.1 * (length - length / 2);
        // The floor of 1e-30 keeps log10 away from zero: a silent output reads as about -321 dB
        // instead of minus infinity.
        return (float) (10.0 * std::log10 (std::max (power, 1.0e-30) / inPower));
    }
} // namespace

TEST (LadderFilterCore, SharedModesMatchJucesLadderSampleForSample)
{
    // The core follows juce::dsp::LadderFilter's algorithm; with the cutoff
    // settled the modes both have must give the same output.
    struct Case
    {
        int mode;
        juce::dsp::LadderFilterMode juceMode;
    };
    // The 18 dB modes are absent because JUCE's ladder has no counterpart for them; their slopes
    // are checked in the next test.
    const Case cases[] = {
        { LadderFilterCore::lowPass12, juce::dsp::LadderFilterMode::LPF12 },
        { LadderFilterCore::highPass12, juce::dsp::LadderFilterMode::HPF12 },
        { LadderFilterCore::bandPass12, juce::dsp::LadderFilterMode::BPF12 },
        { LadderFilterCore::lowPass24, juce::dsp::LadderFilterMode::LPF24 },
        { LadderFilterCore::highPass24, juce::dsp::LadderFilterMode::HPF24 },
        { LadderFilterCore::bandPass24, juce::dsp::LadderFilterMode::BPF24 },
    };

    constexpr double rate = 48000.0;
    const juce::dsp::ProcessSpec spec{ rate, 512, 2 };

    for (const auto& c : cases)
    {
        LadderFilterCore core;
        core.prepare (spec);
        core.setMode (c.mode);
        core.setDrive (2.0f);
        core.setResonance (0.7f);
        core.setCutoff (1500.0f);
        // The new cutoff is applied before reset(), so the comparison starts from a settled filter
        // with empty state.
        core.updateCutoff();
        core.reset();

        juce::dsp::LadderFilter<float> reference;
        reference.prepare (spec);
        reference.setMode (c.juceMode);
        reference.setDrive (2.0f);
        reference.setResonance (0.7f);
        reference.setCutoffFrequencyHz (1500.0f);
        // JUCE's reset() also lands its cutoff and resonance smoothers on their targets, so no
        // glide on the reference side disturbs the comparison.
        reference.reset();

        juce::AudioBuffer<float> a (2, 512), b (2, 512);
        // The fixed seed repeats the same noise on each run of the test, and since the generator
        // lives outside the block loop, the eight blocks differ from each other.
        juce::Random random (3);
        float maxError = 0.0f, maxLevel = 0.0f;
        for (int block = 0; block < 8; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    a.setSample (ch, i, random.nextFloat() - 0.5f);
            // Both filters work in place, so the input has to be copied before either of them
            // runs.
            b.makeCopyOf (a);

            juce::dsp::AudioBlock<float> blockA (a), blockB (b);
            core.process (juce::dsp::ProcessContextReplacing<float> (blockA));
            reference.process (juce::dsp::ProcessContextReplacing<float> (blockB));

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                {
                    maxError = std::max (maxError, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
                    maxLevel = std::max (maxLevel, std::abs (b.getSample (ch, i)));
                }
        }
        // Two silent outputs would agree perfectly, so the reference must first be shown to put
        // out a real signal.
        EXPECT_GT (maxLevel, 0.05f) << "mode " << c.mode;
        EXPECT_LT (maxError, 1.0e-4f) << "mode " << c.mode;
    }
}

TEST (LadderFilterCore, SlopesPerMode)
{
    // Two and three octaves past a 400 Hz cutoff (at 96 kHz, away from the
    // top of the band) each low- and high-pass falls by its order times 6 dB
    // per octave. Further out the table tanh's input resolution (its index
    // rounding, as in JUCE's ladder) sets a floor near -100 dB.
    constexpr double rate = 96000.0;
    constexpr float fc = 400.0f;

    struct Case
    {
        int mode;
        float nearHz, farHz; // one octave apart, in the stop band
        float slopeDb;       // far minus near
    };
    // Low-passes are measured at 1600 and 3200 Hz, high-passes at 100 and 50 Hz. The far point is
    // always the one further from the cutoff, which makes the expected difference negative on both
    // sides.
    const Case cases[] = {
        { LadderFilterCore::lowPass12, 4.0f * fc, 8.0f * fc, -12.0f },
        { LadderFilterCore::lowPass18, 4.0f * fc, 8.0f * fc, -18.0f },
        { LadderFilterCore::lowPass24, 4.0f * fc, 8.0f * fc, -24.0f },
        { LadderFilterCore::highPass12, fc / 4.0f, fc / 8.0f, -12.0f },
        { LadderFilterCore::highPass18, fc / 4.0f, fc / 8.0f, -18.0f },
        { LadderFilterCore::highPass24, fc / 4.0f, fc / 8.0f, -24.0f },
        // The band-passes are H^2 (H - 1) and H^2 (1 - H)^2 of the stage
        // response H: 12 dB/oct above the cutoff for both, 6 and 12 below.
        { LadderFilterCore::bandPass12, 4.0f * fc, 8.0f * fc, -12.0f },
        { LadderFilterCore::bandPass12, fc / 4.0f, fc / 8.0f, -6.0f },
        { LadderFilterCore::bandPass24, 4.0f * fc, 8.0f * fc, -12.0f },
        { LadderFilterCore::bandPass24, fc / 4.0f, fc / 8.0f, -12.0f },
    };

    for (const auto& c : cases)
    {
        LadderFilterCore core;
        core.prepare ({ rate, 4096, 2 });
        core.setMode (c.mode);
        // Resonance would put a peak at the corner and bend the curve around it, so it is turned
        // off for slope measurements.
        core.setResonance (0.0f);
        core.setCutoff (fc);
        core.updateCutoff();

        const auto nearDb = coreGainDb (core, rate, c.nearHz);
        const auto farDb = coreGainDb (core, rate, c.farHz);
        // The tolerance allows for slopes that are not quite at their final value this near the
        // cutoff. An ideal one-pole stage loses about 5.8 dB from 4 fc to 8 fc, so four of them
        // lose 23.3 dB rather than 24.
        EXPECT_NEAR (farDb - nearDb, c.slopeDb, 1.5f) << "mode " << c.mode << " at " << c.nearHz << " Hz";
        // A correct difference alone could also come from a curve shifted in frequency or level,
        // so the nearer point must already be attenuated.
        EXPECT_LT (nearDb, -3.0f) << "mode " << c.mode << ": stop band";
    }
}

TEST (LadderFilterCore, CornerMovesWithTheRateItRunsAt)
{
    // Prepared at 48 kHz but fed at 96 kHz (inside a 2x oversampler), the
    // corner lies at twice the set cutoff.
    LadderFilterCore atRate, doubled;
    atRate.prepare ({ 96000.0, 4096, 2 });
    doubled.prepare ({ 48000.0, 4096, 2 });
    for (auto* core : { &atRate, &doubled })
    {
        core->setMode (LadderFilterCore::lowPass24);
        core->setResonance (0.0f);
    }
    atRate.setCutoff (2000.0f);
    atRate.updateCutoff();
    // The filter depends on the ratio of cutoff to rate: 1000 / 48000 equals 2000 / 96000, so both
    // cores must behave alike when fed at 96 kHz.
    doubled.setCutoff (1000.0f);
    doubled.updateCutoff();

    for (auto hz : { 500.0f, 2000.0f, 8000.0f })
        EXPECT_NEAR (coreGainDb (doubled, 96000.0, hz), coreGainDb (atRate, 96000.0, hz), 0.01f) << hz;
}

TEST (LadderFilterCore, SpreadIsHeldWithinTheCutoffLimits)
{
    struct Case
    {
        double rate;
        float cutoff, spread;
        float channel0, channel1;
    };
    // Spread counts in octaves and moves channel 1 only: 1000 * 2^-0.5 = 707.1 Hz. The result is
    // then held between 20 Hz and the smaller of 22 kHz and half the rate, so 15000 * 2 = 30000
    // becomes 22000, and 30 / 2 = 15 becomes 20.
    const Case cases[] = {
        { 44100.0, 15000.0f, 1.0f, 15000.0f, 22000.0f },
        { 44100.0, 30.0f, -1.0f, 30.0f, 20.0f },
        { 44100.0, 1000.0f, 1.0f, 1000.0f, 2000.0f },
        { 44100.0, 1000.0f, -0.5f, 1000.0f, 707.1f },
        { 44100.0, 1000.0f, 0.0f, 1000.0f, 1000.0f },
        // Below 44 kHz the upper limit is half the rate, for channel 0 too.
        { 32000.0, 20000.0f, 0.0f, 16000.0f, 16000.0f },
        { 32000.0, 12000.0f, 1.0f, 12000.0f, 16000.0f },
    };

    for (const auto& c : cases)
    {
        LadderFilterCore core;
        core.prepare ({ c.rate, 64, 2 });
        core.setCutoff (c.cutoff);
        core.setSpread (c.spread);
        core.updateCutoff();
        // The tolerance is relative, 0.2 % of the expected value, which means 2 Hz at 1 kHz and
        // 0.04 Hz at 20 Hz.
        EXPECT_NEAR (core.getChannelCutoff (0), c.channel0, 0.002f * c.channel0) << c.cutoff << " " << c.spread;
        EXPECT_NEAR (core.getChannelCutoff (1), c.channel1, 0.002f * c.channel1) << c.cutoff << " " << c.spread;
    }
}

TEST (LadderFilterCore, OnlyAModeChangeClearsTheState)
{
    LadderFilterCore core;
    core.prepare ({ 48000.0, 64, 2 });
    core.setMode (LadderFilterCore::lowPass18);

    juce::AudioBuffer<float> buffer (2, 64);
    for (int i = 0; i < 64; ++i)
        buffer.setSample (0, i, 0.5f);
    juce::dsp::AudioBlock<float> block (buffer);
    core.process (juce::dsp::ProcessContextReplacing<float> (block));
    const auto before = core.getState (0);
    // If the state were still zero here, the checks below that it is kept would prove nothing.
    ASSERT_NE (before[4], 0.0f);

    core.setMode (LadderFilterCore::lowPass18);
    EXPECT_EQ (core.getState (0), before);

    core.setMode (5); // no mode: ignored, state kept
    EXPECT_EQ (core.getMode(), LadderFilterCore::lowPass18);
    EXPECT_EQ (core.getState (0), before);

    core.setMode (LadderFilterCore::highPass18);
    for (auto s : core.getState (0))
        EXPECT_EQ (s, 0.0f);
}

TEST (LadderFilterCore, ResonanceGlidesOverFiftyMillisecondsOfThePreparedRate)
{
    constexpr double rate = 48000.0;
    // At 48 kHz the glide takes 0.05 * 48000 = 2400 steps. The test stops one step short to see
    // the value still below 1, then takes the last step to see it land.
    const auto steps = (int) std::floor (0.05 * rate);
    LadderFilterCore core;
    core.prepare ({ rate, 64, 2 });
    core.setResonance (1.0f);

    for (int i = 0; i < steps - 1; ++i)
        core.advanceSmoothers();
    EXPECT_LT (core.getScaledResonance(), 1.0f);
    core.advanceSmoothers();
    EXPECT_FLOAT_EQ (core.getScaledResonance(), 1.0f);
}

TEST (LadderFilterCore, SelfOscillatesBoundedAndSilenceEndsInZeros)
{
    LadderFilterCore core;
    core.prepare ({ 48000.0, 256, 2 });
    core.setMode (LadderFilterCore::lowPass24);
    core.setDrive (5.0f);
    core.setResonance (1.0f);
    core.setCutoff (22000.0f);
    // Three octaves down puts channel 1 at 22000 / 8 = 2750 Hz while channel 0 sits at the top
    // limit, so one run covers both a high and a moderate cutoff at full resonance.
    core.setSpread (-3.0f);
    core.updateCutoff();

    juce::AudioBuffer<float> buffer (2, 256);
    juce::Random random (1);
    float peak = 0.0f;
    for (int b = 0; b < 400; ++b)
    {
        // The first 100 blocks carry noise of up to 8 times full scale; the 300 silent ones after
        // them leave the filter to ring on its own.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (ch, i, b < 100 ? 16.0f * (random.nextFloat() - 0.5f) : 0.0f);
        juce::dsp::AudioBlock<float> block (buffer);
        core.process (juce::dsp::ProcessContextReplacing<float> (block));
        peak = std::max (peak, buffer.getMagnitude (0, 256));
    }
    EXPECT_TRUE (std::isfinite (peak));
    EXPECT_LT (peak, 10.0f);

    // Without resonance the tail dies away to exact zeros.
    core.setResonance (0.0f);
    // Clearing the state removes the ringing left from the first part, so the tail measured next
    // comes only from the new input.
    core.reset();
    for (int b = 0; b < 200; ++b)
    {
        // One block of ones is followed by 199 silent blocks, a little over a second at 48 kHz,
        // for the tail to reach zero.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (ch, i, b == 0 ? 1.0f : 0.0f);
        juce::dsp::AudioBlock<float> block (buffer);
        core.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
    for (auto s : core.getState (1))
        EXPECT_EQ (s, 0.0f);
}
