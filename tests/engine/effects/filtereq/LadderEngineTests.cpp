#include "../FilterFxRig.h"

#include "engine/effects/filtereq/BiquadResponse.h"
#include "engine/dsp/HalfBandOversampler2x.h"
#include "engine/effects/filtereq/NqLadderEngine.h"
#include "support/AllocationCounter.h"

#include <cmath>
#include <complex>

using filterfx::Rig;

namespace
{
    constexpr int ladderType = 16;

    NqLadderEngine& ladderOf (Rig& rig)
    {
        return dynamic_cast<NqLadderEngine&> (*rig.engine);
    }

    // The cutoff knob position whose table value is hz (20 x 1100^x).
    float positionFor (double hz)
    {
        return (float) (std::log (hz / 20.0) / std::log (1100.0));
    }

    const auto silence = [] (int, long) { return 0.0f; };

    // The latency of the oversampler the engine runs in, fraction included.
    float exactLatency()
    {
        HalfBandOversampler2x oversampler;
        oversampler.prepare (2, 64);
        return oversampler.getLatencyInSamples();
    }
} // namespace

TEST (LadderEngine, ResponsesPassAndStopWhereTheirCornerSays)
{
    // The core runs on the 2x signal with the host rate's coefficients, so a
    // table value of 1 kHz puts the corner near 2 kHz.
    struct Case
    {
        int response;
        double passHz;
        double stopHz;
        double minimumRejectionDb;
    };
    const Case cases[] = {
        { 0, 200.0, 16000.0, 60.0 }, // 24 dB/oct low-pass: three octaves above its corner
        { 2, 16000.0, 200.0, 60.0 }, // high-pass: three octaves below
        { 1, 2000.0, 100.0, 35.0 },  // band-pass: 12 dB/oct on each side
        { 1, 2000.0, 30000.0 / 1.6, 25.0 },
    };

    for (const auto& c : cases)
    {
        Rig rig (ladderType);
        auto& r = rig.fx.ladderParams;
        r.mode = c.response;
        r.cutoff.value = positionFor (1000.0);
        const auto pass = rig.gainDb (c.passHz);
        const auto stop = rig.gainDb (c.stopHz);
        EXPECT_GT (pass - stop, c.minimumRejectionDb) << "response " << c.response << " at " << c.stopHz;
        EXPECT_GT (pass, -12.0) << "response " << c.response;
        EXPECT_LT (pass, 6.0) << "response " << c.response;
    }

    // The realised corner: a low-pass at 1 kHz in the table passes 1 kHz
    // nearly untouched and is well down an octave above the doubled corner.
    Rig rig (ladderType);
    rig.fx.ladderParams.cutoff.value = positionFor (1000.0);
    const auto reference = rig.gainDb (100.0);
    EXPECT_GT (rig.gainDb (1000.0) - reference, -4.0);
    EXPECT_LT (rig.gainDb (4000.0) - reference, -15.0);
}

TEST (LadderEngine, ReportsTwoWholeSamplesAndDelaysTheBypassCopyByTheExactLatency)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        Rig rig (ladderType, rate, 128);
        auto& engine = ladderOf (rig);
        EXPECT_EQ (engine.getLatencyInSamples(), 2) << rate;

        // The wet path's latency, fraction included: the oversampler's.
        const auto latency = (double) exactLatency();
        ASSERT_GT (latency, 2.0);
        ASSERT_LT (latency, 3.0);
        const auto fraction = latency - 2.0;

        // Powered off, once the gate has crossfaded and the filter's tail has
        // gone: the input read between its samples at the exact latency, as
        // a linearly interpolating delay line reads it.
        const auto input = [] (int ch, long n) { return 0.3f * std::sin (0.05f * (float) (n + 7 * ch)); };
        rig.fx.ladderParams.power = false;
        rig.runSeconds (0.2, input);
        const auto start = rig.position;
        const auto& out = rig.runBlock (input);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
            {
                const auto n = start + i - 2;
                const auto expected = (1.0 - fraction) * input (ch, n) + fraction * input (ch, n - 1);
                ASSERT_NEAR (out.getSample (ch, i), expected, 1.0e-6) << rate << " ch " << ch << " i " << i;
            }
    }
}

