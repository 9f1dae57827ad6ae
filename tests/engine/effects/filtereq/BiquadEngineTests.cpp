/*
 * Tests the biquad engine by writing knobs into the rig's parameter record, running blocks, and
 * comparing the measured gain or the filter's own magnitude with the formulas in BiquadResponse.
 * The order matters: a knob is written first and a block run afterwards, because the engine picks
 * the change up while it processes. The last test follows a second path, where a processed block
 * publishes coefficients and the message side takes them once.
 */
#include "../FilterFxRig.h"

#include "engine/effects/filtereq/BiquadResponse.h"
#include "engine/effects/filtereq/NqBiquadEngine.h"

using filterfx::Rig;

namespace
{
    constexpr int biquadType = 15;
}

TEST (BiquadEngine, EachResponseHasItsDesignedGainAtTheCorner)
{
    // Cutoff knob 0.5 is 632.5 Hz; Q knob 0.5 is Q 0.904; gain knob at the top is +12 dB.
    const auto q = BiquadResponse::qFromPosition (0.5f);
    // At its corner a second-order low-pass or high-pass has a gain equal to Q, so types 0 and 2
    // should read 20 log10 (0.904), about -0.88 dB.
    const auto qDb = 20.0 * std::log10 ((double) q);
    struct Case
    {
        int type;
        double expectedDb;
        double toleranceDb;
    };
    // The shelves, types 4 and 6, reach half their gain in dB at the corner, 6 of the 12, while
    // the bell, type 5, has all of it there.
    const Case cases[] = {
        { 0, qDb, 0.2 },  { 1, 0.0, 0.2 },   { 2, qDb, 0.2 },  { 3, -30.0, 0.0 }, // the notch: at most -30 dB
        { 4, 6.0, 0.25 }, { 5, 12.0, 0.25 }, { 6, 6.0, 0.25 },
    };
    const auto corner = (double) BiquadResponse::cutoffHz (0.5f);
    EXPECT_NEAR (corner, 632.46, 0.05);

    for (const auto& c : cases)
    {
        Rig rig (biquadType);
        rig.fx.biquadParams.filterShape = c.type;
        rig.fx.biquadParams.cutoff.value = 0.5f;
        rig.fx.biquadParams.q.value = 0.5f;
        rig.fx.biquadParams.gain.value = 1.0f;
        const auto db = rig.gainDb (corner);
        // A notch is ideally bottomless at its centre, so it gets a one-sided limit instead of a
        // value with a tolerance.
        if (c.type == 3)
            EXPECT_LT (db, -30.0) << "notch";
        else
            EXPECT_NEAR (db, c.expectedDb, c.toleranceDb) << "type " << c.type;
    }
}

TEST (BiquadEngine, GainKnobAtTheMiddleLeavesTheShelvesAndBellFlat)
{
    for (int type = 4; type <= 6; ++type)
    {
        Rig rig (biquadType);
        rig.fx.biquadParams.filterShape = type;
        rig.fx.biquadParams.cutoff.value = 0.5f;
        rig.fx.biquadParams.gain.value = 0.5f;
        EXPECT_EQ (BiquadResponse::gainFactor (0.5f), 1.0f);
        // One frequency lies on each side of the 632 Hz corner, so whichever side a shelf acts on
        // is covered.
        EXPECT_NEAR (rig.gainDb (300.0), 0.0, 0.01) << type;
        EXPECT_NEAR (rig.gainDb (3000.0), 0.0, 0.01) << type;
    }
}

TEST (BiquadEngine, CutoffJumpGlidesOverTwentyFourChunksAt48k)
{
    Rig rig (biquadType, 48000.0, 64);
    auto& engine = dynamic_cast<NqBiquadEngine&> (*rig.engine);
    rig.fx.biquadParams.cutoff.value = 0.00001f;
    const auto silence = [] (int, long) { return 0.0f; };
    rig.runBlock (silence);
    const auto bottom = engine.getFilter().magnitudeAt (5000.0, rig.rate);

    rig.fx.biquadParams.cutoff.value = 1.0f;
    rig.runBlock (silence);
    const auto firstStep = engine.getFilter().magnitudeAt (5000.0, rig.rate);
    EXPECT_GT (firstStep, bottom) << "moves in the first chunk";
    // With 64-sample blocks each call is one chunk. The step above was chunk 1, so these 22 calls
    // end at chunk 23 and the next call is the 24th, 24 x 64 / 48000 = 32 ms after the jump.
    for (int chunk = 2; chunk <= 23; ++chunk)
        rig.runBlock (silence);
    const auto beforeLast = engine.getFilter().magnitudeAt (5000.0, rig.rate);
    rig.runBlock (silence);
    const auto arrived = engine.getFilter().magnitudeAt (5000.0, rig.rate);
    EXPECT_GT (std::abs (arrived - beforeLast), 1.0e-4f) << "still gliding in chunk 23";
    rig.runBlock (silence);
    EXPECT_FLOAT_EQ (engine.getFilter().magnitudeAt (5000.0, rig.rate), arrived) << "arrived after 24 chunks";
}

TEST (BiquadEngine, DisplayCoefficientsFollowTheKnobsOnTheMessageSide)
{
    Rig rig (biquadType);
    auto& engine = dynamic_cast<NqBiquadEngine&> (*rig.engine);
    const auto silence = [] (int, long) { return 0.0f; };
    std::array<float, 6> raw{};

    rig.fx.biquadParams.filterShape = 5;
    rig.fx.biquadParams.gain.value = 1.0f;
    rig.runBlock (silence);
    ASSERT_TRUE (NqBiquadEngine::takeDisplayCoefficients (rig.fx.biquadParams, raw));
    EXPECT_FALSE (NqBiquadEngine::takeDisplayCoefficients (rig.fx.biquadParams, raw)) << "nothing new";

    // The display designs at 44100 Hz with the 22 kHz top; a bell at the top of its gain.
    const auto expected = NqBiquadEngine::computeDisplayCoefficients (
        { 5, BiquadResponse::gainFactor (0.999999f),
          juce::jlimit (0.00001f, 0.999999f, rig.fx.biquadParams.q.value.get()),
          juce::jlimit (0.00001f, 0.999999f, rig.fx.biquadParams.cutoff.value.get()) });
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ (raw[(size_t) i], expected[(size_t) i]) << i;

    rig.runBlock (silence);
    EXPECT_FALSE (NqBiquadEngine::takeDisplayCoefficients (rig.fx.biquadParams, raw)) << "a block with nothing moved publishes nothing";
    // A change of shape alone, with the knobs left where they are, must publish too.
    rig.fx.biquadParams.filterShape = 0;
    rig.runBlock (silence);
    EXPECT_TRUE (NqBiquadEngine::takeDisplayCoefficients (rig.fx.biquadParams, raw));
}
