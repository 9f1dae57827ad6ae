/*
 * Drives one twod LFO engine at a time through ModulatorEngineRig and checks the two channels it
 * writes, X at 32 + 2 * instance and Y right after it. Each test sets the unit's knobs first, then
 * runs blocks, then reads samples back from the rig. The figure test recomputes the curve in
 * double precision from the engine's own phase and increment, while the rate test reads only the
 * increment. The remaining tests look at the output range and at a unit that is switched off.
 */
#include "engine/modulators/NqTwodLfoEngine.h"
#include "tests/engine/modulators/ModulatorEngineRig.h"

#include <gtest/gtest.h>

#include <cmath>

using nqtest::ModulatorEngineRig;

namespace
{
    // Upper end of the range knob values are clamped to; the lower end is 1.0e-7. A knob set to
    // 1.0 therefore counts as 0.9999999.
    constexpr float knobMax = 0.9999999f;

    // The figures written out independently: the point at angle theta bent by phi.
    void figurePoint (int figure, double theta, double phi, double& x, double& y)
    {
        switch (figure)
        {
        case 0:
            x = std::sin (theta + phi);
            y = std::sin (2.0 * theta);
            break;
        case 1:
            x = std::pow (std::cos (theta + phi), 3.0);
            y = std::pow (std::sin (theta - phi), 3.0);
            break;
        case 2:
            // The weights add up to 1, so the point reaches full scale. With theta inside one
            // turn, the odd factor drifts from a plain 2 by at most 0.000003 * 2 pi, about 0.00002
            // radians, far below the test's tolerance.
            x = 0.666667 * std::cos (theta + phi) + 0.333333 * std::cos (-2.000003 * theta);
            y = 0.666667 * std::sin (theta - phi) + 0.333333 * std::sin (-2.000003 * theta);
            break;
        case 3:
        {
            // The radius runs from 1.0 at theta 0 to -0.4 at half a turn. The negative part puts
            // the point on the opposite side and draws the inner loop.
            const auto r = 0.7 * std::cos (theta) + 0.3;
            x = r * std::cos (theta + phi);
            y = r * std::sin (theta - phi);
            break;
        }
        case 4:
            x = std::cos (theta + phi);
            y = std::sin (theta - phi);
            break;
        default:
            x = 0.8 * std::cos (theta + phi) - 0.2 * std::cos (4.0 * theta);
            y = 0.8 * std::sin (theta - phi) - 0.2 * std::sin (4.0 * theta);
            break;
        }
    }

    // Unchecked downcast: valid only for a rig built with one of the twodLfo type ids.
    NqTwodLfoEngine& twod (ModulatorEngineRig& rig) { return static_cast<NqTwodLfoEngine&> (*rig.engine); }
} // namespace

TEST (NqTwodLfoEngine, FiguresAtKnownPhases)
{
    struct Case
    {
        int figure;
        float shape;
        float size;
        double bend; // radians at the top of "Shape"
    };

    const double pi = juce::MathConstants<double>::pi;
    // Figure 0 bends by 3.14, not pi. At full shape the two differ by about 0.0016 radians, which
    // can move X by 0.0008 at half scale, more than the tolerance of 0.0005.
    const Case cases[] = {
        { 0, 0.0f, 1.0f, 3.14 },        { 0, 1.0f, 1.0f, 3.14 },    { 1, 1.0f, 1.0f, pi },
        { 2, 0.5f, 1.0f, pi },          { 3, 1.0f, 1.0f, 2.0 * pi }, { 4, 0.25f, 0.5f, pi },
        { 5, 1.0f, 1.0f, pi / 2.0 },    { 5, 0.0f, 0.3f, pi / 2.0 }, { 3, 0.6f, 0.8f, 2.0 * pi },
    };

    for (const auto& c : cases)
    {
        ModulatorEngineRig rig (ModSourceId::twodLfoFirst + 2);
        auto& unit = rig.mod->twodLfoUnits[2];
        unit.figure = c.figure;
        unit.shape.value = c.shape;
        unit.size.value = c.size;
        unit.freeRate.value = 0.5f; // about 1 Hz: a cycle in the run
        rig.run (48000, 512);        // glides of rate and shape long over

        // Both must be read before the next block, since they describe the state that block starts
        // from. The increment has to be settled by now, because the expected phase below grows in
        // equal steps.
        const double phase0 = twod (rig).getPhase();
        const double increment = twod (rig).getIncrementTarget();
        rig.process (512);

        // Shape scales the figure's bend after clamping: figure 2 at shape 0.5 bends by pi * 0.5,
        // about 1.57 radians.
        const double phi = c.bend * juce::jlimit (1.0e-7f, knobMax, c.shape);
        const double size = juce::jlimit (1.0e-7f, knobMax, c.size);

        for (int i = 0; i < 512; i += 37)
        {
            // The phase advances before a sample is written, so sample 0 already lies one
            // increment past phase0.
            double phase = phase0 + (i + 1) * increment;
            phase -= std::floor (phase);
            double x = 0.0, y = 0.0;
            figurePoint (c.figure, 2.0 * pi * phase, phi, x, y);

            // Channels carry half scale: a figure coordinate of 1 at full size comes out as about
            // 0.5.
            EXPECT_NEAR (rig.sample (36, i), 0.5 * size * x, 5e-4) << "figure " << c.figure << " sample " << i;
            EXPECT_NEAR (rig.sample (37, i), 0.5 * size * y, 5e-4) << "figure " << c.figure << " sample " << i;
        }

        // Must follow the block, as the display takes the last sample written, here 511. Doubling
        // a float is exact, so the comparison needs no wider tolerance.
        rig.engine->publishDisplayState();
        EXPECT_FLOAT_EQ (unit.displayX, 2.0f * rig.sample (36, 511)) << "the display shows the point before halving";
        EXPECT_FLOAT_EQ (unit.displayY, 2.0f * rig.sample (37, 511));
    }
}

