/*
 * Checks an engine that records a stretch of input when triggered and then loops it, forwards or
 * backwards. One test reads the computed times and speeds directly; the others render a marker
 * whose first half is loud and whose second half is silent. Where the loud half lands in each pass
 * reveals the direction and speed of playback. MarkerRun does all its rendering in the
 * constructor, so the tests only measure the finished output against the trigger position and the
 * beat length.
 */
#include "engine/effects/buffertrigger/NqCaptureEngine.h"

#include "../DynamicsEngineRig.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using nqtest::DynamicsRig;

namespace
{
    constexpr int reverseType = 39, repeatType = 40;
    constexpr int blockSize = 256;

    // A beat-long marker after the trigger: a loud tone in its first half,
    // silence in its second; quiet noise-free silence elsewhere.
    struct MarkerRun
    {
        // The trigger is held from triggerBlock up to, but not including, releaseBlock. A
        // releaseBlock beyond numBlocks, such as 400 with 300 blocks, means it is never let go.
        MarkerRun (int type, float speedKnob, int triggerBlock, int releaseBlock, int numBlocks)
            : rig (type, 48000.0, blockSize)
        {
            auto& record = type == reverseType ? rig.fx.reverseParams : rig.fx.repeatParams;
            rig.gate.tempo = 120.0f;
            record.sync = true;
            record.syncedDuration.value = 5.0f; // 1/4 at 120 bpm: 0.5 s
            record.playSpeed.value = speedKnob;
            rig.engine->reset();

            // Must be set before the loop, because input() places the marker relative to it. Block
            // 4 gives sample 1024.
            trigger = (size_t) triggerBlock * blockSize;
            juce::AudioBuffer<float> buffer (2, blockSize);
            for (int b = 0; b < numBlocks; ++b)
            {
                record.engaged.value = (b >= triggerBlock && b < releaseBlock) ? 1.0f : 0.0f;
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, input ((size_t) (b * blockSize + i)));
                juce::dsp::AudioBlock<float> block (buffer);
                {
                    // The inner scope limits the counter to the engine call, so the growth of out
                    // below is not counted.
                    nqtest::ScopedAllocationCounter counter;
                    rig.engine->process (juce::dsp::ProcessContextReplacing<float> (block));
                    allocations += counter.getCount();
                }
                out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
            }
        }

        // The tone lasts 12000 samples, half of the 24000-sample beat. The tests can call this
        // after the run to get the exact input for comparison.
        float input (size_t n) const
        {
            const auto inBeat = n >= trigger && n < trigger + 12000;
            return inBeat ? nqtest::sine (440.0, 48000.0, (long) n, 0.5f) : 0.0f;
        }

        // RMS over the fractions [a, b) of the pass that starts at sample start and lasts len.
        double part (size_t start, double len, double a, double b) const
        {
            // Fractions away from 0, 0.5 and 1 keep the window clear of the edges between tone and
            // silence. For a pass at 25024 lasting 24000 samples, 0.1 to 0.4 covers samples 27424
            // to 34624.
            return nqtest::rms (out, start + (size_t) (a * len), start + (size_t) (b * len));
        }

        DynamicsRig rig;
        size_t trigger = 0;
        std::vector<float> out;
        std::size_t allocations = 0;
    };

    // A quarter note at 120 bpm is 0.5 s, or 24000 samples at 48 kHz.
    constexpr size_t beat = 24000;
} // namespace