TEST (LadderEngine, PowerCrossfadeSumsAlignedSignals)
{
    // A 6 kHz tone (8 whole periods per block) through the wide-open filter
    // while the power goes off: a dry copy that was not delayed like the wet
    // path would cancel half the tone in the middle of the 8 ms crossfade.
    Rig rig (ladderType, 48000.0, 64);
    const auto tone = [] (int, long n)
    { return 0.25f * std::sin (juce::MathConstants<float>::twoPi * 6000.0f / 48000.0f * (float) n); };
    rig.runSeconds (0.2, tone);

    const auto rmsOfBlock = [&]
    {
        const auto& out = rig.runBlock (tone);
        return out.getRMSLevel (0, 0, out.getNumSamples());
    };
    const auto before = rmsOfBlock();
    rig.fx.ladderParams.power = false;
    auto lowest = before;
    for (int b = 0; b < 10; ++b)
        lowest = std::min (lowest, rmsOfBlock());
    const auto after = rmsOfBlock();

    // Powered off: the input through the interpolation, |1 - f + f e^-jw|.
    const auto f = (double) exactLatency() - 2.0;
    const auto w = juce::MathConstants<double>::twoPi * 6000.0 / 48000.0;
    const auto gain = std::abs (std::complex<double> (1.0 - f) + f * std::polar (1.0, -w));
    EXPECT_NEAR (after, 0.25 / std::sqrt (2.0) * gain, 1.0e-4) << "powered off: the input";
    EXPECT_GT (lowest, 0.8f * std::min (before, after)) << "no notch while crossfading";
}

TEST (LadderEngine, CutoffGlidesUpAfterAResetAtTheSmoothRate)
{
    // Half the remaining distance per this many host milliseconds, by "Smooth".
    struct Case
    {
        double rate;
        float smooth;
        double halfLifeMs;
        double toleranceMs;
    };
    const Case cases[] = {
        { 44100.0, 0.0f, 5.0, 0.4 },
        { 44100.0, 0.3f, 7.2, 0.5 },
        { 44100.0, 1.0f, 60.0, 3.0 },
        { 96000.0, 0.3f, 7.2, 0.5 }, // the same time at any rate below 192 kHz
    };

    for (const auto& c : cases)
    {
        const auto coefficient =
            NqLadderEngine::smoothingCoefficient (c.smooth, (float) (2.0 * c.rate)); // 2x below 192 kHz
        const auto chunks = std::log (0.5) / std::log (1.0 - (double) coefficient);
        const auto ms = chunks * 32.0 / c.rate * 1000.0; // a chunk is 64 upsampled, 32 host samples
        EXPECT_NEAR (ms, c.halfLifeMs, c.toleranceMs) << c.rate << " smooth " << c.smooth;
    }

    Rig rig (ladderType, 48000.0, 256);
    auto& engine = ladderOf (rig);
    rig.fx.ladderParams.cutoff.value = 0.5f;
    rig.runBlock (silence);
    // First block: the core already runs at the table's value of the glide,
    // not at a default left over from before.
    const auto first = engine.getSmoothedCutoff();
    EXPECT_GT (first, 0.0f);
    EXPECT_LT (first, 0.5f) << "still gliding up from the bottom";
    EXPECT_NEAR (engine.getCore().getCutoff(), 20.0f * std::pow (1100.0f, first), 0.5f);

    rig.runSeconds (0.5, silence);
    EXPECT_FLOAT_EQ (engine.getSmoothedCutoff(), 0.5f) << "arrives and stops gliding";
    EXPECT_NEAR (engine.getCore().getCutoff(), BiquadResponse::displayCutoffHz (0.5f), 0.5f);

    // At 192 kHz the processing rate is the host rate, while the signal is still doubled.
    Rig fast (ladderType, 192000.0, 256);
    EXPECT_EQ (ladderOf (fast).getProcessingRate(), 192000.0f);
    EXPECT_EQ (ladderOf (rig).getProcessingRate(), 96000.0f);
}

