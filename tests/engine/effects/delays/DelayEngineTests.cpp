#include "engine/FxEngineFactory.h"
#include "engine/effects/delays/NqDlEngineBase.h"
#include "engine/effects/delays/NqFilterDlEngine.h"
#include "engine/effects/delays/NqMTapDlEngine.h"
#include "engine/effects/delays/NqModDlEngine.h"
#include "engine/effects/delays/NqResoDlEngine.h"
#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include "../../filters/BlockRunner.h"
#include "../FilterFxRig.h"
#include "../ModEffectsTestRig.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
    using modfxtest::blockSize;
    using modfxtest::rate;

    // A delay engine of the given type from the factory, prepared as the rack
    // handler does, with the runs and record access these tests use.
    struct DelayRig : modfxtest::EngineRig
    {
        explicit DelayRig (int type)
            : modfxtest::EngineRig (type)
        {
        }

        nqtest::Channels run (double seconds, const std::function<float (int, long)>& input)
        {
            return nqtest::runProcessor (*engine, (int) (seconds * rate), blockSize, input);
        }

        // Lets the mixer arrive at the record's settings, then empties the unit.
        void settle()
        {
            run (0.05, [] (int, long) { return 0.0f; });
            engine->reset();
        }

        // Blocks of a sine on a buffer allocated beforehand, so that a counter
        // around this call sees only the engine.
        void processInPlace (int blocks)
        {
            for (int b = 0; b < blocks; ++b)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, 0.3f * std::sin (0.02f * (float) (b * blockSize + i)));
                juce::dsp::AudioBlock<float> block (buffer);
                engine->process (juce::dsp::ProcessContextReplacing<float> (block));
            }
        }

        DelayParamsBase& record (int type) { return modfxtest::delayRecordOf (fx, type); }
    };

    // Wet only at unity input gain, tone filters wide open.
    void setWetOnly (DelayParamsBase& r)
    {
        r.mix.value = 1.0f;
        r.input.value = 60.0f / 66.0f;
        r.highPass.value = 0.0f;
        r.lowPass.value = 1.0f;
    }

    // Sum of squares of x over [from, to).
    double energy (const std::vector<float>& x, long from, long to)
    {
        double e = 0.0;
        for (long i = std::max (0L, from); i < std::min ((long) x.size(), to); ++i)
            e += (double) x[(size_t) i] * x[(size_t) i];
        return e;
    }

    long peakIndex (const std::vector<float>& x, long from, long to)
    {
        long best = from;
        for (long i = from; i < std::min ((long) x.size(), to); ++i)
            if (std::abs (x[(size_t) i]) > std::abs (x[(size_t) best]))
                best = i;
        return best;
    }

    const auto impulse = [] (int, long n) { return n == 0 ? 0.1f : 0.0f; };

    constexpr int delayTypes[] = { 1, 2, 3, 4, 5, 6 };

    // The delays whose line follows the tempo (the modulated and multi-tap
    // delays have a one-second limit).
    bool followsTempo (int type)
    {
        return type != 4 && type != 5;
    }

    void setTempo (DelayRig& rig, float bpm)
    {
        rig.gate.tempoReciprocal = 1.0f / bpm;
        rig.fx.tempoReciprocal = 1.0f / bpm;
    }

    // Wet only, synced to 1/1 dotted: 6 beats, the right side 8.
    void setLongSyncedEcho (DelayParamsBase& r, float feedback)
    {
        setWetOnly (r);
        r.feedback.value = feedback;
        r.tempoSync = true;
        r.syncedTime.value = 7.0f;
        r.noteKind = 2;
        r.lrOffset.value = 1.0f;
    }
} // namespace

TEST (DelayEngines, DefaultTimesAt120Bpm)
{
    DelayRig rig (1);
    rig.run (0.01, impulse);
    auto* engine = dynamic_cast<NqDlEngineBase*> (rig.engine.get());
    ASSERT_NE (engine, nullptr);
    EXPECT_FLOAT_EQ (engine->getDelayTimeLeft(), 0.375f);
    EXPECT_FLOAT_EQ (engine->getDelayTimeRight(), 0.375f);
    EXPECT_FLOAT_EQ (engine->getMaxDelaySeconds(), 4.5f);
}

