#include "engine/effects/buffertrigger/NqEnvTrigEngine.h"
#include "engine/effects/buffertrigger/NqTapeStopEngine.h"

#include "../DynamicsEngineRig.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using nqtest::DynamicsRig;

namespace
{
    constexpr int envTrigType = 41;

    // Runs the engine over DC 1.0 on both channels, block by block, calling
    // beforeBlock (block index) first; returns channel 0 and the allocations.
    std::vector<float> runDc (DynamicsRig& rig, int numBlocks, const std::function<void (int)>& beforeBlock,
                              std::size_t* allocations = nullptr)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, rig.blockSize);
        out.reserve ((size_t) (numBlocks * rig.blockSize));
        for (int b = 0; b < numBlocks; ++b)
        {
            beforeBlock (b);
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 1.0f, rig.blockSize);
            juce::dsp::AudioBlock<float> block (buffer);
            {
                nqtest::ScopedAllocationCounter counter;
                rig.engine->process (juce::dsp::ProcessContextReplacing<float> (block));
                if (allocations != nullptr)
                    *allocations += counter.getCount();
            }
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + rig.blockSize);
        }
        return out;
    }

    // The last sample at or above level, -1 if none.
    long lastAbove (const std::vector<float>& x, float level)
    {
        for (auto i = (long) x.size() - 1; i >= 0; --i)
            if (x[(size_t) i] >= level)
                return i;
        return -1;
    }
} // namespace

TEST (NqEnvTrigEngine, DefaultSegmentLengths)
{
    const auto t = NqEnvTrigEngine::manualTimes (1.0e-7f, 0.25f, 0.5f, 48000.0);
    EXPECT_NEAR (t.attackSeconds * 1000.0f, 5.0f, 0.01f);
    EXPECT_NEAR ((double) t.holdSamples / 48.0, 58.7, 0.2);
    EXPECT_NEAR (t.decaySeconds * 1000.0f, 186.8f, 0.3f);
    EXPECT_NEAR (NqEnvTrigEngine::shapeRatio (0.5f), 0.3655f, 0.001f);

    // Under the sequencer at a 1-bar cycle of 2 s (Q = 0.5 Hz), steps of 125 ms.
    struct Case
    {
        float attack, hold, decay;
        int gateSteps;
        float attackMs, decayMs, holdMs;
    };
    for (const auto& c : { Case{ 1.0e-7f, 1.0e-7f, 1.0e-7f, 1, 1.75f, 4.0f, 0.0f },
                           Case{ 1.0f, 1.0f, 1.0f, 1, 43.7f, 100.0f, 50.0f },
                           Case{ 1.0e-7f, 1.0e-7f, 1.0e-7f, 2, 1.75f, 4.0f, 125.0f } })
    {
        const auto s = NqEnvTrigEngine::stepTimes (c.attack, c.hold, c.decay, 125.0f, c.gateSteps, 48000.0);
        EXPECT_NEAR (s.attackSeconds * 1000.0f, c.attackMs, 0.1f);
        EXPECT_NEAR (s.decaySeconds * 1000.0f, c.decayMs, 0.01f);
        EXPECT_NEAR ((double) s.holdSamples / 48.0, c.holdMs, 0.05);
    }
}

