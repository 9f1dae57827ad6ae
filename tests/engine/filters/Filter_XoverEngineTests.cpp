/*
 * Checks a three-band crossover engine from outside: summed response, band switches, level knobs,
 * per-band delay and split limits. The tests write settings into the rig's data, call prepare(),
 * then measure gain with gainDb() or push noise through run() and read the engine's getters.
 * Settings go in before prepare(), so bands are tested as they start up, not while being switched.
 * The last test leaves the engine out and compares XoverSplit with a reference built from JUCE
 * filters, bit for bit.
 */
#include "engine/filters/Filter_XoverEngine.h"
#include "engine/filters/XoverSplit.h"

#include "FilterModelRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
    using XoverRig = nqtest::FilterModelRig<Filter_XoverEngine>;

    using nqtest::noise;

    // Small-signal gain of the drive stage at drive 0, which every band runs.
    const float driveDb = 20.0f * std::log10 (1.028f);

    // The enum is unscoped so its values serve directly as indices into xoverBands and into the
    // expected and actual arrays of the split test. Its order must follow the order of the bands
    // there.
    enum Band
    {
        low = 0,
        mid,
        high
    };
} // namespace

TEST (Filter_XoverEngine, DefaultsSumBackToAFlatResponse)
{
    XoverRig rig;
    rig.prepare();
    // Besides one point inside each band, the list holds both split frequencies. There two
    // neighbouring Linkwitz-Riley halves are each 6 dB down and in phase, so a phase or polarity
    // slip would show up as a dip.
    for (auto hz : { 60.0f, 335.0f, 1000.0f, 2241.0f, 8000.0f })
        EXPECT_NEAR (rig.gainDb (hz), driveDb, 0.3f) << hz;

    // The splits glided in from 50 Hz to the default knobs.
    EXPECT_NEAR (rig.engine->getLowSplitHz(), 335.0f, 2.0f);
    EXPECT_NEAR (rig.engine->getHighSplitHz(), 2241.0f, 10.0f);
}

TEST (Filter_XoverEngine, SoloAndMuteSwitchTheBands)
{
    struct Case
    {
        const char* what;
        bool muteMid, soloMid, muteLow;
        // For a silent band the figure is an upper bound, not an expected gain: -30 means anything
        // quieter than -30 dB passes.
        float lowDb, midDb, highDb; // expected gains at 60 Hz, 1 kHz, 10 kHz (+ drive)
    };
    const Case cases[] = {
        { "solo mid", false, true, false, -30.0f, 0.0f, -30.0f },
        { "mute low", false, false, true, -30.0f, 0.0f, 0.0f },
        // Mute wins over solo on the same band: nothing is heard.
        { "solo and mute mid", true, true, false, -30.0f, -30.0f, -30.0f },
    };

    for (const auto& c : cases)
    {
        // A new rig for each case keeps flags and filter memory of one case out of the next.
        XoverRig rig;
        auto& bands = rig.data.xoverBands;
        bands[mid].bandFlags[FilterEngineData::xoverMute] = c.muteMid;
        bands[mid].bandFlags[FilterEngineData::xoverSolo] = c.soloMid;
        bands[low].bandFlags[FilterEngineData::xoverMute] = c.muteLow;
        rig.prepare();

        const float hz[] = { 60.0f, 1000.0f, 10000.0f };
        const float expected[] = { c.lowDb, c.midDb, c.highDb };
        for (int b = 0; b < 3; ++b)
        {
            const auto db = rig.gainDb (hz[b]);
            // The -20 dB threshold only sorts the table's two kinds of entry. An entry of -30 is
            // tested as a limit, while 0 must be met within 1 dB of 0 + 0.24 dB of drive.
            if (expected[b] < -20.0f)
                EXPECT_LT (db, expected[b]) << c.what << " " << hz[b];
            else
                EXPECT_NEAR (db, expected[b] + driveDb, 1.0f) << c.what << " " << hz[b];
        }
    }
}

