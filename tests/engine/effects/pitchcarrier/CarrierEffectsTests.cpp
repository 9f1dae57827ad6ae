#include "engine/effects/pitchcarrier/NqFreqShifterEngine.h"
#include "engine/effects/drives/NqPulseModEngine.h"
#include "engine/effects/pitchcarrier/NqRingModEngine.h"
#include "engine/effects/common/EngineMath.h"

#include "../FilterFxRig.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <vector>

namespace
{
    enum CarrierType
    {
        pulseModType = 24,
        freqShifterType = 26,
        ringModType = 42
    };

    constexpr double rate = 48000.0;

    float sineAt (double hz, long i, double amplitude = 1.0)
    {
        return (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * hz * (double) i / rate));
    }

    // Runs the rig on input for settle seconds, then records one second of
    // each channel (1 Hz apart bins, so partials at whole hertz do not leak).
    std::vector<std::vector<double>> record (filterfx::Rig& rig, const std::function<float (int, long)>& input,
                                             double settle = 0.5, double seconds = 1.0)
    {
        rig.runSeconds (settle, input);
        std::vector<std::vector<double>> out (2);
        while (out[0].size() < (size_t) (seconds * rate))
        {
            const auto& block = rig.runBlock (input);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    out[(size_t) ch].push_back (block.getSample (ch, i));
        }
        for (auto& channel : out)
            channel.resize ((size_t) (seconds * rate));
        return out;
    }

    // Amplitude of the partial at hz (a single DFT bin). The phasor turns by
    // one complex product per sample instead of a sine and a cosine: a sweep
    // over thousands of bins then takes milliseconds, not seconds (minutes
    // under an emulator), and the rounding it gathers over a second of samples
    // stays near 1e-11.
    double amplitudeAt (const std::vector<double>& x, double hz)
    {
        std::complex<double> sum, phasor (1.0, 0.0);
        const auto step = std::polar (1.0, -juce::MathConstants<double>::twoPi * hz / rate);
        for (size_t i = 0; i < x.size(); ++i)
        {
            sum += x[i] * phasor;
            phasor *= step;
        }
        return 2.0 * std::abs (sum) / (double) x.size();
    }

    // The knob value that gives a ring modulator carrier of hz.
    float ringKnobFor (double hz)
    {
        return (float) (std::log (1.0 + (hz - 1.0) / 10000.0 * 7499.0) / std::log (7500.0));
    }
} // namespace

//==============================================================================
TEST (NqRingMod, KnobMappings)
{
    EXPECT_NEAR (NqRingMod::frequencyForKnob (0.0f), 1.0f, 1.0e-5f);
    EXPECT_NEAR (NqRingMod::frequencyForKnob (0.3f), 19.054f, 0.01f);
    EXPECT_NEAR (NqRingMod::frequencyForKnob (1.0f), 10001.0f, 0.1f);
    EXPECT_NEAR (NqRingMod::frequencyForKnob (ringKnobFor (100.0)), 100.0f, 1.0e-3f);

    const std::pair<float, float> offsets[] = {
        { 0.0f, -500.0f }, { 0.25f, -(std::sqrt (150.0f) - 1.0f) / 149.0f * 500.0f },
        { 0.496f, 0.0f },  { 0.5f, 0.0f },
        { 0.504f, 0.0f },  { 1.0f, 500.0f }
    };
    for (const auto& [knob, hz] : offsets)
        EXPECT_NEAR (NqRingMod::offsetForKnob (knob), hz, 1.0e-3f) << knob;
    EXPECT_GT (NqRingMod::offsetForKnob (0.506f), 0.0f);
}

TEST (NqRingModEngine, ThousandHertzByHundredGivesBothSidebandsAtTheirLevels)
{
    filterfx::Rig rig (ringModType);
    rig.fx.ringModParams.freq.value = ringKnobFor (100.0);
    rig.fx.ringModParams.mix.value = 1.0f;

    const auto out = record (rig, [] (int, long i) { return sineAt (1000.0, i); });
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto& x = out[(size_t) ch];
        EXPECT_NEAR (amplitudeAt (x, 900.0), 0.4 * std::sqrt (0.5), 0.01) << ch;
        EXPECT_NEAR (amplitudeAt (x, 1100.0), 0.8 * std::sqrt (0.5), 0.01) << ch;
        EXPECT_LT (amplitudeAt (x, 1000.0), 1.0e-3) << "the input itself is suppressed, channel " << ch;
    }

    // Offset 0.5: both channels share one carrier phase.
    for (size_t i = 0; i < out[0].size(); ++i)
        ASSERT_EQ (out[0][i], out[1][i]) << i;
}

