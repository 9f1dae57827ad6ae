/*
 * Checks a dual filter engine against results the tests can work out themselves: a bare
 * oversampler, gains in decibels, a table of ladder modes, and a second engine forced onto its
 * block passes. Settings are written into the rig's data, the rig drives the engine with
 * repeatable noise or measures a gain, and the outcome is read from the output, the engine or the
 * display data. Where a test changes settings after prepare, it processes at least one more block
 * before it looks, so that the engine has run with the new values.
 */
#include "engine/filters/DualDisplayResponse.h"
#include "engine/filters/Filter_DualEngine.h"

#include "FilterModelRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    using DualRig = nqtest::FilterModelRig<Filter_DualEngine>;

    using nqtest::noise;

    // Small-signal gain of the drive stage at drive 0, which always runs.
    const float driveDb = 20.0f * std::log10 (1.028f);
} // namespace

TEST (Filter_DualEngine, ParallelWithBothFiltersOffIsTheOversamplerAlone)
{
    // (x + x) / 2 is x exactly, so the output is the input through the 2x
    // oversampler's up and down filters and nothing else.
    DualRig rig;
    rig.data.dualRoute = Filter_DualEngine::parallelRoute;
    rig.data.dualFilters[0].on = false;
    rig.data.dualFilters[1].on = false;
    rig.prepare();

    // The second argument is an exponent: 1 means 2^1 = 2 times. The filter type has to match the
    // engine's, or the two outputs would differ in phase. The last flag allows a fractional
    // latency, hence the cast to int in the check below.
    juce::dsp::Oversampling<float> reference (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, false,
                                              false);
    reference.initProcessing ((size_t) rig.blockSize);
    EXPECT_EQ (rig.engine->getLatencyInSamples(), (int) reference.getLatencyInSamples());
    EXPECT_GT (rig.engine->getLatencyInSamples(), 0);

    juce::AudioBuffer<float> expected (2, rig.blockSize);
    float maxError = 0.0f;
    // The duration is in seconds, so 20 * blockSize / rate comes to 20 blocks.
    rig.runObserved (20.0 * rig.blockSize / rig.rate, noise,
                     [&] (const juce::AudioBuffer<float>& out)
                     {
                         // Counts back one block from rig.position, which already stands past the
                         // block when the observer runs.
                         for (int ch = 0; ch < 2; ++ch)
                             for (int i = 0; i < rig.blockSize; ++i)
                                 expected.setSample (ch, i, noise (ch, rig.position - rig.blockSize + i));
                         juce::dsp::AudioBlock<float> block (expected);
                         // The reference keeps filter state between blocks, so each block has to
                         // pass through it once and in order, up before down.
                         reference.processSamplesUp (block);
                         reference.processSamplesDown (block);

                         for (int ch = 0; ch < 2; ++ch)
                             for (int i = 0; i < rig.blockSize; ++i)
                                 maxError =
                                     std::max (maxError, std::abs (out.getSample (ch, i) - expected.getSample (ch, i)));
                     });
    EXPECT_LT (maxError, 1.0e-6f);
}

TEST (Filter_DualEngine, DefaultsAreAnOpenLowPass)
{
    DualRig rig;
    rig.prepare();
    // 20 * log10 (1.028) is about 0.24 dB, so the accepted gain lies between about -0.26 and 0.74
    // dB.
    for (auto hz : { 100.0f, 1000.0f, 10000.0f })
        EXPECT_NEAR (rig.gainDb (hz), driveDb, 0.5f) << hz;
}

TEST (Filter_DualEngine, ParallelWithOneLowPassAveragesItWithTheDrySignal)
{
    DualRig rig;
    rig.data.dualRoute = Filter_DualEngine::parallelRoute;
    rig.data.dualFilters[0].on = false;
    rig.data.dualFilters[1].on = true;
    rig.data.dualFilters[1].cutoff.value = 0.2f; // about 80 Hz, heard at 160 Hz
    rig.data.dualSmooth.value = 0.0f;
    rig.prepare();

    // Measured against 160 Hz, 20 Hz lies three octaves below and 12 kHz more than six above. Up
    // there the filtered half is gone, (0 + x) / 2 remains, and 20 * log10 (0.5) is -6.02 dB.
    EXPECT_NEAR (rig.gainDb (20.0f), 0.0f, 0.5f);      // both halves pass
    EXPECT_NEAR (rig.gainDb (12000.0f), -6.02f, 0.3f); // only the dry half
}