TEST (NqCaptureEngine, RecordTimesAndLimits)
{
    DynamicsRig rig (reverseType);
    auto* engine = dynamic_cast<NqCaptureEngine*> (rig.engine.get());
    ASSERT_NE (engine, nullptr);
    auto& record = rig.fx.reverseParams;

    // The expected curve rises exponentially from 0.005 s at 0 to 1 s at 1; at 0.4 it gives about
    // 0.126 s.
    EXPECT_NEAR (engine->computeRecordTime (256), 0.005f + 0.995f * (std::pow (20.0f, 0.4f) - 1.0f) / 19.0f, 2.0e-3f);

    struct Case
    {
        float bpm, index;
        int kind;
        float seconds;
    };
    record.sync = true;
    // The expected times follow 60 / bpm * 2^(index - 5), with the index held to 0 to 7 and kind 2
    // lasting half as long again. So 90 bpm with index 7 gives 0.6667 * 4 * 1.5 = 4 s, while 60
    // bpm would give 6 s and is cut to 5.
    for (const auto& c : { Case{ 120.0f, 5.0f, 0, 0.5f }, Case{ 120.0f, 7.0f, 0, 2.0f }, Case{ 120.0f, 12.0f, 0, 2.0f },
                           Case{ 120.0f, -2.0f, 0, 0.015625f }, Case{ 120.0f, 5.0f, 2, 0.75f },
                           Case{ 360.0f, 7.0f, 0, 0.666667f }, Case{ 60.0f, 7.0f, 2, 5.0f },
                           Case{ 90.0f, 7.0f, 2, 4.0f } })
    {
        rig.gate.tempo = c.bpm;
        rig.engine->reset();
        record.syncedDuration.value = c.index;
        record.noteKind = c.kind;
        EXPECT_NEAR (engine->computeRecordTime (256), c.seconds, 1.0e-4f) << c.bpm << " " << c.index;
    }

    // The capture memory was taken in prepare for the longest time at any tempo.
    EXPECT_GE (engine->getCaptureCapacity(), (size_t) (5.0 * rig.rate));
    // Four beats at this tempo would last 8 s, so the 5 s limit applies and the reset must manage
    // with the memory it already has.
    rig.gate.tempo = 30.0f;
    {
        nqtest::ScopedAllocationCounter counter;
        rig.engine->reset();
        EXPECT_EQ (counter.getCount(), 0u);
    }
    EXPECT_EQ (engine->getMaxTime(), 5.0f);

    struct SpeedCase
    {
        float knob, speed;
    };
    // Knobs outside 0 to 1 give the end speeds. The value at 2/3 fits a straight line from 1 at
    // 0.5 to 4 at 1: 1 + 6 * (2/3 - 0.5) = 2.
    for (const auto& c : { SpeedCase{ 0.5f, 1.0f }, SpeedCase{ 1.0f, 4.0f }, SpeedCase{ 0.0f, 0.25f },
                           SpeedCase{ -0.3f, 0.25f }, SpeedCase{ 2.0f, 4.0f }, SpeedCase{ 2.0f / 3.0f, 2.0f } })
        EXPECT_NEAR (NqCaptureEngine::playSpeed (c.knob), c.speed, 1.0e-5f) << c.knob;
}

// The repeat loops the beat that followed the trigger, starting one beat
// after it: loud first half, quiet second half in every pass.
TEST (NqCaptureEngine, RepeatLoopsTheBeatForwards)
{
    MarkerRun run (repeatType, 0.5f, 4, 400, 300);
    EXPECT_EQ (run.allocations, 0u);
    // While recording the unit is dry: the marker passes as it is.
    EXPECT_NEAR (run.part (run.trigger, beat, 0.1, 0.4), 0.5 / std::sqrt (2.0), 0.01);
    // Pass 0 is the recording itself, so playback is measured from pass 1, at 1024 + 24000 =
    // 25024. The tone's RMS is about 0.354, which leaves room above the 0.25 limit.
    for (const size_t pass : { 1u, 2u })
    {
        const auto start = run.trigger + pass * beat;
        EXPECT_GT (run.part (start, beat, 0.1, 0.4), 0.25) << pass;
        EXPECT_LT (run.part (start, beat, 0.6, 0.9), 0.01) << pass;
    }
}

TEST (NqCaptureEngine, ReverseLoopsTheBeatBackwards)
{
    MarkerRun run (reverseType, 0.5f, 4, 400, 300);
    EXPECT_EQ (run.allocations, 0u);
    // The same windows as in the forward test with the limits swapped: played backwards, the
    // silent half comes first.
    for (const size_t pass : { 1u, 2u })
    {
        const auto start = run.trigger + pass * beat;
        EXPECT_LT (run.part (start, beat, 0.1, 0.4), 0.01) << pass;
        EXPECT_GT (run.part (start, beat, 0.6, 0.9), 0.25) << pass;
    }
}

TEST (NqCaptureEngine, PlaySpeedTwoLoopsTwicePerRecordingTime)
{
    MarkerRun run (repeatType, 2.0f / 3.0f, 4, 400, 300);
    const auto half = (double) beat / 2.0;
    for (const size_t pass : { 2u, 3u, 4u })
    {
        // At double speed a pass takes 12000 samples, counted from the end of the recording: pass
        // 2 starts at 1024 + 24000 + 24000 = 49024.
        const auto start = run.trigger + beat + (size_t) (pass * half);
        EXPECT_GT (run.part (start, half, 0.1, 0.4), 0.25) << pass;
        EXPECT_LT (run.part (start, half, 0.6, 0.9), 0.01) << pass;
    }
}

// A trigger released before the recording is complete changes nothing.
TEST (NqCaptureEngine, ShortTriggerLeavesTheSignalDry)
{
    for (const int type : { reverseType, repeatType })
    {
        // Held for 36 blocks, or 9216 samples, the trigger ends well before the 24000 samples a
        // full recording needs.
        MarkerRun run (type, 0.5f, 4, 40, 200);
        for (size_t i = 0; i < run.out.size(); ++i)
            ASSERT_NEAR (run.out[i], run.input (i), 1.0e-3f) << type << " at " << i;
    }
}