TEST (NqRingModEngine, RightCarrierIsOffsetAndNeverBelowOneHertz)
{
    filterfx::Rig rig (ringModType);
    rig.fx.ringModParams.freq.value = ringKnobFor (100.0);
    rig.fx.ringModParams.lrOffset.value = 1.0f; // +500 Hz
    rig.fx.ringModParams.mix.value = 1.0f;

    const auto out = record (rig, [] (int, long i) { return sineAt (1000.0, i); });
    EXPECT_NEAR (amplitudeAt (out[0], 1100.0), 0.8 * std::sqrt (0.5), 0.01);
    EXPECT_NEAR (amplitudeAt (out[1], 1600.0), 0.8 * std::sqrt (0.5), 0.01);
    EXPECT_NEAR (amplitudeAt (out[1], 400.0), 0.4 * std::sqrt (0.5), 0.01);
    EXPECT_LT (amplitudeAt (out[1], 1100.0), 0.01);

    // The lowest carrier with the largest negative offset stops at 1 Hz.
    rig.fx.ringModParams.freq.value = 0.0f;
    rig.fx.ringModParams.lrOffset.value = 0.0f;
    rig.runSeconds (0.2, [] (int, long) { return 0.0f; });
    const auto& unit = static_cast<NqRingModEngine&> (*rig.engine).getUnit();
    EXPECT_NEAR (unit.getCurrentOffset(), -500.0f, 0.1f); // the knob stops at 0.00001
    EXPECT_FLOAT_EQ (unit.getModulator().getRightCarrier().getFrequency(), 1.0f);
}

TEST (NqRingModEngine, StoredSettingsApplyFromTheFirstBlock)
{
    // The offset and frequency glides start where the stored knobs are, so
    // the right carrier never runs detuned before it locks to the left one.
    filterfx::Rig rig (ringModType);
    rig.fx.ringModParams.freq.value = 0.7f;
    rig.runBlock ([] (int, long i) { return sineAt (440.0, i); });

    const auto& unit = static_cast<NqRingModEngine&> (*rig.engine).getUnit();
    EXPECT_FLOAT_EQ (unit.getCurrentFrequency(), NqRingMod::frequencyForKnob (0.7f));
    EXPECT_EQ (unit.getCurrentOffset(), 0.0f);
}

TEST (NqRingModEngine, PowerOffFadesToTheDryInputEvenAtFullMix)
{
    filterfx::Rig rig (ringModType);
    rig.fx.ringModParams.mix.value = 1.0f;
    const auto input = [] (int ch, long i) { return sineAt (ch == 0 ? 700.0 : 1300.0, i, 0.5); };
    rig.runSeconds (0.2, input);

    rig.fx.ringModParams.power = false;
    // The gate's 8 ms crossfade: after it the unit hears silence and its
    // all-pass tail, at a mix that glides to dry, is all that is left.
    rig.runSeconds (0.3, input);
    const auto start = rig.position;
    const auto& out = rig.runBlock (input);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < rig.blockSize; ++i)
            ASSERT_NEAR (out.getSample (ch, i), input (ch, start + i), 1.0e-6f) << ch << " " << i;
}

//==============================================================================
TEST (NqFreqShifter, KnobMappings)
{
    struct Case
    {
        float knob;
        float coarse;
        float fine;
    };
    const Case cases[] = {
        { 0.5f, 0.0f, 0.0f },
        { 0.75f, expCurve20 (0.5f) * 1000.1f + 1.0f, 50.0f },
        { 0.25f, -(expCurve20 (0.5f) * 1000.1f + 1.0f), -50.0f },
        { 1.0f, 0.99896f * 1000.1f + 1.0f, 100.0f },
        { 0.5001f, 1.0f, 0.0f }, // the smallest coarse shift is 1 Hz; fine counts whole hertz
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (NqFreqShifter::coarseShiftForKnob (c.knob), c.coarse, 0.05f) << c.knob;
        EXPECT_EQ (NqFreqShifter::fineShiftForKnob (c.knob), c.fine) << c.knob;
    }
}