TEST (LadderEngine, DriveAndResonanceRampsReachTheirKnobs)
{
    Rig rig (ladderType, 48000.0, 64);
    auto& engine = ladderOf (rig);
    rig.fx.ladderParams.drive.value = 1.0f;
    rig.fx.ladderParams.resonance.value = 1.0f;

    // floor(48000 x 0.0002) = 9 blocks for the drive.
    for (int b = 1; b <= 9; ++b)
    {
        rig.runBlock (silence);
        if (b == 8)
            EXPECT_LT (engine.getDriveRampValue(), 5.0f);
    }
    EXPECT_NEAR (engine.getDriveRampValue(), 5.0f, 1.0e-4f);
    EXPECT_NEAR (engine.getCore().getDrive(), 4.999996f, 1.0e-4f);

    // The resonance (table 4 of the top position) reaches the core after its
    // 24 chunk steps; the core then glides its scaled value over 50 ms.
    rig.runSeconds (0.2, silence);
    EXPECT_NEAR (engine.getCore().getResonance(), 0.9999999f, 1.0e-5f);
    EXPECT_NEAR (engine.getCore().getScaledResonance(), 1.0f, 1.0e-4f);
}

TEST (LadderEngine, AResponseChangeClearsTheFilterState)
{
    Rig rig (ladderType);
    auto& engine = ladderOf (rig);
    rig.fx.ladderParams.resonance.value = 0.9f;
    rig.fx.ladderParams.cutoff.value = 0.2f; // about 160 Hz: a tail that lasts
    rig.runSeconds (0.1, [] (int, long n) { return n < 4800 ? 0.5f : 0.0f; });
    rig.runBlock (silence);
    ASSERT_NE (engine.getCore().getState (0)[4], 0.0f) << "a tail is ringing";
    rig.fx.ladderParams.mode = 2;
    rig.runBlock (silence);
    EXPECT_EQ (engine.getCore().getMode(), LadderFilterCore::highPass24);
    EXPECT_EQ (engine.getCore().getState (0)[4], 0.0f) << "cleared at the switch, then fed silence";
}

TEST (LadderEngine, BoundedAtTheTopOfEveryKnobAndSilentAfterwards)
{
    Rig rig (ladderType, 48000.0, 128);
    auto& r = rig.fx.ladderParams;
    r.resonance.value = 1.0f;
    r.drive.value = 1.0f;
    r.smooth = 0.0f;
    juce::Random random (3);
    float peak = 0.0f;
    for (const auto response : { 0, 1, 2 })
    {
        r.mode = response;
        for (int b = 0; b < 200; ++b)
        {
            // The cutoff swept from bottom to top and back, with +24 dBFS noise.
            r.cutoff.value = 0.5f + 0.5f * std::sin (0.05f * (float) b);
            const auto& out = rig.runBlock ([&] (int, long) { return 16.0f * (2.0f * random.nextFloat() - 1.0f); });
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < out.getNumSamples(); ++i)
                {
                    ASSERT_TRUE (std::isfinite (out.getSample (ch, i)));
                    peak = std::max (peak, std::abs (out.getSample (ch, i)));
                }
        }
    }
    EXPECT_LT (peak, 20.0f);

    // At the top of the resonance the loop sits at its oscillation threshold
    // and a tail rings on (for seconds near it at a low cutoff); a damped
    // tail ends in exact zeros.
    r.resonance.value = 0.5f;
    r.cutoff.value = 0.7f;
    rig.runSeconds (2.0, silence);
    const auto& out = rig.runBlock (silence);
    EXPECT_EQ (out.getSample (0, out.getNumSamples() - 1), 0.0f);
    EXPECT_EQ (out.getSample (1, out.getNumSamples() - 1), 0.0f);
}

// At full resonance the loop's gain rounds to 1 and a ring goes on with
// silence going in. Far under hearing it is ended in exact zeros once the
// input has been silent for the unit's reach; a ring the user hears plays on.
TEST (LadderEngine, AFullResonanceRingUnderHearingEndsInZerosAndAnAudibleOnePlaysOn)
{
    struct Case
    {
        float cutoff;
        float burst; // peak of the noise that starts the ring
        bool audible;
    };
    const Case cases[] = {
        { 0.1f, 1.0e-6f, false }, // a slow ring, about -140 dBFS: it would fall 0.5 dB a second
        { 0.1f, 0.3f, true },     // the same ring about -26 dBFS
        { 0.9f, 1.0e-3f, true },  // a self-oscillation, grown to -7 dBFS
    };

    for (const auto& c : cases)
    {
        for (const auto blockSize : { 16, 512 })
        {
            Rig rig (ladderType, 48000.0, blockSize);
            auto& r = rig.fx.ladderParams;
            r.resonance.value = 1.0f;
            r.cutoff.value = c.cutoff;
            r.smooth = 0.0f;
            juce::Random random (5);
            rig.runSeconds (0.2, [&] (int, long) { return c.burst * (2.0f * random.nextFloat() - 1.0f); });
            rig.runSeconds (1.0, silence);

            float peak = 0.0f;
            bool zeros = true;
            for (int b = 0; b < 48000 / blockSize; ++b)
            {
                const auto& out = rig.runBlock (silence);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < out.getNumSamples(); ++i)
                    {
                        peak = std::max (peak, std::abs (out.getSample (ch, i)));
                        zeros = zeros && out.getSample (ch, i) == 0.0f;
                    }
            }

            const auto context = "cutoff " + std::to_string (c.cutoff) + ", burst " + std::to_string (c.burst) +
                                 ", blocks of " + std::to_string (blockSize);
            if (c.audible)
                EXPECT_GT (peak, 1.0e-3f) << context << ": the ring plays on";
            else
                EXPECT_TRUE (zeros) << context << ": still " << juce::Decibels::gainToDecibels (peak) << " dBFS";
        }
    }
}