TEST (Filter_XoverEngine, LevelKnobMapping)
{
    struct Case
    {
        float knob, db;
    };
    // From 0.5 upwards the points lie on a line of 32 dB per unit: (0.75 - 0.5) * 32 = 8 dB. Below
    // 0.5 the curve drops to -100 dB at zero, and a negative knob gives the same floor.
    const Case cases[] = { { 0.0f, -100.0f }, { 0.25f, -3.612f }, { 0.5f, 0.0f },
                           { 0.75f, 8.0f },   { 1.0f, 16.0f },    { -1.0f, -100.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (Filter_XoverEngine::levelDecibels (c.knob), c.db, 0.01f) << c.knob;

    // Level 0 silences a band, level 1 lifts it by 16 dB.
    XoverRig rig;
    rig.data.xoverBands[high].level.value = 1.0f;
    rig.data.xoverBands[low].level.value = 0.0f;
    rig.prepare();
    EXPECT_NEAR (rig.gainDb (10000.0f), 16.0f + driveDb, 0.5f);
    EXPECT_LT (rig.gainDb (60.0f), -30.0f);
}

TEST (Filter_XoverEngine, HaasOfABandDelaysOneChannel)
{
    XoverRig rig;
    for (auto& band : rig.data.xoverBands)
        band.haas.value = 1.0f; // right channel late by up to 40 ms
    rig.prepare();
    rig.run (0.5, noise);
    for (int b = 0; b < 3; ++b)
    {
        EXPECT_EQ (rig.engine->getBand (b).getHaas().getSmoothedDelay (0), 0.0f);
        EXPECT_GT (rig.engine->getBand (b).getHaas().getSmoothedDelay (1), 100.0f);
        // The target is fixed exactly, 0.04 * 48000 = 1920 samples, while the smoothed delay above
        // only has to pass 100 samples, so the speed of the glide is left open.
        EXPECT_NEAR (rig.engine->getBand (b).getHaas().getTargetDelay (1), 0.04f * 48000.0f, 0.5f);
    }
}

TEST (Filter_XoverEngine, SplitsStayBelowNyquistAtLowRates)
{
    XoverRig rig (22050.0);
    rig.data.xoverLowPoint = 1.0f;
    rig.data.xoverHighPoint = 1.0f; // 15 kHz asked for
    rig.prepare();
    const auto out = rig.run (0.5, noise);
    EXPECT_LT (rig.engine->getHighSplitHz(), 11025.0f);
    EXPECT_TRUE (nqtest::allFinite (out));
    // A filter that has started to blow up can still be finite after half a second, so the peak is
    // limited as well.
    EXPECT_LT (nqtest::peak (out[0]), 4.0);
}

// The inlined split against the three JUCE filters it stands in for, wired as
// the model wired them: every band to the bit, through cutoff changes at
// every block, both channels, and a tail of silence where the states' snap
// to zero acts.
TEST (Filter_XoverEngine, SplitMatchesThreeJuceLinkwitzRileyFiltersToTheBit)
{
    struct Case
    {
        double rate;
        int blockSize;
        float lowHz, highHz, lowEndHz, highEndHz;
    };

    // The cases sweep the cutoffs up, down and close to Nyquist (0.49 of the rate), and the low
    // split stays below the high one throughout.
    for (const auto& c : { Case{ 48000.0, 32, 335.0f, 2241.0f, 50.0f, 15000.0f },
                           Case{ 44100.0, 512, 50.0f, 300.0f, 5000.0f, 0.49f * 44100.0f },
                           Case{ 22050.0, 64, 1000.0f, 0.49f * 22050.0f, 50.0f, 60.0f } })
    {
        juce::dsp::LinkwitzRileyFilter<float> splitLow, splitHigh, lowAllpass;
        for (auto* f : { &splitLow, &splitHigh, &lowAllpass })
            f->prepare ({ c.rate, static_cast<juce::uint32> (c.blockSize), 2 });
        XoverSplit split;
        split.prepare (c.rate);

        constexpr int blocks = 60;
        std::vector<float> expected[3], actual[3];
        for (int b = 0; b < 3; ++b)
        {
            expected[b].resize (static_cast<size_t> (c.blockSize));
            actual[b].resize (static_cast<size_t> (c.blockSize));
        }

        for (int block = 0; block < blocks; ++block)
        {
            // Dividing by blocks - 1 makes t run from exactly 0 to exactly 1, so block 59 uses the
            // end frequencies themselves.
            const auto t = static_cast<float> (block) / static_cast<float> (blocks - 1);
            const auto lowHz = c.lowHz + t * (c.lowEndHz - c.lowHz);
            const auto highHz = c.highHz + t * (c.highEndHz - c.highHz);
            splitLow.setCutoffFrequency (lowHz);
            splitHigh.setCutoffFrequency (highHz);
            // The low band skips the high split, so it passes through an all-pass at the same
            // cutoff. This gives it the phase shift that mid and high pick up there; without it
            // the bands would not sum flat.
            lowAllpass.setCutoffFrequency (highHz);
            split.setCutoffs (lowHz, highHz);

            for (int ch = 0; ch < 2; ++ch)
            {
                // The second half of the run is silence.
                std::vector<float> in (static_cast<size_t> (c.blockSize), 0.0f);
                if (block < blocks / 2)
                    for (size_t i = 0; i < in.size(); ++i)
                        in[i] = noise (ch, static_cast<long> (block * c.blockSize) + static_cast<long> (i));

                for (size_t i = 0; i < in.size(); ++i)
                {
                    float l, h, a, b;
                    splitLow.processSample (ch, in[i], l, h);
                    splitHigh.processSample (ch, h, expected[mid][i], expected[high][i]);
                    lowAllpass.processSample (ch, l, a, b);
                    expected[low][i] = a + b;
                }
                split.process (ch, in.data(), actual[low].data(), actual[mid].data(), actual[high].data(), in.size());

                // memcmp is stricter than comparing floats, since it also tells -0.0 from 0.0.
                for (int band = 0; band < 3; ++band)
                    ASSERT_EQ (0, std::memcmp (expected[band].data(), actual[band].data(), in.size() * sizeof (float)))
                        << c.rate << " Hz, block " << block << ", channel " << ch << ", band " << band;
            }

            // JUCE's processSample() does not snap its states by itself, so the reference does it
            // here by hand. Both sides must snap at the same moment, after both channels of a
            // block, or the silent tail would differ.
            for (auto* f : { &splitLow, &splitHigh, &lowAllpass })
                f->snapToZero();
            split.snapToZero();
        }
    }
}