TEST (DelayEngines, SimpleDelayEchoSpacingAndDecay)
{
    DelayRig rig (1);
    auto& r = rig.fx.smpDlParams;
    setWetOnly (r);
    r.feedback.value = 0.5f; // 0.6 in the loop
    rig.settle();

    // A short 2 kHz burst, well inside the pass band of the tone filters.
    const auto burst = [] (int, long n)
    {
        if (n >= 200)
            return 0.0f;
        const auto window = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) n / 200.0f);
        return 0.1f * window * std::sin (juce::MathConstants<float>::twoPi * 2000.0f / 48000.0f * (float) n);
    };
    const auto out = rig.run (2.0, burst);
    const long spacing = 18000; // 0.375 s
    double previousEnergy = 0.0;
    long previousPeak = 0;
    float previousValue = 0.0f;
    for (int k = 1; k <= 4; ++k)
    {
        const auto at = peakIndex (out[0], k * spacing, k * spacing + 200);
        EXPECT_EQ (out[1][(size_t) at], out[0][(size_t) at]) << "both channels alike";
        const auto e = std::sqrt (energy (out[0], k * spacing - 100, k * spacing + 300));
        if (k > 1)
        {
            EXPECT_NEAR ((double) (at - previousPeak), (double) spacing, 1.0) << "echo " << k;
            // Each echo carries 0.6 of the previous one, with the opposite sign.
            EXPECT_NEAR (e / previousEnergy, 0.6, 0.015) << "echo " << k;
            EXPECT_LT (out[0][(size_t) at] * previousValue, 0.0f) << "echo " << k;
        }
        previousEnergy = e;
        previousPeak = at;
        previousValue = out[0][(size_t) at];
    }
    std::vector<float> input;
    for (long n = 0; n < 300; ++n)
        input.push_back (burst (0, n));
    EXPECT_NEAR ((double) peakIndex (out[0], spacing - 100, spacing + 300),
                 (double) (peakIndex (input, 0, 300) + spacing), 1.0)
        << "the first echo one delay time after the input";
    EXPECT_LT (energy (out[0], 300, spacing - 100), 1.0e-12) << "nothing before the first echo";
}

TEST (DelayEngines, InvertKeepsTheSignOfEveryEcho)
{
    DelayRig rig (1);
    auto& r = rig.fx.smpDlParams;
    setWetOnly (r);
    r.invertFeedback = true;
    rig.settle();
    const auto out = rig.run (1.2, impulse);
    const auto first = out[0][(size_t) peakIndex (out[0], 17800, 18200)];
    const auto second = out[0][(size_t) peakIndex (out[0], 35800, 36200)];
    EXPECT_GT (first * second, 0.0f);
}

TEST (DelayEngines, PingPongWithSwapStartsOnTheRight)
{
    DelayRig rig (1);
    auto& r = rig.fx.smpDlParams;
    setWetOnly (r);
    r.pingPong = true;
    r.swap = true;
    rig.settle();
    const auto out = rig.run (1.0, impulse);
    EXPECT_GT (std::abs (out[1][(size_t) peakIndex (out[1], 17800, 18200)]), 0.05f);
    EXPECT_LT (energy (out[0], 1, 30000), 1.0e-6) << "the left side waits a further time";
    EXPECT_GT (energy (out[0], 35000, 37000), 1.0e-4);
}

TEST (DelayEngines, LowTempoTimesStayInsidePreparedLine)
{
    DelayRig rig (1);
    auto& r = rig.fx.smpDlParams;
    setWetOnly (r);
    r.syncedTime.value = 7.0f; // 1/1 dotted: 36 s at 10 BPM
    r.lrOffset.value = 1.0f;
    rig.gate.tempoReciprocal = 0.1f;
    rig.fx.tempoReciprocal = 0.1f;

    auto* engine = dynamic_cast<NqDlEngineBase*> (rig.engine.get());
    nqtest::ScopedAllocationCounter counter;
    rig.engine->reset();
    rig.processInPlace (20);
#if ! defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ (counter.getCount(), 0u) << "no resize on the audio thread";
#endif
    EXPECT_FLOAT_EQ (engine->getMaxDelaySeconds(), 54.0f);
    EXPECT_FLOAT_EQ (engine->getDelayTimeLeft(), 36.0f);
    EXPECT_FLOAT_EQ (engine->getDelayTimeRight(), 48.0f);
    EXPECT_GE (engine->getLineCapacitySeconds(), 54.0f);
}