TEST (LadderEngine, RunsLongBlocksAndResetsWithoutAllocating)
{
    Rig rig (ladderType, 48000.0, 64);
    rig.fx.ladderParams.cutoff.value = 0.3f;
    rig.fx.ladderParams.power = false;
    juce::AudioBuffer<float> big (2, 300);
    for (int i = 0; i < 300; ++i)
        big.setSample (0, i, std::sin (0.1f * (float) i));
    big.copyFrom (1, 0, big, 0, 0, 300);

    nqtest::ScopedAllocationCounter counter;
    juce::dsp::AudioBlock<float> block (big);
    rig.engine->process (juce::dsp::ProcessContextReplacing<float> (block));
    rig.engine->reset();
    rig.engine->process (juce::dsp::ProcessContextReplacing<float> (block));
#if ! defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ (counter.getCount(), 0u);
#endif
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE (std::isfinite (big.getSample (0, i)));
}

TEST (LadderEngine, DisplayCoefficientsReachTheMessageSideOncePerChange)
{
    Rig rig (ladderType);
    auto& engine = ladderOf (rig);
    std::array<float, 6> raw{};

    rig.runBlock (silence);
    ASSERT_TRUE (NqLadderEngine::takeDisplayCoefficients (rig.fx.ladderParams, raw))
        << "the first block after a reset always publishes";
    rig.runBlock (silence);
    EXPECT_FALSE (NqLadderEngine::takeDisplayCoefficients (rig.fx.ladderParams, raw)) << "nothing moved";

    rig.fx.ladderParams.mode = 1;
    rig.fx.ladderParams.resonance.value = 1.0f;
    rig.fx.ladderParams.cutoff.value = 0.5f;
    rig.runBlock (silence);
    ASSERT_TRUE (NqLadderEngine::takeDisplayCoefficients (rig.fx.ladderParams, raw));

    // The band-pass peaks at Q = 0.707 + 7.293 x T4(top) = 8 at its centre.
    const auto hz = (double) BiquadResponse::displayCutoffHz (0.5f);
    const auto w = juce::MathConstants<double>::twoPi * hz / 44100.0;
    const std::complex<double> z = std::polar (1.0, w);
    const auto c = [&] (size_t i) { return (double) raw[i]; };
    const auto response = (c (0) + c (1) / z + c (2) / (z * z)) / (c (3) + c (4) / z + c (5) / (z * z));
    EXPECT_NEAR (std::abs (response), 8.0, 0.01);

    // Low- and high-pass are the biquad unit's own designs at 44.1 kHz.
    for (const auto response : { 0, 2 })
    {
        const NqLadderEngine::DisplayValues values{ response, 0.0f, 0.0f, 0.25f };
        std::array<float, 6> expected{};
        BiquadResponse::design (response, 44100.0, BiquadResponse::displayCutoffHz (0.25f), 0.707f, 1.0f, expected);
        const auto got = NqLadderEngine::computeDisplayCoefficients (values);
        for (size_t i = 0; i < 6; ++i)
            EXPECT_NEAR (got[i], expected[i], 1.0e-5f) << response << " " << i;
    }
    const auto none = NqLadderEngine::computeDisplayCoefficients ({ 3, 0.0f, 0.5f, 0.5f });
    for (const auto v : none)
        EXPECT_EQ (v, 0.0f);
}
