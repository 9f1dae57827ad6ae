// The plate reverb's building blocks: all-passes, diffuser, tank.
#include "engine/effects/reverbs/DattoroDiffuser.h"
#include "engine/effects/reverbs/DattoroTank.h"
#include "engine/effects/reverbs/PlateReverbCore.h"
#include "engine/effects/common/EngineMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    juce::dsp::ProcessSpec monoSpec (double rate, int block = 512) { return { rate, (juce::uint32) block, 1 }; }
    juce::dsp::ProcessSpec stereoSpec (double rate, int block = 512) { return { rate, (juce::uint32) block, 2 }; }

    // Runs the tank over numSamples samples of the two inputs (absent
    // samples are 0), block by block, and returns both outputs.
    std::vector<std::vector<float>> runTank (DattoroTank& tank, const std::vector<float>& left,
                                             const std::vector<float>& right, int numSamples, int block = 512)
    {
        std::vector<std::vector<float>> out (2, std::vector<float> ((size_t) numSamples, 0.0f));
        for (size_t i = 0; i < left.size() && i < (size_t) numSamples; ++i)
            out[0][i] = left[i];
        for (size_t i = 0; i < right.size() && i < (size_t) numSamples; ++i)
            out[1][i] = right[i];
        for (int start = 0; start < numSamples; start += block)
        {
            const auto n = std::min (block, numSamples - start);
            tank.process (out[0].data() + start, out[1].data() + start, out[0].data() + start,
                          out[1].data() + start, n);
        }
        return out;
    }

    double energy (const std::vector<float>& x, size_t from, size_t to)
    {
        double sum = 0.0;
        for (auto i = from; i < to && i < x.size(); ++i)
            sum += (double) x[i] * x[i];
        return sum;
    }
} // namespace

// The diffuser's lengths are sample counts that pass through seconds in
// single precision, which costs all-pass B one sample at the 48 kHz family.
TEST (PlateReverbCore, DiffuserAllpassLengthsAtTheHostRates)
{
    struct Case
    {
        double rate;
        int d, c, b, a;
    };

    for (const auto& k : { Case{ 44100.0, 139, 107, 379, 277 }, Case{ 88200.0, 139, 107, 379, 277 },
                           Case{ 176400.0, 139, 107, 379, 277 }, Case{ 48000.0, 139, 107, 378, 277 },
                           Case{ 96000.0, 139, 107, 378, 277 }, Case{ 192000.0, 139, 107, 378, 277 } })
    {
        DattoroDiffuser diffuser;
        diffuser.prepare (monoSpec (k.rate));
        EXPECT_EQ (diffuser.getAllpass (0).getDelaySamples(), k.d) << k.rate;
        EXPECT_EQ (diffuser.getAllpass (1).getDelaySamples(), k.c) << k.rate;
        EXPECT_EQ (diffuser.getAllpass (2).getDelaySamples(), k.b) << k.rate;
        EXPECT_EQ (diffuser.getAllpass (3).getDelaySamples(), k.a) << k.rate;
    }
}

// (g + z^-D) / (1 + g z^-D): g at once, 1 - g^2 after D samples, then each
// echo -g times the one before, and all the energy of the impulse.
TEST (PlateReverbCore, AllpassImpulseResponse)
{
    APF_For_Reverb allpass;
    allpass.setLength (10, 1000.0f);
    allpass.setGain (0.5f);
    allpass.prepare (monoSpec (1000.0));
    ASSERT_EQ (allpass.getDelaySamples(), 10);

    std::vector<float> y (400, 0.0f);
    for (size_t i = 0; i < y.size(); ++i)
        y[i] = allpass.processSample (i == 0 ? 1.0f : 0.0f);

    EXPECT_FLOAT_EQ (y[0], 0.5f);
    EXPECT_FLOAT_EQ (y[10], 0.75f);
    EXPECT_FLOAT_EQ (y[20], -0.375f);
    EXPECT_FLOAT_EQ (y[5], 0.0f);
    EXPECT_NEAR (energy (y, 0, y.size()), 1.0, 1.0e-6);
}