TEST (DelayEngines, BoundedAtMaximumFeedbackWithLoudInput)
{
    for (const auto type : delayTypes)
    {
        DelayRig rig (type);
        auto& r = rig.record (type);
        setWetOnly (r);
        r.input.value = 1.0f;
        r.feedback.value = 1.0f;
        r.syncedTime.value = 0.0f;
        r.pingPong = type == 1;
        juce::Random random (7);
        const auto out = rig.run (3.0, [&] (int, long) { return 16.0f * (2.0f * random.nextFloat() - 1.0f); });
        float worst = 0.0f;
        for (const auto& ch : out)
            for (const auto x : ch)
            {
                ASSERT_TRUE (std::isfinite (x)) << type;
                worst = std::max (worst, std::abs (x));
            }
        EXPECT_LT (worst, 2000.0f) << type;
    }
}

TEST (DelayEngines, SilenceDecaysToExactZero)
{
    for (const auto type : delayTypes)
    {
        DelayRig rig (type);
        auto& r = rig.record (type);
        r.feedback.value = 0.5f;
        r.syncedTime.value = 0.0f;
        const auto out = rig.run (12.0, [] (int, long n) { return n < 4800 ? 0.5f : 0.0f; });
        EXPECT_EQ (out[0].back(), 0.0f) << type;
        EXPECT_EQ (out[1].back(), 0.0f) << type;
    }
}

TEST (DelayEngines, DuckingAmountZeroLeavesTheWetSignal)
{
    DelayRig plain (1), ducked (1);
    for (auto* rig : { &plain, &ducked })
        setWetOnly (rig->fx.smpDlParams);
    ducked.fx.smpDlParams.duckAmount = 1.0f;
    const auto tone = [] (int, long n) { return 0.5f * std::sin (0.03f * (float) n); };
    const auto a = plain.run (1.0, tone);
    const auto b = ducked.run (1.0, tone);
    EXPECT_LT (energy (b[0], 18000, 24000), 0.2 * energy (a[0], 18000, 24000)) << "ducked by the input";
}

TEST (DelayEngines, EveryDelayRunsWithoutAllocatingAndReportsNoLatency)
{
    for (const auto type : delayTypes)
    {
        DelayRig rig (type);
        auto& r = rig.record (type);
        r.duckAmount = 0.5f;
        r.reverse = true;
        r.pingPong = true;
        rig.run (0.1, impulse);
        {
            nqtest::ScopedAllocationCounter counter;
            rig.processInPlace (100);
            rig.engine->reset();
            rig.processInPlace (10);
#if ! defined(__SANITIZE_ADDRESS__)
            EXPECT_EQ (counter.getCount(), 0u) << type;
#endif
        }
        EXPECT_EQ (rig.engine->getLatencyInSamples(), 0) << type;
        EXPECT_GT (rig.buffer.getRMSLevel (0, 0, blockSize), 0.01f) << type;
    }
}

TEST (DelayEngines, PowerOffGoesDryAndComesBackEmpty)
{
    for (const auto type : delayTypes)
    {
        DelayRig rig (type);
        auto& r = rig.record (type);
        setWetOnly (r);
        r.feedback.value = 0.9f;
        r.syncedTime.value = 0.0f;
        rig.run (0.5, [] (int, long n) { return 0.3f * std::sin (0.01f * (float) n); });
        r.power = false;
        rig.run (0.2, [] (int, long) { return 0.0f; });
        r.power = true;
        const auto out = rig.run (0.02, [] (int, long) { return 0.0f; });
        EXPECT_LT (nqtest::peak (out[0]), 1.0e-6) << "no stale tail after switching on, type " << type;
    }
}

TEST (ResoDelay, NoteFromKnobAndModulation)
{
    EXPECT_EQ (NqResoDlEngine::noteFor (36.0f, 0.0f), 48);
    EXPECT_EQ (NqResoDlEngine::noteFor (72.0f, 0.99999994f), 131);
    EXPECT_EQ (NqResoDlEngine::noteFor (0.0f, -0.99999994f), -35);
    EXPECT_EQ (NqResoDlEngine::noteFor (100.0f, 0.0f), 84);
}