TEST (NqTwodLfoEngine, RateFollowsTheFreeKnobOrTheSyncedDivision)
{
    struct Case
    {
        bool sync;
        float division;
        int kind;
        float tempo;
        float freeKnob;
        double expectedHz;
    };

    // One step up in division doubles the rate: 7 gives 0.5 Hz at 120 bpm, 11 gives 0.5 * 2^4 = 8
    // Hz. The kind scales the note's length, so the rate is divided by it: a triplet runs at 12
    // Hz. For the floor case, a bar at 10 bpm lasts 24 s and 128 bars 3072 s, about 0.0003 Hz
    // before the limit of 0.001.
    const Case cases[] = {
        { true, 7.0f, 0, 120.0f, 0.3f, 0.5 },                 // one bar at 120 bpm
        { true, 11.0f, 0, 120.0f, 0.3f, 8.0 },                // 1/16
        { true, 11.0f, 1, 120.0f, 0.3f, 8.0 / 0.666667 },     // 1/16 triplet
        { true, 11.0f, 2, 90.0f, 0.3f, 6.0 / 1.5 },           // 1/16 dotted at 90 bpm
        { true, 14.0f, 0, 120.0f, 0.3f, 20.0 },               // read as 1/64 (32 Hz), limited to 20
        { true, 7.9f, -3, 120.0f, 0.3f, 0.5 },                // truncated division, negative kind straight
        { true, 0.0f, 0, 5.0f, 0.3f, 0.001 },                // 128 bars at 10 bpm, raised to the floor
        { false, 0.0f, 0, 120.0f, 0.0f, 0.01 },
        { false, 0.0f, 0, 120.0f, 1.0f, 20.0 },
    };

    // The same settings must give the same Hz at both sample rates, so the increment has to scale
    // with the rate.
    for (const double rate : { 44100.0, 48000.0 })
    {
        for (const auto& c : cases)
        {
            ModulatorEngineRig rig (ModSourceId::twodLfoFirst, rate);
            auto& unit = rig.mod->twodLfoUnits[0];
            unit.tempoSync = c.sync;
            unit.syncDivision.value = c.division;
            unit.syncKind = c.kind;
            unit.freeRate.value = c.freeKnob;
            rig.gate->tempo = c.tempo;
            rig.run (128, 64); // the first block also places the phase

            // The increment is in cycles per sample; 8 Hz at 48 kHz is about 0.000167.
            const auto hz = twod (rig).getIncrementTarget() * rate;
            // The tolerance is relative, 0.1 percent, because the expected rates span 0.001 to 20
            // Hz.
            EXPECT_NEAR (hz, c.expectedHz, c.expectedHz * 1e-3) << "division " << c.division << " at " << rate;
        }
    }
}

TEST (NqTwodLfoEngine, SizeAtItsTopKeepsBothChannelsInsideHalfScale)
{
    for (int figure = 0; figure < 6; ++figure)
    {
        ModulatorEngineRig rig (ModSourceId::twodLfoFirst + 3);
        auto& unit = rig.mod->twodLfoUnits[3];
        unit.figure = figure;
        unit.size.value = 1.0f;
        unit.shape.value = 1.0f;
        unit.freeRate.value = 1.0f;

        // Seeded from the far ends, so the first sample within range replaces both.
        float lowest = 1.0f, highest = -1.0f;

        for (int block = 0; block < 20; ++block)
        {
            // There is no settling run: the bounds must also hold in the first blocks, while
            // values may still glide.
            rig.process (1024);

            for (int ch : { 38, 39 })
                for (int i = 0; i < 1024; ++i)
                {
                    const auto v = rig.sample (ch, i);
                    // Needed before the comparisons: std::min and std::max keep the old value when
                    // v is NaN, so a NaN would otherwise pass unnoticed.
                    ASSERT_TRUE (std::isfinite (v));
                    lowest = std::min (lowest, v);
                    highest = std::max (highest, v);
                }
        }

        const auto bound = 0.5f * knobMax;
        EXPECT_GE (lowest, -bound) << figure;
        EXPECT_LE (highest, bound) << figure;
        // Guards against passing on silence or a shrunken figure. One peak on either channel is
        // enough, since both feed the same maximum.
        EXPECT_GT (highest, 0.35f) << "the figure reaches out to full size, figure " << figure;
    }
}

TEST (NqTwodLfoEngine, PowerOffSilencesBothChannels)
{
    ModulatorEngineRig rig (ModSourceId::twodLfoFirst + 1);
    // 9 is far outside the output range, so it marks channels the engine left alone.
    rig.fillAll (9.0f);
    rig.mod->twodLfoUnits[1].power = false;
    rig.process (256);

    // Covers the channels of all four units: unit 1 must write zeros to its own pair, 34 and 35,
    // and leave the other six untouched.
    for (int ch = 32; ch < 40; ++ch)
        EXPECT_EQ (rig.sample (ch, 100), (ch == 34 || ch == 35) ? 0.0f : 9.0f) << ch;
}
