/*
 * Tests the three-band and tilt equalisers along two paths. On the audio path, knobs are written
 * to the rig's record and the resulting gain is measured at chosen frequencies, including after
 * the engine is prepared again at another rate. On the display path, running blocks publishes the
 * current stages, and a static call on the same record turns them into a curve on the message
 * side. A curve can therefore be taken only after a block has run.
 */
#include "../FilterFxRig.h"

#include "engine/effects/filtereq/Nq3BandEqEngine.h"
#include "engine/effects/filtereq/NqTiltEqEngine.h"
#include "support/AllocationCounter.h"
#include "support/LockCounter.h"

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
        // 220 x 25^0.5 = 1100 Hz, the geometric middle of 220 to 5500 Hz, which is where a
        // frequency knob at 0.5 puts the peak.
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
    auto& eq = dynamic_cast<Nq3BandEqEngine&> (*rig.engine);
    rig.fx.threeBandEqParams.highPass = 0.5f; // 83.7 Hz
    rig.fx.threeBandEqParams.lowPass = 0.5f;  // 6.3 kHz at 48 kHz
    // The gain is measured before the stage flag is read, because measuring runs the engine on the
    // new knobs and that is what switches the stages.
    EXPECT_NEAR (rig.gainDb (83.7), -3.0, 0.3);
    EXPECT_TRUE (eq.getChain().isActive (Nq3BandEqEngine::highPassStage));
    EXPECT_LT (rig.gainDb (20.0), -10.0);

    // Each cut filter is off at the end of its range where it would remove nothing: the high-pass
    // at 0, the low-pass at 1.
    rig.fx.threeBandEqParams.highPass = 0.0f;
    rig.fx.threeBandEqParams.lowPass = 1.0f;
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

    // The rig's rate changes together with the engine's, so the test tone stays at 1100 Hz.
    // Coefficients left over from 44.1 kHz would put the peak at 1100 x 96000 / 44100, about 2395
    // Hz, and the gain measured here would miss 10 dB.
    rig.rate = 96000.0;
    rig.engine->prepare ({ rig.rate, (juce::uint32) rig.blockSize, 2 });
    EXPECT_NEAR (rig.gainDb (centre), 10.0, 0.1);
}

TEST (EqEngines, DisplayCurveIsComputedOnTheMessageSideOnlyAfterAMove)
{
    Rig rig (tiltType);
    auto& record = rig.fx.tiltEqParams;
    const auto silence = [] (int, long) { return 0.0f; };
    std::vector<double> curve;

    // With true as the last argument the call also accepts a curve handed over earlier, yet before
    // the first publish there is none, so it fails and leaves the vector empty.
    EXPECT_FALSE (NqTiltEqEngine::takeDisplayMagnitudes (record, curve, true)) << "nothing published yet";
    EXPECT_TRUE (curve.empty());

    record.tilt.value = 0.0f;
    rig.runSeconds (0.1, silence);
    ASSERT_TRUE (NqTiltEqEngine::takeDisplayMagnitudes (record, curve, false));
    ASSERT_EQ (curve.size(), (size_t) NqEqEngineBase::numDisplayPoints);
    // The curve holds linear magnitudes, so +12 dB is stored as about 3.98 and -12 dB as about
    // 0.25.
    EXPECT_NEAR (20.0 * std::log10 (curve.front()), 12.0, 0.3) << "20 Hz";
    EXPECT_NEAR (20.0 * std::log10 (curve.back()), -12.0, 0.3) << "21 kHz";
    EXPECT_NEAR (NqTiltEqEngine::getDisplayFrequencies().back(), 21000.0, 1.0e-6);

    rig.runSeconds (0.1, silence);
    EXPECT_FALSE (NqTiltEqEngine::takeDisplayMagnitudes (record, curve, false))
        << "blocks with nothing moved hand nothing over";

    // A display opened later still draws what was handed over last.
    std::vector<double> later;
    ASSERT_TRUE (NqTiltEqEngine::takeDisplayMagnitudes (record, later, true));
    EXPECT_EQ (later, curve);
}

// The audio side hands the display its stages without a lock or an
// allocation, the first publish included, while the display side is
// holding and reading the previous ones.
TEST (EqEngines, ThreeBandHandOverNeitherLocksNorAllocatesOnTheAudioSide)
{
    Rig rig (threeBandType);
    auto& record = rig.fx.threeBandEqParams;
    const auto tone = [] (int, long i) { return 0.1f * std::sin (0.05f * (float) i); };

    // The counts are copied out while the counters are alive and checked after their scope, so
    // whatever the test macros allocate or lock is not counted.
    std::size_t allocations = 0, locks = 0;
    {
        nqtest::ScopedAllocationCounter allocationCounter;
        nqtest::ScopedLockCounter lockCounter;
        rig.runBlock (tone); // the first block publishes
        record.lowGain.value = 1.0f;
        rig.runBlock (tone);
        allocations = allocationCounter.getCount();
        locks = lockCounter.getCount();
    }
    EXPECT_EQ (allocations, 0u);
    // A build that cannot count locks would report zero without proving anything, so the check is
    // made only where counting works.
    if (nqtest::ScopedLockCounter::isCounting())
        EXPECT_EQ (locks, 0u);

    // Gives the low gain time to finish its move before the curve is read.
    rig.runSeconds (0.2, tone);
    std::vector<double> curve;
    ASSERT_TRUE (Nq3BandEqEngine::takeDisplayMagnitudes (record, curve, false));
    ASSERT_EQ (curve.size(), (size_t) NqEqEngineBase::numDisplayPoints);
    EXPECT_NEAR (20.0 * std::log10 (curve.front()), 10.0, 0.5) << "20 Hz under the low shelf";
    EXPECT_NEAR (20.0 * std::log10 (curve.back()), 0.0, 0.5) << "the top";
}
