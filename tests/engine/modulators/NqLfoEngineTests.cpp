#include "engine/CurveTables.h"
#include "shared/ModSourceId.h"
#include "tests/engine/modulators/ModulatorEngineRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using nqtest::ModulatorEngineRig;

namespace
{
    constexpr double rate = 48000.0;
    constexpr float fullLevel = 0.9999999f;

    // Output of LFO 1 over numSamples, in blocks of 512.
    std::vector<float> render (ModulatorEngineRig& rig, int numSamples)
    {
        std::vector<float> out;
        for (int done = 0; done < numSamples; done += 512)
        {
            const auto n = std::min (512, numSamples - done);
            rig.process (n);
            for (int i = 0; i < n; ++i)
                out.push_back (rig.sample (0, i));
        }
        return out;
    }

    // Samples per cycle of a rising ramp, from its first to its last wrap.
    double measuredPeriod (const std::vector<float>& ramp)
    {
        std::vector<size_t> wraps;
        for (size_t i = 1; i < ramp.size(); ++i)
            if (ramp[i] < ramp[i - 1] - 0.5f)
                wraps.push_back (i);

        if (wraps.size() < 2)
            return 0.0;
        return double (wraps.back() - wraps.front()) / double (wraps.size() - 1);
    }

    // Level faded in, phase back at 0, increment at its target: the next
    // block starts exactly one increment (plus the phase knob) into the cycle.
    void settle (ModulatorEngineRig& rig)
    {
        rig.process (512);
        rig.engine->reset();
    }
} // namespace

TEST (NqLfoEngine, CycleLengthFollowsTheFreeRateOrTheTempoDivision)
{
    struct Case
    {
        bool sync;
        float knobOrDivision;
        int kind;
        float tempo;
        double expectedHz;
    };

    const Case cases[] = {
        { false, 0.5f, 0, 120.0f, CurveTableSet::generator (0, 0.5f) },
        { false, 0.9f, 0, 120.0f, CurveTableSet::generator (0, 0.9f) },
        { false, 1.0f, 0, 120.0f, 20.0 },
        { true, 9.0f, 0, 120.0f, 2.0 },        // quarter notes at 120 bpm
        { true, 9.0f, 1, 120.0f, 3.0 },        // quarter triplets
        { true, 7.0f, 2, 120.0f, 1.0 / 3.0 },  // a dotted bar
        { true, 9.0f, 0, 300.0f, 5.0 },
        { true, 11.0f, 0, 120.0f, 8.0 },       // sixteenths
        { true, 14.0f, 0, 30.0f, 8.0 },        // 1/128 read as 1/64
        { true, 12.0f, 0, 200.0f, 20.0 },      // 26.7 Hz is limited
        { true, 9.0f, 0, 2.0f, 1.0 / 6.0 },   // a tempo below 10 bpm counts as 10
    };

    for (const auto& c : cases)
    {
        ModulatorEngineRig rig (ModSourceId::lfoFirst, rate, 512);
        auto& unit = rig.mod->lfoUnits[0];
        unit.waveform = 2; // rising ramp: the output is the phase
        unit.tempoSync = c.sync;
        unit.syncKind = c.kind;
        (c.sync ? unit.syncDivision : unit.freeRate).value = c.knobOrDivision;
        rig.gate->tempo = c.tempo;

        render (rig, 4800); // past the level fade and the 5 ms rate ramp
        const auto expectedPeriod = rate / c.expectedHz;
        const auto period = measuredPeriod (render (rig, (int) (expectedPeriod * 3.5)));
        // The phase runs in single precision, which rounds each step a little.
        EXPECT_NEAR (period, expectedPeriod, expectedPeriod * 0.005 + 1.0)
            << "sync " << c.sync << ", knob/division " << c.knobOrDivision << ", kind " << c.kind << ", tempo "
            << c.tempo;
    }
}

TEST (NqLfoEngine, ShapesAndSwitchesGiveKnownValuesAtKnownPhases)
{
    struct Case
    {
        int shape;
        float phase;
        bool invert, bipolar;
        float expected;
    };

    // The free rate at its lowest (0.01 Hz) keeps the phase still over a block.
    const Case cases[] = {
        { 0, 0.25f, false, false, 0.5f },        { 0, 0.5f, false, false, fullLevel },
        { 0, 0.0f, false, false, 0.0f },         { 1, 0.25f, false, false, 0.5f },
        { 1, 0.5f, false, false, 1.0f },         { 2, 0.3f, false, false, 0.3f },
        { 2, 0.3f, true, false, 0.7f },          { 5, 0.25f, false, false, 0.0f },
        { 5, 0.6f, false, false, fullLevel },    { 6, 0.6f, false, false, 0.5f },
        { 7, 0.6f, false, false, 2.0f / 3.0f },  { 4, 0.5f, false, false, 0.5f },
        { 0, 0.25f, false, true, 0.0f },         { 0, 0.5f, false, true, 0.5f },
        { 0, 0.0f, false, true, -0.5f },         { 0, 0.0f, true, true, 0.5f },
    };

    for (const auto& c : cases)
    {
        ModulatorEngineRig rig (ModSourceId::lfoFirst, rate, 512);
        auto& unit = rig.mod->lfoUnits[0];
        unit.waveform = c.shape;
        unit.invert = c.invert;
        unit.bipolar = c.bipolar;
        unit.freeRate.value = 0.0f;
        unit.phase.value = c.phase;
        settle (rig);

        rig.process (512);
        rig.engine->publishDisplayState();

        for (int i : { 0, 255, 511 })
            EXPECT_NEAR (rig.sample (0, i), c.expected, 2e-3f)
                << "shape " << c.shape << ", phase " << c.phase << ", sample " << i;
        EXPECT_EQ (unit.displayValue.get(), rig.sample (0, 0));
        EXPECT_NEAR (unit.displayPhase.get(), 512 * 0.01f / (float) rate, 1e-6f) << "without the phase knob";
    }
}