// The swept all-pass answers an impulse at once with -g and keeps its delay
// between D - 16 and D samples, reaching both ends over a 0.1 Hz cycle.
TEST (PlateReverbCore, ModulatedAllpassSweepsItsDelayByUpToSixteenSamples)
{
    constexpr double rate = 48000.0;
    ModulatedAPF_For_Reverb allpass;
    allpass.setLength (683, (float) rate);
    allpass.setGain (0.7f);
    allpass.prepare (monoSpec (rate));

    EXPECT_FLOAT_EQ (allpass.processSample (1.0f), -0.7f);

    const auto length = (float) allpass.getRingLength();
    auto lowest = 1.0e9f, highest = 0.0f;
    for (int i = 0; i < (int) (11.0 * rate); ++i)
    {
        allpass.processSample (0.0f);
        lowest = std::min (lowest, allpass.getCurrentDelay());
        highest = std::max (highest, allpass.getCurrentDelay());
    }

    EXPECT_NEAR (lowest, length - 16.0f, 0.05f);
    EXPECT_NEAR (highest, length, 0.05f);
}

// The first path from one input to the other side's output is the input
// all-pass (-0.7 at once) and a 263- or 353-sample tap: -0.42 of the impulse,
// nothing earlier.
TEST (PlateReverbCore, ImpulseCrossesTheTankAtTheFirstTap)
{
    struct Case
    {
        int inputSide;
        size_t firstSample;
    };

    for (const auto& k : { Case{ 1, 263 }, Case{ 0, 353 } })
    {
        DattoroTank tank;
        tank.prepare (stereoSpec (48000.0));
        std::vector<float> impulse{ 1.0f };
        const auto out = k.inputSide == 1 ? runTank (tank, {}, impulse, 2000) : runTank (tank, impulse, {}, 2000);
        const auto& other = out[(size_t) (1 - k.inputSide)];

        for (size_t i = 0; i < k.firstSample; ++i)
            ASSERT_EQ (other[i], 0.0f) << "side " << k.inputSide << ", sample " << i;
        EXPECT_NEAR (other[k.firstSample], -0.42f, 1.0e-6f) << k.inputSide;
    }
}

// Decay knob to the loop gain 0.11 + 0.8895 x^0.4: a short tail at 0, an
// almost endless one at 1, and the tail's loss per second follows it.
TEST (PlateReverbCore, TankGainsAtDecayZeroAndOne)
{
    constexpr double rate = 48000.0;
    struct Case
    {
        float knob;
        float gain;
    };

    for (const auto& k : { Case{ 0.0f, 0.11f }, Case{ 0.5f, 0.784115f }, Case{ 1.0f, 0.9995f } })
    {
        DattoroTank tank;
        tank.prepare (stereoSpec (rate));
        tank.setDecay (k.knob);
        EXPECT_NEAR (tank.getDecayTarget(), k.gain, 1.0e-5f) << k.knob;
    }

    // Tail energy of the second second against the first, damping wide open.
    const auto secondOverFirst = [] (float knob)
    {
        DattoroTank tank;
        tank.prepare (stereoSpec (rate));
        tank.setDecay (knob);
        tank.setDamping (0.0f);
        runTank (tank, {}, {}, 48000); // the ramps arrive
        std::vector<float> burst (2400);
        juce::Random random (3);
        for (auto& x : burst)
            x = random.nextFloat() - 0.5f;
        const auto out = runTank (tank, burst, burst, (int) (3 * rate));
        return energy (out[0], 48000, 96000) / energy (out[0], 2400, 48000);
    };

    EXPECT_LT (secondOverFirst (0.0f), 1.0e-5);
    EXPECT_GT (secondOverFirst (1.0f), 0.2);
}

// Damping knob to cutoff: 2 kHz at 1, about 14 kHz at 0; the ramp's value is
// applied in the first block even when it never moved, so a second prepare
// does not fall back to the initial 6.5 kHz.
TEST (PlateReverbCore, DampingCutoffFollowsTheKnobAfterEveryPrepare)
{
    DattoroTank tank;
    for (const auto rate : { 48000.0, 44100.0 })
    {
        tank.prepare (stereoSpec (rate));
        tank.setDamping (1.0f);
        runTank (tank, {}, {}, 512 * 40);
        EXPECT_NEAR (tank.getDampingCutoff(), 2000.0f, 0.5f) << rate;
    }

    tank.prepare (stereoSpec (48000.0));
    runTank (tank, {}, {}, 512);
    EXPECT_NEAR (tank.getDampingCutoff(), 2000.0f, 0.5f);

    tank.setDamping (0.0f);
    runTank (tank, {}, {}, 512 * 40);
    EXPECT_NEAR (tank.getDampingCutoff(), 2000.0f + 12000.0f * (padeExp (std::log (8.0f)) - 1.0f) / 7.0f, 1.0f);
}