TEST (Filter_DualEngine, SeriesLadderLowPassFallsAtTwentyFourDecibelsPerOctave)
{
    DualRig rig;
    auto& f1 = rig.data.dualFilters[0];
    f1.mode = DualFilterfProc::ladderMode;
    f1.type = 0;
    // An index into the choices, not a number of poles: for type 0, index 2 is the 24 dB low pass.
    f1.poles = 2;
    f1.cutoff.value = 0.35f;
    rig.data.dualSmooth.value = 0.0f;
    rig.prepare();

    // Mapped at the host rate, heard at twice that cutoff.
    const auto mapped = DualFilterfProc::cutoffCurve (0.35f, rig.rate);
    // Both points sit well above the audible cutoff of 2 * mapped, at 8 and 16 times it, where the
    // slope is nearly straight. Four equal one-pole stages would give about -72.5 and -96.4 dB
    // there, a fall of 23.9 dB over that octave.
    const auto near = rig.gainDb (8.0f * 2.0f * mapped);
    const auto far = rig.gainDb (16.0f * 2.0f * mapped);
    EXPECT_NEAR (far - near, -24.0f, 2.0f);
    EXPECT_EQ (rig.engine->getFilter (0).getLadder().getMode(), LadderFilterCore::lowPass24);
}

TEST (Filter_DualEngine, LadderModeTable)
{
    struct Case
    {
        int type, poles, mode;
    };
    const Case cases[] = {
        { 0, 0, LadderFilterCore::lowPass12 },
        { 0, 1, LadderFilterCore::lowPass18 },
        { 0, 2, LadderFilterCore::lowPass24 },
        { 1, 0, LadderFilterCore::bandPass12 },
        { 1, 1, LadderFilterCore::bandPass24 },
        { 1, 2, LadderFilterCore::bandPass24 },
        { 2, 0, LadderFilterCore::highPass12 },
        { 2, 1, LadderFilterCore::highPass18 },
        { 2, 2, LadderFilterCore::highPass24 },
        // Stored states outside the choices play the nearest choice.
        { 7, -3, LadderFilterCore::highPass12 },
        { -1, 9, LadderFilterCore::lowPass24 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (DualFilterfProc::ladderModeFor (c.type, c.poles), c.mode) << c.type << " " << c.poles;
}

TEST (Filter_DualEngine, CutoffShiftMovesBothKnobsByNearlyOne)
{
    struct Case
    {
        float shift, knob, expected;
    };
    // A shift of 0.5 is neutral, so 0.4 stays 0.4. At 0 the knob at 0.8 ends on the floor, and at
    // 1 the knob at 0.2 ends at the top.
    const Case cases[] = { { 0.0f, 0.8f, 0.00001f }, { 1.0f, 0.2f, 1.0f }, { 0.5f, 0.4f, 0.4f } };

    for (const auto& c : cases)
    {
        DualRig rig;
        rig.data.dualCutoffLink.value = c.shift;
        rig.data.dualSmooth.value = 0.0f;
        for (auto& f : rig.data.dualFilters)
        {
            f.on = true;
            f.cutoff.value = c.knob;
        }
        rig.prepare();
        // The smoothed cutoff is read back, so it needs time to arrive at its target first.
        rig.run (0.2, noise);
        for (int i = 0; i < 2; ++i)
            EXPECT_NEAR (std::max (0.00001f, rig.engine->getFilter (i).getSmoothedCutoff()), c.expected, 0.001f)
                << c.shift << " " << c.knob;
    }
}

TEST (Filter_DualEngine, DisplayFollowsThePowerOfEachFilter)
{
    DualRig rig;
    rig.prepare();
    rig.run (0.5, noise); // the cutoff glides up to the knob

    // F1 alone: its six values and the marker 0.
    ASSERT_TRUE (DualDisplayResponse::refresh (rig.data));
    // exchange reads the flag and clears it in one step.
    EXPECT_TRUE (rig.data.dualDisplayChanged.exchange (false));
    ASSERT_EQ (rig.data.dualDisplayCurve.size(), 7u);
    EXPECT_EQ (rig.data.dualDisplayCurve[6], 0.0f);
    const auto f1 = DualDisplayResponse::computeCoefficients (0, 0, 1.0f, 0.0f, 0.0f);
    // The tolerance grows with the coefficient: 0.001 around zero, 0.003 for a coefficient of 2.
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR (rig.data.dualDisplayCurve[i], f1[i], 1.0e-3f * (1.0f + std::abs (f1[i])));

    // Nothing moved: nothing new to draw.
    rig.run (0.05, noise);
    EXPECT_FALSE (DualDisplayResponse::refresh (rig.data));

    // Switching F2 on is a change by itself.
    rig.data.dualFilters[1].on = true;
    rig.runSamples (rig.blockSize, noise);
    ASSERT_TRUE (DualDisplayResponse::refresh (rig.data));
    // Two filters give 2 * 6 values without a marker; the marker is there to tell which filter a
    // single set belongs to.
    EXPECT_EQ (rig.data.dualDisplayCurve.size(), 12u);

    rig.data.dualFilters[0].on = false;
    rig.runSamples (rig.blockSize, noise);
    ASSERT_TRUE (DualDisplayResponse::refresh (rig.data));
    ASSERT_EQ (rig.data.dualDisplayCurve.size(), 7u);
    EXPECT_EQ (rig.data.dualDisplayCurve[6], 1.0f);

    rig.data.dualFilters[1].on = false;
    rig.runSamples (rig.blockSize, noise);
    ASSERT_TRUE (DualDisplayResponse::refresh (rig.data));
    EXPECT_TRUE (rig.data.dualDisplayCurve.empty());
}

TEST (Filter_DualEngine, LadderBandPassWithThreeAndFourPolesSoundsTheSame)
{
    std::vector<float> outputs[2];
    for (int poles = 1; poles <= 2; ++poles)
    {
        // A fresh rig for each setting, so that no filter state carries over and the two runs can
        // be compared exactly.
        DualRig rig;
        auto& f1 = rig.data.dualFilters[0];
        f1.mode = DualFilterfProc::ladderMode;
        f1.type = 1;
        f1.poles = poles;
        f1.cutoff.value = 0.5f;
        f1.reso.value = 0.6f;
        rig.prepare();
        rig.runObserved (0.1, noise,
                         [&] (const juce::AudioBuffer<float>& out)
                         {
                             for (int i = 0; i < rig.blockSize; ++i)
                                 outputs[poles - 1].push_back (out.getSample (1, i));
                         });
    }
    EXPECT_EQ (outputs[0], outputs[1]);
}

TEST (Filter_DualEngine, FusedLoopGivesTheBlockPassesOutputToTheBit)
{
    // The same settings through the fused loop and the block passes: both
    // routes, each filter switched on and off, a filter in ladder mode now
    // and then (the passes run then), knobs that move every block, blocks of
    // odd lengths and one longer than prepared, input loud enough to clip.
    DualRig fused, passes;
    passes.engine->usePlainPath (true);
    const int lengths[] = { 256, 1, 31, 97, 300, 64, 33, 2, 255, 128 };
    // The fixed seed makes a failing block number reproducible.
    juce::Random random (21);

    for (int n = 0; n < 600; ++n)
    {
        const auto length = lengths[n % 10];
        // The periods 50, 17 and 23 drift against each other, which mixes the combinations. In
        // blocks 51 to 67, for example, both filters are off on route 1.
        const auto route = (n / 50) % 2;
        const bool on1 = (n / 17) % 4 != 3, on2 = (n / 23) % 4 != 2;
        // Ladder mode takes the last 30 of every 150 blocks and alternates between the filters:
        // blocks 120 to 149 use filter 0, blocks 270 to 299 filter 1.
        const auto ladderFilter = (n / 30) % 5 == 4 ? (n / 30) % 2 : -1;
        float knobs[10];
        // Drawn before the loop over the rigs, so that both get the same values.
        for (auto& k : knobs)
            k = random.nextFloat();

        for (auto* rig : { &fused, &passes })
        {
            auto& d = rig->data;
            d.dualRoute = route;
            for (int f = 0; f < 2; ++f)
            {
                auto& fields = d.dualFilters[(size_t) f];
                fields.on = f == 0 ? on1 : on2;
                fields.mode = f == ladderFilter ? 1 : 0;
                // Filter 0 takes knobs 0 to 3 and filter 1 takes 4 to 7, which leaves 8 and 9 for
                // the shared offset and smoothing.
                fields.cutoff.value = knobs[4 * f];
                fields.reso.value = knobs[4 * f + 1];
                fields.morph.value = knobs[4 * f + 2];
                fields.drive.value = knobs[4 * f + 3];
            }
            d.dualOffset.value = knobs[8];
            d.dualSmooth.value = knobs[9];
        }

        const auto level = (n % 11 == 5) ? 6.0f : 0.4f;
        // Both engines carry their state into the next block, so the run stops at the first
        // mismatch; later ones could be mere consequences of it.
        ASSERT_TRUE (nqtest::sameBlockOutput (*fused.engine, *passes.engine, length, level, random)) << "block " << n;
    }
}