TEST (ResoDelay, TheResonatorRingsInTheRepeats)
{
    DelayRig on (3), off (3);
    for (auto* rig : { &on, &off })
        setWetOnly (rig->fx.resoDlParams);
    off.fx.resoDlParams.resonatorOn = false;
    on.settle();
    off.settle();
    const auto a = on.run (0.6, impulse);
    const auto b = off.run (0.6, impulse);
    // Without the resonator the echo is a click; with it, a ringing tone.
    EXPECT_GT (energy (a[0], 18300, 27000), 100.0 * energy (b[0], 18300, 27000));
}

TEST (FilterDelay, BandPassSweepsUpFromTheBottomAndDisplayIsPublished)
{
    DelayRig rig (6);
    auto* engine = dynamic_cast<NqFilterDlEngine*> (rig.engine.get());
    ASSERT_NE (engine, nullptr);
    EXPECT_NEAR (NqFilterDlEngine::widthToQ (0.0f), 1.6f, 1.0e-6f);
    EXPECT_NEAR (NqFilterDlEngine::widthToQ (1.0f), 0.05f, 1.0e-6f);

    rig.run (256.0 / rate, impulse);
    const auto target = 50.0f * std::pow (240.0f, 0.5253f);
    EXPECT_NEAR (engine->getTargetHz(), target, 0.5f);
    EXPECT_NEAR (engine->getCentreHz(), target * (1.0f - std::pow (0.99f, 8.0f)), 0.5f) << "1 % per 32 samples from 0";
    rig.run (1.0, impulse);
    EXPECT_NEAR (engine->getCentreHz(), target, 1.0f);

    auto& record = rig.fx.filterDlParams;
    std::array<float, 6> raw{};
    EXPECT_TRUE (NqFilterDlEngine::takeDisplayCoefficients (record, raw));
    EXPECT_EQ (raw[2], -raw[0]);
    EXPECT_NEAR (record.display.read().frequency, 0.5253f, 1.0e-4f);
    rig.run (256.0 / rate, impulse);
    EXPECT_FALSE (NqFilterDlEngine::takeDisplayCoefficients (record, raw)) << "nothing moved";
}

TEST (FilterDelay, OutputGainScalesTheWetPath)
{
    DelayRig low (6), high (6);
    for (auto* rig : { &low, &high })
        setWetOnly (rig->fx.filterDlParams);
    low.fx.filterDlParams.outGain.value = 0.0f;                                          // -12 dB
    high.fx.filterDlParams.outGain.value = 1.0f;                                         // +12 dB
    const auto tone = [] (int, long n) { return 0.1f * std::sin (0.116f * (float) n); }; // near 890 Hz
    const auto a = low.run (1.5, tone);
    const auto b = high.run (1.5, tone);
    const auto ratio = nqtest::rms (b[0], 48000, 72000) / nqtest::rms (a[0], 48000, 72000);
    EXPECT_NEAR (20.0 * std::log10 (ratio), 24.0, 0.2);
}

TEST (ModDelay, DefaultSweepStaysAroundTheTime)
{
    EXPECT_NEAR (NqModDlEngine::rateForKnob (0.367313f), 0.525f, 0.002f);
    DelayRig rig (4);
    setWetOnly (rig.fx.modDlParams);
    const auto out = rig.run (0.6, impulse);
    for (int c = 0; c < 2; ++c)
    {
        // 375 ms + 6.5 ms x (1 +- depth 0.5 / 2).
        const auto at = peakIndex (out[(size_t) c], 17000, 20000);
        EXPECT_GE (at, 18200) << c;
        EXPECT_LE (at, 18470) << c;
    }
}

TEST (ModDelay, TimesHeldToOneSecondRightUpToFourThirds)
{
    DelayRig rig (4);
    auto& r = rig.fx.modDlParams;
    r.syncedTime.value = 7.0f;
    r.noteKind = 0;
    r.lrOffset.value = 1.0f;
    rig.run (0.01, impulse);
    auto* engine = dynamic_cast<NqDlEngineBase*> (rig.engine.get());
    EXPECT_FLOAT_EQ (engine->getDelayTimeLeft(), 1.0f);
    EXPECT_NEAR (engine->getDelayTimeRight(), 1.3333333f, 1.0e-5f);
    EXPECT_GT (engine->getLineCapacitySeconds(), 1.3333333f + 2.0f * 0.0065f);
}

