/*
 * Measures the three-band and tilt equalisers as black boxes: a test sets knob values in the
 * parameter record, and the rig reports the engine's gain in decibels at a frequency. Where the
 * gain alone is not enough, the engine is cast to its concrete type to look at its filter stages
 * or its display curve. Knobs run from 0 to 1, and the last test covers how the curve is handed
 * over to the display.
 */
#include "FilterFxRig.h"

#include "engine/effects/Nq3BandEqEngine.h"
#include "engine/effects/NqTiltEqEngine.h"

using filterfx::Rig;

namespace
{
    constexpr int threeBandType = 17;
    constexpr int tiltType = 19;
} // namespace

TEST (EqEngines, ResetValuesAreFlat)
{
    for (const auto type : { threeBandType, tiltType })
        for (const auto hz : { 40.0, 1000.0, 12000.0 })
        {
            Rig rig (type);
            EXPECT_NEAR (rig.gainDb (hz), 0.0, 0.02) << type << " at " << hz;
        }
}

TEST (EqEngines, ThreeBandMidGainReachesTenDecibelsAtItsCentre)
{
    struct Case
    {
        float gain;
        double expectedDb;
    };
    for (const auto c : { Case{ 1.0f, 10.0 }, Case{ 0.0f, -10.0 } })
    {
        Rig rig (threeBandType);
        rig.fx.threeBandEqParams.midGain.value = c.gain;
        rig.fx.threeBandEqParams.midFreq.value = 0.5f;
        // The middle of the knob is the geometric middle of its range: 220 * 25^0.5 = 1100 Hz.
        EXPECT_NEAR (rig.gainDb (220.0 * std::sqrt (25.0)), c.expectedDb, 0.1) << c.gain;
        EXPECT_NEAR (rig.gainDb (30.0), 0.0, 0.5) << "far below the peak";
    }
}

TEST (EqEngines, TiltAtZeroLiftsTheLowsAndCutsTheHighsByTwelveDecibels)
{
    Rig rig (tiltType);
    rig.fx.tiltEqParams.tilt.value = 0.0f;
    EXPECT_NEAR (rig.gainDb (50.0), 12.0, 0.3);
    EXPECT_NEAR (rig.gainDb (15000.0), -12.0, 0.3);

    Rig rising (tiltType);
    rising.fx.tiltEqParams.tilt.value = 1.0f;
    EXPECT_NEAR (rising.gainDb (50.0), -12.0, 0.3);
    EXPECT_NEAR (rising.gainDb (15000.0), 12.0, 0.3);
}

TEST (EqEngines, CutFiltersSwitchOnInsideTheirRangeAndOffAtTheEnds)
{
    Rig rig (threeBandType);
    // A cast to a reference throws if the factory built another type, so the test cannot go on
    // with the wrong engine.
    auto& eq = dynamic_cast<Nq3BandEqEngine&> (*rig.engine);
    rig.fx.threeBandEqParams.highPass = 0.5f; // 83.7 Hz
    rig.fx.threeBandEqParams.lowPass = 0.5f;  // 6.3 kHz at 48 kHz
    EXPECT_NEAR (rig.gainDb (83.7), -3.0, 0.3);
    EXPECT_TRUE (eq.getChain().isActive (Nq3BandEqEngine::highPassStage));
    EXPECT_LT (rig.gainDb (20.0), -10.0);

    rig.fx.threeBandEqParams.highPass = 0.0f;
    rig.fx.threeBandEqParams.lowPass = 1.0f;
    // The gain is measured before the stage flags are read, so that the engine has run with the
    // new knob values by then.
    EXPECT_NEAR (rig.gainDb (20.0), 0.0, 0.02);
    EXPECT_FALSE (eq.getChain().isActive (Nq3BandEqEngine::highPassStage));
    EXPECT_FALSE (eq.getChain().isActive (Nq3BandEqEngine::lowPassStage));
}

TEST (EqEngines, CoefficientsFollowASampleRateChangeWithoutAKnobMoving)
{
    // The same knobs prepared again at another rate must give the same
    // response in Hz, not the old rate's coefficients.
    Rig rig (threeBandType, 44100.0);
    rig.fx.threeBandEqParams.midGain.value = 1.0f;
    const auto centre = 220.0 * std::sqrt (25.0);
    EXPECT_NEAR (rig.gainDb (centre), 10.0, 0.1);

    // The rig's rate has to change along with the engine's, or the measurement would place its
    // test frequency by the old rate.
    rig.rate = 96000.0;
    rig.engine->prepare ({ rig.rate, (juce::uint32) rig.blockSize, 2 });
    EXPECT_NEAR (rig.gainDb (centre), 10.0, 0.1);
}

TEST (EqEngines, DisplayCurveIsComputedOnTheMessageSideOnlyAfterAMove)
{
    Rig rig (tiltType);
    auto& eq = dynamic_cast<NqTiltEqEngine&> (*rig.engine);
    auto& record = rig.fx.tiltEqParams;
    const auto silence = [] (int, long) { return 0.0f; };

    record.tilt.value = 0.0f;
    // Running blocks lets the engine notice the moved knob; refreshDisplay then computes the
    // curve.
    rig.runSeconds (0.1, silence);
    ASSERT_TRUE (eq.refreshDisplay());
    // Taking the flag also resets it, and the check at the end that it is still false depends on
    // that.
    EXPECT_TRUE (record.curveRefresh.exchange (false));
    {
        // The points are shared with the display side and are read under their lock. They hold
        // linear gains, hence the conversion to decibels.
        const juce::ScopedLock sl (record.curveLock);
        ASSERT_EQ (record.curvePoints.size(), (size_t) NqEqEngineBase::numDisplayPoints);
        EXPECT_NEAR (20.0 * std::log10 (record.curvePoints.front()), 12.0, 0.3) << "20 Hz";
        EXPECT_NEAR (20.0 * std::log10 (record.curvePoints.back()), -12.0, 0.3) << "21 kHz";
    }
    EXPECT_NEAR (NqTiltEqEngine::getDisplayFrequencies().back(), 21000.0, 1.0e-6);

    rig.runSeconds (0.1, silence);
    EXPECT_FALSE (eq.refreshDisplay()) << "blocks with nothing moved hand nothing over";
    EXPECT_FALSE (record.curveRefresh.load());
}
