/*
 * Renders blocks through a rig and compares samples of the macro engine's output channels, 40 to
 * 43 for the first unit and 44 to 47 for the second. A test fills the unit's four macro records,
 * processes audio and reads the channel that belongs to a record. The first record of a unit,
 * index 0 or 4, also carries the settings shared by the whole unit: its count and its gate track.
 * Knob values are ramped, so tests either wait for them to settle or measure the ramp itself.
 */
#include "engine/modulators/NqMacroEngine.h"
#include "tests/engine/modulators/ModulatorEngineRig.h"

#include <gtest/gtest.h>

using nqtest::ModulatorEngineRig;

TEST (NqMacroEngine, KnobAndButtonOutputs)
{
    struct Case
    {
        int mode;
        float knob;
        float button;
        float sourceValue; // channel 0, read by the knob or button with amount 1
        bool bipolar;
        float expected;
    };

    // Mode 0 outputs knob plus modulation, so 0.3 + 0.25 gives 0.55. Mode 1 switches on when
    // button plus modulation reaches 0.5: 0.2 + 0.4 gives 1, while 0.5 - 0.2 gives 0. Bipolar
    // subtracts 0.5 at the end. The last two rows turn up the control of the other mode, which
    // must have no effect.
    const Case cases[] = {
        { 0, 0.0f, 0.0f, 0.0f, false, 1.0e-7f },     { 0, 1.0f, 0.0f, 0.0f, false, 0.9999999f },
        { 0, 0.3f, 0.0f, 0.0f, false, 0.3f },        { 0, 0.0f, 0.0f, 0.0f, true, 1.0e-7f - 0.5f },
        { 0, 1.0f, 0.0f, 0.0f, true, 0.4999999f },   { 0, 0.3f, 0.0f, 0.25f, false, 0.55f },
        { 1, 0.0f, 0.5f, 0.0f, false, 1.0f },        { 1, 0.0f, 0.49f, 0.0f, false, 0.0f },
        { 1, 0.0f, 0.5f, -0.2f, false, 0.0f },       { 1, 0.0f, 0.2f, 0.4f, false, 1.0f },
        { 1, 0.0f, 1.0f, 0.0f, true, 0.5f },         { 1, 0.0f, 0.0f, 0.0f, true, -0.5f },
        { 1, 0.9f, 0.0f, 0.0f, false, 0.0f },        { 0, 0.2f, 1.0f, 0.0f, false, 0.2f },
    };

    for (const auto& c : cases)
    {
        for (int unit = 0; unit < 2; ++unit)
        {
            ModulatorEngineRig rig (ModSourceId::macroFirst + unit);
            rig.fillChannel (0, c.sourceValue);

            // A stored count of 3 means four processed macros, so the third one is inside the
            // range.
            auto& first = rig.mod->macros[(size_t) (4 * unit)];
            first.count = 3;

            // The case goes to the unit's third macro; the others stay off.
            for (int j = 0; j < 4; ++j)
                rig.mod->macros[(size_t) (4 * unit + j)].power = (j == 2);

            auto& macro = rig.mod->macros[(size_t) (4 * unit + 2)];
            macro.mode = c.mode;
            macro.knob.value = c.knob;
            macro.button.value = c.button;
            macro.bipolar = c.bipolar;
            nqtest::modulateBy (c.mode == 0 ? macro.knob : macro.button, 0, 1.0f);

            // The total is well past the 512-sample knob ramp, so index 511 of the last block
            // holds a settled value.
            rig.run (2048, 512);

            const int channel = 40 + 4 * unit + 2;
            EXPECT_NEAR (rig.sample (channel, 511), c.expected, 1e-6f)
                << "mode " << c.mode << " knob " << c.knob << " button " << c.button << " source " << c.sourceValue;
            EXPECT_EQ (rig.sample (channel - 1, 100), 0.0f) << "a switched-off macro is silent";
        }
    }
}