TEST (NqLfoEngine, SyncedLfoTakesItsPhaseFromTheHostPositionWhileUnmodulated)
{
    struct Case
    {
        double position; // quarter notes
        bool rateModulated;
        float expected; // sine at the phase of one cycle per bar
    };

    const Case cases[] = {
        { 1.0, false, 0.5f }, { 2.0, false, 1.0f }, { 3.0, false, 0.5f }, { 4.0, false, 0.0f },
        { 6.0, false, 1.0f }, { 2.0, true, 0.0f }, // a modulated rate free-runs from where it was
    };

    for (const auto& c : cases)
    {
        ModulatorEngineRig rig (ModSourceId::lfoFirst, rate, 512);
        auto& unit = rig.mod->lfoUnits[0];
        unit.tempoSync = true;
        unit.syncDivision.value = 7.0f; // one bar
        if (c.rateModulated)
            nqtest::modulateBy (unit.syncDivision, 55, 0.5f); // an empty channel: no rate change
        rig.gate->tempo = 120.0f;
        rig.gate->hostPlaying = true;
        rig.gate->hostPosition = 0.0;
        settle (rig);
        rig.process (512); // learns the block's increment

        rig.gate->hostPosition = c.position;
        rig.process (512);
        const auto last = 1024.0f * 0.5f / (float) rate; // phase run since the reset
        const auto expected = c.rateModulated ? 0.5f + 0.5f * std::sin (juce::MathConstants<float>::twoPi * (last + 0.75f))
                                              : c.expected;
        EXPECT_NEAR (rig.sample (0, 0), juce::jmin (expected, fullLevel), 2e-3f) << "position " << c.position;
    }
}

TEST (NqLfoEngine, OffsetLevelAndPowerBoundTheChannel)
{
    struct Case
    {
        bool bipolar, power;
        float offset, level;
        float expectedMin, expectedMax;
    };

    const Case cases[] = {
        { false, true, 0.5f, 1.0f, 0.0f, fullLevel },  // the full unipolar range
        { true, true, 0.5f, 1.0f, -0.5f, 0.5f },       // bipolar is half as wide, never -1 .. +1
        { false, true, 0.0f, 1.0f, 0.0f, 0.0f },       // offset 0 moves the wave below 0
        { false, true, 1.0f, 1.0f, fullLevel, fullLevel },
        { false, true, 0.5f, 0.5f, 0.0f, 0.5f },
        { false, false, 0.5f, 1.0f, 0.0f, 0.0f },      // powered off: silent
    };

    for (const auto& c : cases)
    {
        ModulatorEngineRig rig (ModSourceId::lfoFirst, rate, 512);
        auto& unit = rig.mod->lfoUnits[0];
        unit.bipolar = c.bipolar;
        unit.power = c.power;
        unit.offset.value = c.offset;
        unit.level.value = c.level;
        unit.freeRate.value = 1.0f; // 20 Hz: a cycle is 2400 samples
        rig.fillChannel (0, 7.0f);
        settle (rig);

        const auto out = render (rig, 4800);
        const auto [lo, hi] = std::minmax_element (out.begin(), out.end());
        EXPECT_NEAR (*lo, c.expectedMin, 1e-3f) << "offset " << c.offset << ", bipolar " << c.bipolar;
        EXPECT_NEAR (*hi, c.expectedMax, 1e-3f) << "offset " << c.offset << ", bipolar " << c.bipolar;
    }
}

TEST (NqLfoEngine, KnobModulationIsReadAtSample35OrAtTheEndOfAShortBlock)
{
    struct Case
    {
        int blockSize, readIndex;
    };

    for (const auto& c : { Case { 512, 35 }, Case { 20, 19 }, Case { 1, 0 } })
    {
        ModulatorEngineRig rig (ModSourceId::lfoFirst, rate, 512);
        auto& unit = rig.mod->lfoUnits[0];
        unit.waveform = 2;
        unit.freeRate.value = 0.0f;
        unit.phase.value = 0.0f;
        nqtest::modulateBy (unit.phase, 40, 1.0f);
        settle (rig);

        // Only the read sample of channel 40 moves the phase knob by +0.5.
        rig.fillChannel (40, 0.0f);
        auto* source = rig.buffer.getBlock().getChannelPointer (40);
        source[c.readIndex] = 0.5f;
        rig.process (c.blockSize);
        EXPECT_NEAR (rig.sample (0, 0), 0.5f, 1e-3f) << "block " << c.blockSize;
    }
}