// The modulated and multi-tap delays glide their feedback per sample over
// 50 ms and step their tone positions once per block along a 10 ms ramp
// (480 steps at 48 kHz): the same feedback after the same time, and the same
// tone after the same number of blocks, whatever the host's block size.
TEST (SweptDelays, FeedbackGlidesFiftyMillisecondsAndToneFourHundredEightyBlocksAtAnyBlockSize)
{
    constexpr double rate = 48000.0;
    constexpr float lowest = 1.0e-5f, highest = 0.999999f;
    const auto silence = [] (int, long) { return 0.0f; };

    for (const auto type : { 4, 5 })
    {
        for (const auto blockSize : { 64, 1024 })
        {
            const auto context = "type " + std::to_string (type) + ", blocks of " + std::to_string (blockSize);
            filterfx::Rig rig (type, rate, blockSize);
            auto& engine = dynamic_cast<NqDlEngineBase&> (*rig.engine);
            auto& r = modfxtest::delayRecordOf (rig.fx, type);
            r.feedback.value = 0.0f;
            r.highPass.value = 0.0f;
            rig.runBlock (silence); // the first block takes its settings at once

            // 1.2 x the knob, reached after 2400 samples along a straight line.
            const auto runSamples = [&] (int n)
            {
                for (int b = 0; b < n / blockSize; ++b)
                    rig.runBlock (silence);
            };
            r.feedback.value = 1.0f;
            runSamples (1024);
            const auto start = 1.2f * lowest;
            EXPECT_NEAR (engine.getFeedbackNow(), start + (1.2f - start) * 1024.0f / 2400.0f, 1.0e-4f) << context;
            runSamples (2048);
            EXPECT_FLOAT_EQ (engine.getFeedbackNow(), 1.2f) << context;

            r.highPass.value = 1.0f;
            for (int b = 0; b < 240; ++b)
                rig.runBlock (silence);
            EXPECT_NEAR (engine.getHighPassPosition(), lowest + (highest - lowest) * 0.5f, 1.0e-4f) << context;
            for (int b = 0; b < 239; ++b)
                rig.runBlock (silence);
            EXPECT_LT (engine.getHighPassPosition(), highest) << context << ": one step left";
            rig.runBlock (silence);
            EXPECT_FLOAT_EQ (engine.getHighPassPosition(), highest) << context;
        }
    }
}

// Feedback is 1.2 x (knob + modulation), limited to 1.2 x 1e-5 .. 1.2; the
// modulation is scaled with the knob. Inversion turns the glide's target
// round, so the loop glides through 0 instead of jumping to the other sign.
TEST (SweptDelays, FeedbackModulationIsScaledWithTheKnobAndInversionGlidesThroughZero)
{
    for (const auto type : { 4, 5 })
    {
        DelayRig rig (type);
        auto& engine = dynamic_cast<NqDlEngineBase&> (*rig.engine);
        auto& r = rig.record (type);
        r.feedback.value = 0.25f;
        r.feedback.rowA = 1;
        r.feedback.amountA = 1.0f;
        r.feedback.enabled = true;
        rig.setModulationLevel (0.25f);
        rig.runBlock ([] (int, int) { return 0.0f; });
        EXPECT_NEAR (engine.getFeedbackTarget(), 1.2f * (0.25f + 0.25f), 1.0e-5f) << type;

        rig.setModulationLevel (0.9f);
        rig.runBlock ([] (int, int) { return 0.0f; });
        EXPECT_FLOAT_EQ (engine.getFeedbackTarget(), 1.2f) << type << ": at most 1.2";
    }

    // The multi-tap delay has no inversion of its own.
    DelayRig rig (4);
    auto& engine = dynamic_cast<NqDlEngineBase&> (*rig.engine);
    auto& r = rig.fx.modDlParams;
    r.feedback.value = 0.5f;
    rig.runBlock ([] (int, int) { return 0.0f; });
    r.invertFeedback = true;
    rig.runBlock ([] (int, int) { return 0.0f; });
    EXPECT_FLOAT_EQ (engine.getFeedbackTarget(), -0.6f);
    const auto afterOneBlock = 0.6f - 1.2f * (float) modfxtest::blockSize / 2400.0f;
    EXPECT_NEAR (engine.getFeedbackNow(), afterOneBlock, 1.0e-4f) << "a straight glide from +0.6, not a jump";
}