TEST (NqFreqShifterEngine, ShiftsTwoKilohertzByTheCoarseAndFineSettings)
{
    const auto top = NqFreqShifter::coarseShiftForKnob (0.999999f); // about +1000 Hz

    struct Case
    {
        float coarse, fine, sideband;
        double expectedHz;
    };
    const Case cases[] = {
        { 1.0f, 0.5f, 1.0f, 2000.0 - top }, // lower sideband
        { 1.0f, 0.5f, 0.0f, 2000.0 + top }, // upper sideband
        { 0.0f, 0.5f, 1.0f, 2000.0 + top }, // a negative shift turns the lower sideband up
        { 0.5f, 1.0f, 1.0f, 2000.0 - 99.0 }, { 0.5f, 0.0f, 0.0f, 2000.0 - 99.0 },
    };

    for (const auto& c : cases)
    {
        filterfx::Rig rig (freqShifterType);
        auto& params = rig.fx.freqShifterParams;
        params.freq.value = c.coarse;
        params.fine.value = c.fine;
        params.sideband.value = c.sideband;
        params.lrOffset.value = 0.5f; // right channel shifted like the left

        const auto out = record (rig, [] (int, long i) { return sineAt (2000.0, i); });
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_NEAR (amplitudeAt (out[(size_t) ch], c.expectedHz), 0.45, 0.01)
                << c.coarse << " " << c.fine << " " << c.sideband << ", channel " << ch;
            EXPECT_LT (amplitudeAt (out[(size_t) ch], 2000.0), 0.005);
            EXPECT_LT (amplitudeAt (out[(size_t) ch], 4000.0 - c.expectedHz), 0.01) << "the other sideband";
        }
    }
}

TEST (NqFreqShifterEngine, SpreadScalesTheRightShift)
{
    const auto top = NqFreqShifter::coarseShiftForKnob (0.999999f);
    const std::pair<float, double> cases[] = { { 0.0f, 0.7 }, { 0.5f, 1.0 }, { 1.0f, 1.3 } };

    for (const auto& [spread, factor] : cases)
    {
        filterfx::Rig rig (freqShifterType);
        rig.fx.freqShifterParams.freq.value = 1.0f;
        rig.fx.freqShifterParams.lrOffset.value = spread;

        const auto out = record (rig, [] (int, long i) { return sineAt (2000.0, i); });
        EXPECT_NEAR (amplitudeAt (out[0], 2000.0 - top), 0.45, 0.01) << spread;
        EXPECT_NEAR (
            amplitudeAt (out[1], 2000.0 - NqFreqShifter::spreadFactor (std::clamp (spread, 0.00001f, 0.999999f)) * top),
            0.45, 0.01)
            << spread;
        EXPECT_NEAR (NqFreqShifter::spreadFactor (spread), factor, 1.0e-6) << spread;
    }
}

TEST (NqFreqShifterEngine, NoShiftLeavesPathBAtTheSidebandBalance)
{
    // With no shift the carriers stand at phase 0 (sin 0, cos 1): the output
    // is 0.45 (sqrt p - sqrt (1 - p)) times path B, an all-pass copy.
    const std::pair<float, double> cases[] = { { 1.0f, 0.45 }, { 0.0f, 0.45 }, { 0.5f, 0.0 } };
    for (const auto& [sideband, expected] : cases)
    {
        filterfx::Rig rig (freqShifterType);
        rig.fx.freqShifterParams.sideband.value = sideband;
        const auto out = record (rig, [] (int, long i) { return sineAt (1000.0, i); });
        EXPECT_NEAR (amplitudeAt (out[0], 1000.0), expected, 2.0e-3) << sideband;
    }
}