// A press plays one note of about 250 ms whose segments end where the times
// say, whatever the shape; holding the button does not retrigger, and the
// engine never writes into the record.
TEST (NqEnvTrigEngine, ManualTriggerPlaysOneNotePerPress)
{
    for (const float shape : { 0.05f, 0.5f, 0.95f })
    {
        DynamicsRig rig (envTrigType, 48000.0, 64);
        auto& record = rig.fx.envTrigParams;
        record.shape.value = shape;
        record.level.value = 0.5f; // 0 dB

        std::size_t allocations = 0;
        const auto out = runDc (rig, 48000 / 64, [&] (int b) { record.trigger.value = b >= 10 ? 1.0f : 0.0f; },
                                &allocations);
        EXPECT_EQ (allocations, 0u);
        EXPECT_EQ (record.trigger.value.get(), 1.0f);

        const long start = 10 * 64;
        const auto t = NqEnvTrigEngine::manualTimes (1.0e-7f, 0.25f, 0.5f, 48000.0);
        const auto attackEnd = start + (long) std::lround (t.attackSeconds * 48000.0f);
        const auto decayStart = attackEnd + t.holdSamples;
        const auto decayEnd = decayStart + (long) std::lround (t.decaySeconds * 48000.0f);

        // Between notes only the mix's 1e-7 of dry signal is left.
        EXPECT_LT (out[(size_t) start - 1], 1.0e-6f) << "before the press";
        EXPECT_LT (out[(size_t) attackEnd - 3], 1.0f) << shape;
        EXPECT_NEAR (out[(size_t) attackEnd + 2], 1.0f, 1.0e-5f) << shape;
        EXPECT_NEAR (out[(size_t) decayStart - 2], 1.0f, 1.0e-5f) << shape;
        EXPECT_NEAR ((double) lastAbove (out, 1.0e-5f), (double) decayEnd, 0.003 * 48000.0) << shape;
        EXPECT_LT (nqtest::peak (out, (size_t) decayEnd + 200), 1.0e-6) << "held: no second note";
    }
}

TEST (NqEnvTrigEngine, EachPressFiresOnceEvenWhenHeldThroughANote)
{
    DynamicsRig rig (envTrigType, 48000.0, 64);
    auto& record = rig.fx.envTrigParams;
    // Press, release after 10 ms (the note continues), press again 400 ms later.
    const auto out = runDc (rig, 48000 / 64,
                            [&] (int b) { record.trigger.value = (b < 8 || (b >= 300 && b < 310)) ? 1.0f : 0.0f; });
    EXPECT_GT (nqtest::peak (out, 0, 64), 0.0);
    EXPECT_LT (nqtest::peak (out, 20000, 300 * 64), 1.0e-6);
    EXPECT_GT (nqtest::peak (out, 300 * 64, 310 * 64), 0.0);
}

// With a control-sequencer track, a step that begins at sample p cuts the
// wet path before p and starts a note there.
TEST (NqEnvTrigEngine, GateStepAtSampleSilencesWetPathBefore)
{
    DynamicsRig rig (envTrigType, 48000.0, 256);
    auto& record = rig.fx.envTrigParams;
    record.track = 3;
    record.level.value = 0.5f;
    rig.gate.seqOn = true;
    rig.gate.publishedRate = 0.5f;
    rig.gate.segmentLengths[2] = 2; // a two-step gate: 125 ms more hold
    auto& track = rig.gate.trackRecords[2];

    // Steps at sample p of blocks 4 and 24 (the output gain has settled by then).
    constexpr int p = 100;
    constexpr size_t first = 4 * 256, second = 24 * 256;
    const auto out = runDc (rig, 40,
                            [&] (int b)
                            {
                                track.state = true;
                                track.changeSample = (b == 4 || b == 24) ? p : -1;
                            });

    // The first note starts at p (attack 1.75 ms), in hold 2 ms later.
    EXPECT_LT (nqtest::peak (out, first, first + p), 1.0e-6);
    EXPECT_GT (out[first + p + 40], 0.0f);
    EXPECT_NEAR (out[first + p + 100], 1.0f, 1.0e-5f);
    // Still held just before the second step, silent from its block's start up to p.
    EXPECT_NEAR (out[second - 1], 1.0f, 1.0e-5f);
    EXPECT_LT (nqtest::peak (out, second, second + p), 1.0e-6);
    EXPECT_GT (out[second + p + 60], 0.0f);
}

TEST (NqEnvTrigEngine, PowerOffIsDryAndPowerOnResets)
{
    DynamicsRig rig (envTrigType, 48000.0, 256);
    auto& record = rig.fx.envTrigParams;
    record.power = false;
    const auto off = runDc (rig, 20, [] (int) {});
    EXPECT_NEAR (off.back(), 1.0f, 1.0e-6f);

    record.power = true;
    const auto on = runDc (rig, 20, [] (int) {});
    EXPECT_NEAR (on.back(), 0.0f, 1.0e-5f); // no note: the wet path is silent
}