// Pre-delay knob to expCurve20(x) x 0.5 s: the first diffused sample of an
// impulse comes floor(delay) samples late.
TEST (PlateReverbCore, PreDelayHoldsBackTheDiffusedImpulse)
{
    constexpr double rate = 48000.0;
    for (const auto knob : { 0.5f, 0.999999f })
    {
        DattoroDiffuser diffuser;
        diffuser.prepare (monoSpec (rate));
        diffuser.setPreDelay (knob);
        diffuser.reset(); // jumps to the new pre-delay

        const auto delay = expCurve20 (knob) * 0.5f * (float) rate;
        EXPECT_NEAR (diffuser.getPreDelaySamples(), delay, 0.01f) << knob;

        std::vector<float> x ((size_t) delay + 100, 0.0f);
        x[0] = 1.0f;
        diffuser.processMono (x.data(), (int) x.size());
        const auto first = (size_t) std::distance (x.begin(),
                                                   std::find_if (x.begin(), x.end(), [] (float v) { return v != 0.0f; }));
        EXPECT_EQ (first, (size_t) delay) << knob;
    }
}

// At host rates where 12 kHz (tone) or the brightest damping reach the
// Nyquist frequency, the one-poles are held below it and stay stable.
TEST (PlateReverbCore, ToneAndDampingStayStableAtLowHostRates)
{
    for (const auto rate : { 8000.0, 16000.0, 22050.0, 24000.0 })
    {
        PlateReverbCore core;
        core.prepare (stereoSpec (rate, 256));
        core.setHighPassCutoff (20.0f);
        core.setLowPassCutoff (20000.0f);
        core.tank.setDamping (0.0f);
        core.tank.setDecay (0.5f);

        juce::AudioBuffer<float> buffer (2, 256);
        juce::Random random (5);
        float peak = 0.0f;
        bool finite = true;
        for (int b = 0; b < (int) (3.0 * rate / 256); ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, b < 40 ? random.nextFloat() * 2.0f - 1.0f : 0.0f);
            juce::dsp::AudioBlock<float> block (buffer);
            core.process (juce::dsp::ProcessContextReplacing<float> (block));
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                {
                    finite = finite && std::isfinite (buffer.getSample (ch, i));
                    peak = std::max (peak, std::abs (buffer.getSample (ch, i)));
                }
        }

        EXPECT_TRUE (finite) << rate;
        EXPECT_LT (peak, 10.0f) << rate;
    }
}

// Silence after a burst: the tank and diffuser settle to exactly 0.
TEST (PlateReverbCore, TailDecaysToExactZero)
{
    juce::ScopedNoDenormals noDenormals;
    PlateReverbCore core;
    core.prepare (stereoSpec (48000.0, 512));
    core.tank.setDecay (0.0f);

    juce::AudioBuffer<float> buffer (2, 512);
    const auto run = [&] (bool impulse)
    {
        buffer.clear();
        buffer.setSample (0, 0, impulse ? 1.0f : 0.0f);
        juce::dsp::AudioBlock<float> block (buffer);
        core.process (juce::dsp::ProcessContextReplacing<float> (block));
        return buffer.getMagnitude (0, 512) == 0.0f;
    };

    // Sparse late echoes can leave a block at 0 before the tail is gone, so
    // silence counts once it has lasted a second (longer than a tank loop).
    run (true);
    int silentBlocks = 0;
    for (int b = 0; b < 4000 && silentBlocks < 94; ++b)
        silentBlocks = run (false) ? silentBlocks + 1 : 0;

    ASSERT_EQ (silentBlocks, 94);
    EXPECT_EQ (core.tank.getFeedback (0), 0.0f);
    EXPECT_EQ (core.tank.getFeedback (1), 0.0f);
}