TEST (NqMacroEngine, KnobMacroFadesInAndGlidesOver512Samples)
{
    // The ramp length is fixed in samples, not in time, so both rates must give the same curve.
    for (const double rate : { 44100.0, 48000.0 })
    {
        ModulatorEngineRig rig (ModSourceId::macroFirst, rate);
        rig.mod->macros[0].knob.value = 1.0f;

        rig.process (1024);
        // Sample 255 is the 256th of 512 ramp steps, hence 256 / 512 = 0.5. Sample 510 is one step
        // short, and 511 is the first to hold the target.
        EXPECT_NEAR (rig.sample (40, 255), 0.5f, 1e-3f) << "from 0 after preparation";
        EXPECT_LT (rig.sample (40, 510), 0.9999999f);
        EXPECT_NEAR (rig.sample (40, 511), 0.9999999f, 1e-6f);

        rig.mod->macros[0].knob.value = 0.0f;
        rig.process (1024);
        EXPECT_NEAR (rig.sample (40, 511), 1.0e-7f, 1e-6f) << rate;
        EXPECT_GT (rig.sample (40, 510), 1.0e-6f);
    }
}

TEST (NqMacroEngine, CountSelectsTheWrittenChannelsAndIsClampedToTheUnit)
{
    struct Case
    {
        int storedCount;
        int writtenChannels;
    };

    const Case cases[] = { { -5, 0 }, { -1, 0 }, { 0, 1 }, { 1, 2 }, { 3, 4 }, { 4, 4 }, { 7, 4 }, { 1000, 4 } };

    for (const auto& c : cases)
    {
        // The stored count is one less than the number of macros: 1 writes two channels. Negative
        // counts write none, and larger ones stop at the unit's four.
        EXPECT_EQ (NqMacroEngine::macrosToProcess (c.storedCount), c.writtenChannels);

        ModulatorEngineRig rig (ModSourceId::macroFirst);
        rig.fillAll (9.0f);
        rig.mod->macros[0].count = c.storedCount;

        // The other unit's records hold values that would show if they were read.
        for (int r = 0; r < ModDataHandler::numMacroRecords; ++r)
        {
            // Button mode gives exactly 1 from the first block on, whereas a knob would still be
            // ramping at sample 100.
            rig.mod->macros[(size_t) r].mode = 1;
            rig.mod->macros[(size_t) r].button.value = 1.0f;
        }

        rig.process (256);

        for (int ch = 0; ch < ModSourceId::numSources; ++ch)
        {
            const bool written = ch >= 40 && ch < 40 + c.writtenChannels;
            EXPECT_EQ (rig.sample (ch, 100), written ? 1.0f : 9.0f) << "count " << c.storedCount << " channel " << ch;
        }
    }
}

TEST (NqMacroEngine, WholeUnitFollowsTheFirstMacrosTrack)
{
    struct Case
    {
        int firstTrack;
        int otherTracks;
        bool trackOn;
        float expected; // every macro of the unit once the gate has settled
    };

    // Track 0 means no gating, so the first row plays although track 3 is off. In the second row
    // the other three macros name track 0, yet they fall silent with the first.
    const Case cases[] = { { 0, 3, false, 1.0f }, { 3, 0, false, 0.0f }, { 3, 5, true, 1.0f }, { 5, 3, false, 0.0f } };

    for (const auto& c : cases)
    {
        ModulatorEngineRig rig (ModSourceId::macroFirst + 1);
        rig.gate->seqOn = true;
        rig.gate->trackRecords[2].state = c.trackOn; // track 3
        rig.mod->macros[4].count = 3;

        for (int j = 0; j < 4; ++j)
        {
            auto& macro = rig.mod->macros[(size_t) (4 + j)];
            macro.mode = 1;
            macro.button.value = 1.0f;
            macro.ctrlSeqTrack = j == 0 ? c.firstTrack : c.otherTracks;
        }

        rig.process (64);

        // While the gate ramps, all four macros share one fade.
        for (int ch = 45; ch < 48; ++ch)
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ (rig.sample (ch, i), rig.sample (44, i)) << "channel " << ch << " sample " << i;

        rig.run (4096, 256);

        for (int ch = 44; ch < 48; ++ch)
            EXPECT_EQ (rig.sample (ch, 200), c.expected) << "first track " << c.firstTrack << " channel " << ch;
    }
}