TEST (NqTapeStopEngine, SyncedStopLengths)
{
    struct Case
    {
        float index;
        int kind;
        float bpm, seconds;
    };
    for (const auto& c : { Case{ 4.0f, 0, 120.0f, 0.5f }, Case{ 5.0f, 0, 90.0f, 1.33333f },
                           Case{ 4.0f, 2, 120.0f, 0.75f }, Case{ 4.0f, 1, 120.0f, 0.333333f },
                           Case{ 9.0f, 0, 120.0f, 2.0f }, Case{ -3.0f, 0, 120.0f, 0.03125f },
                           Case{ 6.0f, 0, 60.0f, 4.0f } })
        EXPECT_NEAR (NqTapeStopEngine::syncedStopSeconds (c.index, c.kind, c.bpm, 0.0f, 5.0f), c.seconds, 1.0e-4f)
            << c.index << " " << c.kind << " " << c.bpm;

    // Limited to the longest stop the tempo allows, and modulation adds up to a quarter note.
    EXPECT_NEAR (NqTapeStopEngine::syncedStopSeconds (6.0f, 2, 60.0f, 0.0f, 5.0f), 5.0f, 1.0e-6f);
    EXPECT_NEAR (NqTapeStopEngine::syncedStopSeconds (4.0f, 0, 120.0f, 0.5f, 5.0f), 0.625f, 1.0e-5f);
    EXPECT_NEAR (NqTapeStopEngine::freeStopSeconds (1.0f), 0.005f + 3.995f * 0.99896f, 1.0e-3f);
}

// Synced to a quarter note at 120 bpm the stop lasts 0.5 s: the output
// slows and fades to silence by then and stays silent while "Pause" is
// held; releasing it returns to the dry signal.
TEST (NqTapeStopEngine, SyncedStopAtOneHundredTwentyBpm)
{
    DynamicsRig rig (38, 48000.0, 256);
    auto& record = rig.fx.tapeStopParams;
    rig.gate.tempo = 120.0f;
    record.sync = true;
    record.syncedTime.value = 4.0f;
    rig.engine->reset();

    const int pressBlock = 10, releaseBlock = 200;
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, 256);
    std::size_t allocations = 0;
    for (int b = 0; b < 300; ++b)
    {
        record.engaged.value = (b >= pressBlock && b < releaseBlock) ? 1.0f : 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (ch, i, nqtest::sine (440.0, 48000.0, b * 256 + i, 0.5f));
        juce::dsp::AudioBlock<float> block (buffer);
        {
            nqtest::ScopedAllocationCounter counter;
            rig.engine->process (juce::dsp::ProcessContextReplacing<float> (block));
            allocations += counter.getCount();
        }
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 256);
    }

    auto* engine = dynamic_cast<NqTapeStopEngine*> (rig.engine.get());
    ASSERT_NE (engine, nullptr);
    EXPECT_NEAR (engine->getStopSeconds(), 0.5f, 1.0e-6f);
    EXPECT_EQ (allocations, 0u);

    const size_t press = pressBlock * 256;
    const auto sec = [] (double s) { return (size_t) (s * 48000.0); };
    EXPECT_GT (nqtest::rms (out, press + sec (0.05), press + sec (0.15)), 0.2);   // still playing
    EXPECT_LT (nqtest::rms (out, press + sec (0.52), press + sec (0.6)), 1.0e-3); // stopped
    EXPECT_LT (nqtest::peak (out, press + sec (0.6), releaseBlock * 256), 1.0e-3);
    // Dry again once the mix has ramped back.
    const size_t release = releaseBlock * 256 + sec (0.06);
    for (size_t i = release; i < out.size(); ++i)
        ASSERT_NEAR (out[i], nqtest::sine (440.0, 48000.0, (long) i, 0.5f), 1.0e-5f) << i;
}