TEST (MultiTapDelay, FourTapsAtTheSpreadAndTheWorstCaseFits)
{
    DelayRig rig (5);
    auto& r = rig.fx.mTapDlParams;
    setWetOnly (r);
    r.feedback.value = 0.0f;
    r.lrOffset.value = 0.5f;
    r.invertFeedback = true; // not this unit's: no effect
    r.pingPong = true;       // likewise
    rig.settle();
    const auto out = rig.run (0.6, impulse);
    const double d = 0.3815 * rate;
    for (int k = 0; k < 4; ++k)
    {
        const auto expected = (1.0 + 0.1 * k) * d;
        const auto at = peakIndex (out[0], (long) expected - 60, (long) expected + 60);
        EXPECT_NEAR ((double) at, expected, 45.0) << "tap " << k;
        EXPECT_GT (std::abs (out[0][(size_t) at]), 0.02f) << "tap " << k;
        EXPECT_GT (std::abs (out[1][(size_t) peakIndex (out[1], (long) expected - 60, (long) expected + 60)]), 0.02f)
            << "no ping-pong: both sides, tap " << k;
    }

    // Full spread, 1 s at the right offset's top: the last tap at about 5.36 s.
    auto* engine = dynamic_cast<NqMTapDlEngine*> (rig.engine.get());
    const auto longest = NqMTapDlEngine::longestTapBaseSeconds();
    EXPECT_NEAR (4.0 * longest, 5.36, 0.01);
    EXPECT_GE (engine->getLineCapacitySeconds(), 4.0 * longest);
    EXPECT_GE (engine->getTapRingCapacitySeconds(), 3.0 * longest);
}

TEST (MultiTapDelay, OnlyTheLastTapRecirculates)
{
    DelayRig rig (5);
    auto& r = rig.fx.mTapDlParams;
    setWetOnly (r);
    r.feedback.value = 1.0f;
    r.lrOffset.value = 0.5f;
    r.timeSpread.value = 0.5f;
    rig.settle();
    const auto out = rig.run (1.5, impulse);
    // D = 381.5 ms; first pass taps at 1, 1.5, 2, 2.5 D; the second pass starts
    // at 2.5 D + D: nothing recirculates from the first three taps, so the
    // region between 2.5 D and 3.5 D is quiet.
    const long d = (long) (0.3815 * rate);
    EXPECT_LT (energy (out[0], (long) (2.5 * d) + 200, (long) (3.5 * d) - 200),
               1.0e-3 * energy (out[0], (long) (3.5 * d) - 200, (long) (3.5 * d) + 200));
}

// The tempo glides down from 999 to 10 BPM while a long echo plays, so the
// lines that follow the tempo grow several times under it. Every read stays
// inside the line the unit holds, nothing is allocated, and a unit whose
// whole line held loud noise at 10 BPM before its reset plays exactly what
// one that held silence plays: no sample from before the reset is read back
// from the parts the line grows into.
TEST (DelayEngines, TempoSweptDownUnderALongEchoReadsOnlyItsOwnSamples)
{
    const std::function<float (int, int)> burst = [] (int c, int n)
    { return n < 4800 ? 0.5f * std::sin (0.05f * (float) n + (float) c) : 0.0f; };

    for (const auto type : delayTypes)
    {
        DelayRig used (type), quiet (type);
        for (auto* rig : { &used, &quiet })
            setLongSyncedEcho (rig->record (type), 0.7f);

        // Both play 56 s at 10 BPM, one loud noise, the other silence, and
        // are reset: only what their lines held differs. The resonator rings
        // on through a reset by design, so it sits out and starts empty.
        juce::Random random (3);
        for (auto* rig : { &used, &quiet })
        {
            rig->fx.resoDlParams.resonatorOn = false;
            setTempo (*rig, 10.0f);
            rig->engine->reset();
            const auto loud = rig == &used;
            rig->run (56.0, [&random, loud] (int, long) { return loud ? 2.0f * random.nextFloat() - 1.0f : 0.0f; });
            rig->fx.resoDlParams.resonatorOn = true;
            setTempo (*rig, 999.0f);
            rig->engine->reset();
        }

        auto& engine = dynamic_cast<NqDlEngineBase&> (*used.engine);
        const auto sweepSeconds = 20.0;
        const auto blocks = (int) (60.0 * rate / blockSize);
        double lateEnergy = 0.0;
        nqtest::ScopedAllocationCounter counter;
        for (int b = 0; b < blocks; ++b)
        {
            const auto t = b * blockSize / rate;
            const auto bpm = t < sweepSeconds ? (float) (999.0 * std::pow (10.0 / 999.0, t / sweepSeconds)) : 10.0f;
            setTempo (used, bpm);
            setTempo (quiet, bpm);
            used.runBlock (burst);
            quiet.runBlock (burst);

            const auto line = engine.getLineCapacitySeconds();
            ASSERT_LE (engine.getDelayTimeLeft(), line) << type << " at " << t << " s";
            ASSERT_LE (engine.getDelayTimeRight(), line) << type << " at " << t << " s";
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto y = used.buffer.getSample (c, i);
                    ASSERT_EQ (y, quiet.buffer.getSample (c, i))
                        << "type " << type << " channel " << c << " at " << t << " s, " << bpm << " BPM";
                    if (t > 30.0)
                        lateEnergy += (double) y * y;
                }
        }
#if ! defined(__SANITIZE_ADDRESS__)
        EXPECT_EQ (counter.getCount(), 0u) << type;
#endif

        EXPECT_GT (lateEnergy, 1.0e-6) << type << ": the echoes still play after the sweep";
        if (followsTempo (type))
        {
            EXPECT_FLOAT_EQ (engine.getMaxDelaySeconds(), 54.0f) << type;
            EXPECT_FLOAT_EQ (engine.getDelayTimeLeft(), 36.0f) << type;
            EXPECT_FLOAT_EQ (engine.getDelayTimeRight(), 48.0f) << type;
            EXPECT_GE (engine.getLineCapacitySeconds(), 54.0f) << type << ": the line grew to the slowest tempo's";
        }
    }
}