//==============================================================================
TEST (CarrierEffects, SilenceEndsInExactSilenceAndExtremesStayBounded)
{
    juce::ScopedNoDenormals noDenormals;

    const std::function<float (int, long)> extremes[] = {
        [] (int ch, long i) { return 16.0f * (float) std::sin (0.37 * (double) i + ch); }, // +24 dBFS
        [] (int, long) { return 16.0f; },                                                  // DC
        [] (int, long i) { return (i % 2 == 0) ? 8.0f : -8.0f; }                           // Nyquist
    };

    for (const auto type : { ringModType, freqShifterType })
        for (const auto& input : extremes)
        {
            filterfx::Rig rig (type);
            // Every knob at its top, every slot fully modulated would only
            // clamp to the same range.
            for (auto* slot : { &rig.fx.ringModParams.freq, &rig.fx.ringModParams.lrOffset, &rig.fx.ringModParams.mix,
                                &rig.fx.freqShifterParams.freq, &rig.fx.freqShifterParams.fine,
                                &rig.fx.freqShifterParams.lrOffset, &rig.fx.freqShifterParams.mix })
                slot->value = 1.0f;

            float peak = 0.0f;
            for (int b = 0; b < 100; ++b)
            {
                const auto& out = rig.runBlock (input);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < rig.blockSize; ++i)
                    {
                        ASSERT_TRUE (std::isfinite (out.getSample (ch, i))) << type;
                        peak = std::max (peak, std::abs (out.getSample (ch, i)));
                    }
            }
            // The all-pass paths can add up to twice the input at most.
            EXPECT_LT (peak, 16.0f * 2.0f) << type;

            rig.runSeconds (3.0, [] (int, long) { return 0.0f; });
            EXPECT_EQ (rig.runBlock ([] (int, long) { return 0.0f; }).getMagnitude (0, rig.blockSize), 0.0f) << type;
        }
}

TEST (CarrierEffects, NoAllocationWhileProcessingOrSwitching)
{
    for (const auto type : { ringModType, freqShifterType, pulseModType })
    {
        filterfx::Rig rig (type);
        rig.runBlock ([] (int, long i) { return sineAt (440.0, i); }, rig.blockSize * 3); // sizes the rig's buffer

        nqtest::ScopedAllocationCounter counter;
        for (int round = 0; round < 4; ++round)
        {
            rig.fx.ringModParams.power = round != 2;
            rig.fx.freqShifterParams.power = round != 2;
            rig.fx.pulseModParams.power = round != 2;
            rig.fx.ringModParams.lrOffset.value = 0.25f * (float) round;
            rig.fx.freqShifterParams.lrOffset.value = 0.25f * (float) round;
            rig.fx.pulseModParams.mode = round;
            rig.runSeconds (0.1, [] (int, long i) { return sineAt (440.0, i); });
            rig.runBlock ([] (int, long i) { return sineAt (440.0, i); }, rig.blockSize * 3); // longer than prepared
        }
#if ! defined(__SANITIZE_ADDRESS__)
        EXPECT_EQ (counter.getCount(), 0u) << type;
#endif
    }
}

//==============================================================================
TEST (NqPulseModEngine, TrainRepeatsAtTwiceTheNominalRateAtDefaults)
{
    // Defaults PW 0.5 and Train 0.5: steps of 3.12 ms and a hold of 3.12 ms,
    // nominally 45.8 Hz; the phase steps at the upsampled rate, so the
    // staircase repeats at about 91.5 Hz of real time.
    const auto expected = NqPulseMod::cycleRateHz (0.5f, 0.5f);
    EXPECT_NEAR (expected, 2.0 * 1000.0 / (7.0 * 3.1220), 0.05);

    filterfx::Rig rig (pulseModType);
    const auto out = record (
        rig, [] (int, long i) { return sineAt (5000.0, i, 0.05); }, 0.1, 1.0);

    // The envelope (the squared output) has its fundamental at the train rate.
    std::vector<double> envelope (out[0].size());
    for (size_t i = 0; i < envelope.size(); ++i)
        envelope[i] = out[0][i] * out[0][i];

    double bestHz = 0.0, best = 0.0;
    for (double hz = 30.0; hz < 150.0; hz += 0.05)
        if (const auto a = amplitudeAt (envelope, hz); a > best)
        {
            best = a;
            bestHz = hz;
        }
    EXPECT_NEAR (bestHz, expected, 0.3);
}

