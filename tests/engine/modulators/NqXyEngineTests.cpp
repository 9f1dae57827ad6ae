/*
 * Checks how the XY pad engine turns two knobs into channels 16 + 2 * instance and the one after
 * it, through ModulatorEngineRig. A knob value plus its modulation is clamped, moved down by 0.5
 * and reached in a straight glide. Tests that need a settled value therefore run 2048 samples
 * first, while the glide tests change a knob and look inside the next block.
 */
#include "engine/modulators/NqXyEngine.h"
#include "tests/engine/modulators/ModulatorEngineRig.h"

#include <gtest/gtest.h>

using nqtest::ModulatorEngineRig;

namespace
{
    // The knob's top of 0.9999999 less 0.5; the clamp at 1.0e-7 gives the same figure below zero.
    constexpr float top = 0.4999999f; // half of the knob's upper bound mapped to -1 .. +1
}

TEST (NqXyEngine, KnobJumpGlidesForTheSameNumberOfSamplesAtEveryRate)
{
    struct Case
    {
        double sampleRate;
        int glideSamples;
    };

    // The glide is 512 samples from 8 kHz up, so its time varies: about 11.6 ms at 44.1 kHz but
    // 5.3 ms at 96 kHz. At 4 kHz it is 256 samples, which lasts 64 ms just as 512 do at 8 kHz.
    const Case cases[] = { { 44100.0, 512 }, { 48000.0, 512 }, { 96000.0, 512 }, { 8000.0, 512 }, { 4000.0, 256 } };

    for (const auto& c : cases)
    {
        ModulatorEngineRig rig (ModSourceId::xyFirst, c.sampleRate, 1024);
        auto& unit = rig.mod->xyUnits[0];
        unit.x.value = 0.0f;
        rig.run (2048, 256);
        // The glide is timed from this resting value, so the test stops here if the pad has not
        // settled.
        ASSERT_NEAR (rig.sample (16, 255), -top, 1e-6f) << c.sampleRate;

        unit.x.value = 1.0f;
        rig.process (1024);

        // This and the next check pin the length exactly: the last sample but one is still a step
        // short, about 0.002, and the last one arrives.
        EXPECT_LT (rig.sample (16, c.glideSamples - 2), top) << c.sampleRate;
        EXPECT_NEAR (rig.sample (16, c.glideSamples - 1), top, 1e-6f) << c.sampleRate;
        // After 256 of 512 equal steps from -top to top the value is 0. The tolerance is about one
        // step.
        EXPECT_NEAR (rig.sample (16, c.glideSamples / 2 - 1), 0.0f, 2e-3f) << "a straight glide, " << c.sampleRate;
        EXPECT_NEAR (rig.sample (17, 700), 0.0f, 1e-6f) << "Y stays where it was";
    }
}

TEST (NqXyEngine, KnobPositionsGiveBipolarChannels)
{
    struct Case
    {
        float knob;
        float sourceValue; // channel 0, read by the knob with amount 1
        float expected;
    };

    // Expected is knob plus source, clamped, less 0.5: 0.5 + 0.25 gives 0.25, while 0.9 + 0.9 =
    // 1.8 is cut to the top.
    const Case cases[] = {
        { 0.5f, 0.0f, 0.0f },   { 0.0f, 0.0f, -top },   { 1.0f, 0.0f, top },      { 0.25f, 0.0f, -0.25f },
        { 0.5f, 0.25f, 0.25f }, { 0.5f, -0.5f, -top },  { 0.9f, 0.9f, top },      { -3.0f, 0.0f, -top },
    };

    for (int instance = 0; instance < 4; ++instance)
    {
        for (const auto& c : cases)
        {
            ModulatorEngineRig rig (ModSourceId::xyFirst + instance);
            // The order matters: filling all channels second would overwrite the source. The 9s
            // left over show which channels the pad did not write.
            rig.fillAll (9.0f);
            rig.fillChannel (0, c.sourceValue);

            auto& unit = rig.mod->xyUnits[(size_t) instance];
            unit.x.value = c.knob;
            // Y mirrors X and has no modulation, so swapped channels or a source leaking into Y
            // would show up.
            unit.y.value = 1.0f - c.knob;
            nqtest::modulateBy (unit.x, 0, 1.0f);
            rig.run (2048, 512);

            const int xChannel = 16 + 2 * instance;
            EXPECT_NEAR (rig.sample (xChannel, 511), c.expected, 1e-6f) << "knob " << c.knob << " source " << c.sourceValue;

            const auto expectedY = juce::jlimit (1.0e-7f, 0.9999999f, 1.0f - c.knob) - 0.5f;
            EXPECT_NEAR (rig.sample (xChannel + 1, 511), expectedY, 1e-6f) << "knob " << c.knob;

            for (int ch = 16; ch < 24; ++ch)
                if (ch != xChannel && ch != xChannel + 1)
                {
                    EXPECT_EQ (rig.sample (ch, 0), 9.0f) << "pad " << instance << " wrote channel " << ch;
                }
        }
    }
}

TEST (NqXyEngine, DisplayFollowsTheGlideAndPowerOffSilences)
{
    ModulatorEngineRig rig (ModSourceId::xyFirst + 1);
    auto& unit = rig.mod->xyUnits[1];
    unit.x.value = 0.5f;
    unit.y.value = 0.5f;
    rig.run (2048, 256);
    rig.engine->publishDisplayState();
    EXPECT_NEAR (unit.displayX, 0.5f, 1e-6f);

    unit.x.value = 1.0f;
    // A quarter of a 512-sample glide from 0.5 to 1.0 ends near 0.625, inside the limits checked
    // below. The display keeps the knob's 0 to 1 scale, without the shift by 0.5.
    rig.process (128);
    rig.engine->publishDisplayState();
    EXPECT_GT (unit.displayX, 0.5f);
    EXPECT_LT (unit.displayX, 0.75f) << "the display shows the glide, not the knob";
    EXPECT_NEAR (unit.displayY, 0.5f, 1e-6f);

    // Switched off in the middle of the glide: the output must be exactly zero from the first
    // sample, with no fade.
    unit.power = false;
    rig.process (128);
    for (int i = 0; i < 128; ++i)
    {
        ASSERT_EQ (rig.sample (18, i), 0.0f);
        ASSERT_EQ (rig.sample (19, i), 0.0f);
    }
}