// The line in use, and so the memory the unit writes, is what the tempo's
// time limit needs (9 beats, at least 1.5 s), not the 54 s of 10 BPM; after a
// reset it is sized again from the tempo of that moment.
TEST (DelayEngines, LineLengthFollowsTheTempoAtReset)
{
    for (const auto type : delayTypes)
    {
        DelayRig rig (type);
        auto& engine = dynamic_cast<NqDlEngineBase&> (*rig.engine);
        const auto fixedLine = engine.getLineCapacitySeconds();
        for (const auto& c : { std::pair{ 120.0f, 4.5f }, { 10.0f, 54.0f }, { 999.0f, 1.5f }, { 40.0f, 13.5f } })
        {
            setTempo (rig, c.first);
            rig.engine->reset();
            rig.run (0.1, impulse);
            const auto line = engine.getLineCapacitySeconds();
            if (followsTempo (type))
            {
                EXPECT_GE (line, c.second) << type << " at " << c.first << " BPM";
                EXPECT_LT (line, c.second + 0.01f) << type << " at " << c.first << " BPM";
            }
            else
            {
                EXPECT_EQ (line, fixedLine) << type << " at " << c.first << " BPM";
            }
        }
    }
}

// The tempo halves under a continuous tone with the echo at 8 beats: the
// echo time glides up faster than the line can have held, and where the
// reads pass the start of what the longer line holds they fade out and back
// in rather than stepping between the tone and silence.
TEST (DelayEngines, ATempoFallPastTheLineFadesInsteadOfClicking)
{
    for (const auto type : delayTypes)
    {
        if (! followsTempo (type))
            continue;
        DelayRig rig (type);
        setLongSyncedEcho (rig.record (type), 0.0f);
        rig.fx.grnDlParams.shifterOn = false;
        rig.fx.resoDlParams.resonatorOn = false;
        setTempo (rig, 120.0f);
        rig.engine->reset();
        const std::function<float (int, int)> tone = [] (int, int n) { return 0.5f * std::sin (0.005f * (float) n); };

        float largestStep = 0.0f, previous = 0.0f;
        const auto blocks = (int) (30.0 * rate / blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            if (b * blockSize >= 10.0 * rate)
                setTempo (rig, 40.0f);
            rig.runBlock (tone);
            for (int i = 0; i < blockSize; ++i)
            {
                const auto y = rig.buffer.getSample (1, i);
                if (b * blockSize > 5.0 * rate)
                    largestStep = std::max (largestStep, std::abs (y - previous));
                previous = y;
            }
        }
        EXPECT_LT (largestStep, 0.05f) << type;
    }
}