TEST (NqPulseModEngine, StaircaseLevelsRiseByAFactorOfFourPointOne)
{
    filterfx::Rig rig (pulseModType);
    rig.fx.pulseModParams.amp.value = 0.8f;
    constexpr double inputAmplitude = 0.01; // below the clip at every level
    const auto input = [] (int, long i) { return sineAt (6000.0, i, inputAmplitude); };

    std::vector<double> out;
    while (out.size() < 9600)
    {
        const auto& block = rig.runBlock (input);
        for (int i = 0; i < block.getNumSamples(); ++i)
            out.push_back (block.getSample (0, i));
    }

    // The step each host sample lies in, from the staircase phase after a
    // reset (two upsampled steps per host sample, the oversampler's latency).
    const auto latency = rig.engine->getLatencyInSamples();
    const auto l = NqPulseMod::periodMs (0.5f), o = NqPulseMod::periodMs (0.5f);
    const auto step = 1000.0 / (6.0 * l + o) / rate;
    const auto span = o / l + 6.0;

    std::array<double, NqPulseMod::numLevels> sum{}, count{};
    for (size_t n = 960; n < out.size(); ++n) // after the output gain's first ramp
    {
        const auto position = std::fmod ((2.0 * (double) ((long) n - latency) + 1.5) * step, 1.0) * span;
        const auto k = std::min ((int) std::floor (position + 0.5), NqPulseMod::numLevels - 1);
        const auto distance = std::abs (position + 0.5 - std::round (position + 0.5));
        if (distance * 2.0 / span / step < 10.0 || (k == 0 && position > span - 1.0))
            continue; // within ten samples of a step change
        sum[(size_t) k] += out[n] * out[n];
        count[(size_t) k] += 1.0;
    }

    // The two lowest levels (-62 and -50 dB) follow the drop from the top one
    // and are buried in the downsampling filter's ringing; the others show
    // the staircase itself.
    for (int k = 2; k < NqPulseMod::numLevels; ++k)
    {
        ASSERT_GT (count[(size_t) k], 100.0) << k;
        const auto gain = std::sqrt (2.0 * sum[(size_t) k] / count[(size_t) k]) / inputAmplitude;
        EXPECT_NEAR (gain / (0.8 * 0.001 * std::pow (4.1, k)), 1.0, 0.05) << "level " << k;
    }
}

TEST (NqPulseModEngine, StoredCutoffsApplyFromTheFirstBlock)
{
    // Knobs at the ramps' resting values never move a ramp; the first block
    // applies them anyway instead of leaving the filters at 1000 Hz.
    filterfx::Rig rig (pulseModType);
    rig.fx.pulseModParams.highPass = 0.1f;
    rig.fx.pulseModParams.lowPass = 0.99f;
    rig.runBlock ([] (int, long i) { return sineAt (440.0, i); });

    const auto& filters = static_cast<NqPulseModEngine&> (*rig.engine).getFilters();
    EXPECT_FLOAT_EQ (filters.getHighPassCutoff(), DriveFilterPair::highPassHz (0.1f));
    EXPECT_TRUE (filters.isLowPassOn());
    EXPECT_FLOAT_EQ (filters.getLowPassCutoff(), DriveFilterPair::lowPassHz (0.99f, filters.getLowPassTop()));
}

TEST (NqPulseModEngine, RectifierModesShapeTheSpectrum)
{
    // The staircase adds lines every 91.5 Hz around each partial of the
    // rectified input; a 300 Hz sine keeps its 300 Hz line unless fully
    // rectified, and gains one at 600 Hz only when rectified. A mode out of
    // range reads as the nearest one.
    struct Case
    {
        int mode;
        bool at300, at600;
    };
    const Case cases[] = {
        { 0, true, false }, { 1, true, true }, { 2, false, true }, { 9, false, true }, { -3, true, false }
    };

    for (const auto& c : cases)
    {
        filterfx::Rig rig (pulseModType);
        rig.fx.pulseModParams.mode = c.mode;
        rig.fx.pulseModParams.amp.value = 0.1f; // no level reaches the clip
        const auto out = record (rig, [] (int, long i) { return sineAt (300.0, i, 0.2); });
        const auto reference = 1.0e-3;
        EXPECT_EQ (amplitudeAt (out[0], 300.0) > reference, c.at300) << c.mode << ": " << amplitudeAt (out[0], 300.0);
        EXPECT_EQ (amplitudeAt (out[0], 600.0) > reference, c.at600) << c.mode << ": " << amplitudeAt (out[0], 600.0);
    }
}
