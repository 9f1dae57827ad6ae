/*
 * Checks the phase ramps of Phasor and SimplePhasor sample by sample, along with the ramped
 * increment behind them. The tests set the public fields and the increment smoother directly,
 * render into plain vectors through one-channel blocks, then compare the output and the state left
 * in the phasor. Both types add the increment before they write, so a fresh phasor's first output
 * is one step and not 0. An increment is a fraction of a cycle per sample, and 1.0 is an allowed
 * output value.
 */
#include "engine/dsp/Phasor.h"
#include "engine/dsp/SimplePhasor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    juce::dsp::ProcessSpec specAt (double rate, juce::uint32 block = 512)
    {
        return { rate, block, 1 };
    }

    // The buffer starts at -1, which lies outside the phase range, so a sample left unwritten
    // shows up in the comparison. The phasor is taken by reference and keeps its phase, so a
    // second call continues where the first one stopped.
    std::vector<float> run (Phasor& phasor, int n)
    {
        std::vector<float> data ((size_t) n, -1.0f);
        float* channels[] = { data.data() };
        phasor.process (juce::dsp::AudioBlock<float> (channels, 1, (size_t) n), n);
        return data;
    }

    // A template because the two phasor types are called the same way here. The upper bound
    // includes 1 because a sum may land exactly on it. A failing ASSERT returns from this helper
    // alone; the calling test carries on.
    template <typename Generator>
    void expectPhasesInUnitRange (Generator& generator, int n)
    {
        std::vector<float> data ((size_t) n);
        float* channels[] = { data.data() };
        generator.process (juce::dsp::AudioBlock<float> (channels, 1, (size_t) n), n);

        for (auto v : data)
            ASSERT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << v;
    }
} // namespace

TEST (Phasor, SequencesFromTable)
{
    struct Case
    {
        const char* name;
        bool oneShot;
        float offset;
        std::vector<float> expected;
    };

    // Looping: 0.9 + 0.3 = 1.2 wraps to 0.2. The offset is added on output: a phase of 0.6 gives
    // 1.1, written as 0.1, while 0.5 + 0.5 is written as 1. One-shot: the fourth step would pass
    // the end, so the phase is pinned to 0.9999 and holds there.
    const Case cases[] = {
        { "looping", false, 0.0f, { 0.3f, 0.6f, 0.9f, 0.2f, 0.5f } },
        { "looping with offset", false, 0.5f, { 0.8f, 0.1f, 0.4f, 0.7f, 1.0f } }, // 0.5 + 0.5 stays 1
        { "one-shot", true, 0.0f, { 0.3f, 0.6f, 0.9f, 0.9999f, 0.9999f } },
    };

    for (const auto& c : cases)
    {
        Phasor phasor;
        phasor.prepare (specAt (44100.0));
        phasor.oneShot = c.oneShot;
        phasor.setPhaseOffset (c.offset);
        phasor.increment.setCurrentAndTargetValue (0.3f);

        const auto out = run (phasor, (int) c.expected.size());

        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR (out[i], c.expected[i], 2.0e-6f) << c.name << " sample " << i;

        // The stored phase has to stay below 1 even where the written value, with its offset,
        // reaches 1.
        EXPECT_EQ (phasor.finished, c.oneShot) << c.name;
        EXPECT_GE (phasor.phase, 0.0f);
        EXPECT_LT (phasor.phase, 1.0f);
    }
}

TEST (Phasor, OneShotFinishesOnlyAtTheEnd)
{
    Phasor phasor;
    phasor.prepare (specAt (48000.0));
    phasor.oneShot = true;
    phasor.increment.setCurrentAndTargetValue (0.3f);

    // Two calls of two samples: 0.3 and 0.6 leave the ramp unfinished, then 0.9 and the pinned end
    // value finish it. The flag must therefore survive the split into blocks.
    run (phasor, 2);
    EXPECT_FALSE (phasor.finished);
    run (phasor, 2);
    EXPECT_TRUE (phasor.finished);
    EXPECT_FLOAT_EQ (phasor.phase, Phasor::endValue);
}

TEST (Phasor, PhaseOffsetIsClamped)
{
    const std::pair<float, float> cases[] = { { 1.5f, 0.9999f }, { -0.2f, 0.0f }, { 0.25f, 0.25f },
                                               { std::nanf (""), 0.0f } };

    for (auto [in, stored] : cases)
    {
        Phasor phasor;
        // Starting from 0.5 tells clamping apart from ignoring: -0.2 and not-a-number must store
        // 0, not leave the earlier offset in place.
        phasor.setPhaseOffset (0.5f);
        phasor.setPhaseOffset (in);
        EXPECT_FLOAT_EQ (phasor.phaseOffset, stored) << in;
    }
}

TEST (Phasor, RampLengthIsFiveMilliseconds)
{
    // 220 steps at 44.1 kHz, 240 at 48 kHz; a rate below 1 kHz works at 1 kHz.
    const std::pair<double, int> cases[] = { { 44100.0, 220 }, { 48000.0, 240 }, { 500.0, 5 } };

    for (auto [rate, steps] : cases)
    {
        Phasor phasor;
        phasor.prepare (specAt (rate));
        // The target has to differ from the current value, or no ramp starts and the count below
        // stays at 0.
        phasor.increment.setTargetValue (0.01f);

        int count = 0;
        while (phasor.increment.isSmoothing())
        {
            phasor.increment.getNextValue();
            ++count;
        }

        EXPECT_EQ (count, steps) << rate;
        EXPECT_FLOAT_EQ (phasor.sampleRate, (float) std::max (rate, 1000.0));
    }
}

TEST (Phasor, RampingIncrementAccumulatesTheRampedSteps)
{
    Phasor phasor;
    phasor.prepare (specAt (44100.0));
    phasor.increment.setTargetValue (0.01f); // from 0 over 220 steps

    const auto out = run (phasor, 300);
    double expected = 0.0;
    for (int i = 0; i < 300; ++i)
    {
        // Sample i takes ramp step i + 1, so the first adds 0.01 / 220 and those from i = 219 on
        // add the full 0.01. The ramp sums to 1.105 and the 80 samples after it add 0.8, so the
        // phase wraps once on the way.
        expected += 0.01 * std::min (i + 1, 220) / 220.0;
        ASSERT_NEAR (out[(size_t) i], std::fmod (expected, 1.0), 1.0e-4) << i;
    }
    EXPECT_FLOAT_EQ (phasor.workingIncrement, 0.01f);
}

TEST (Phasor, TempoSetsSamplesPerBeat)
{
    Phasor phasor;
    phasor.prepare (specAt (48000.0));
    // Samples per beat are 60 / bpm * rate: 60 / 120 * 48000 = 24000. At 5 bpm that would be
    // 576000; the expected 288000 is the value for 10 bpm, so slower tempos are held there.
    const std::pair<float, float> cases[] = { { 120.0f, 24000.0f }, { 60.0f, 48000.0f }, { 5.0f, 288000.0f } };

    for (auto [bpm, spb] : cases)
    {
        phasor.setTempo (bpm);
        EXPECT_FLOAT_EQ (phasor.samplesPerBeat, spb) << bpm;
    }
}

TEST (Phasor, AnyIncrementAndRateKeepPhasesInRange)
{
    // The list holds a standstill, a step too small to see, several turns per sample (3.7),
    // backward motion and values that are not finite. Mode 0 loops, 1 adds an offset, 2 ramps
    // towards the increment and 3 is one-shot.
    const float increments[] = { 0.0f, 1.0e-9f, 0.5f, 1.0f, 3.7f, 1.0e30f, -0.25f, INFINITY, std::nanf ("") };
    const double rates[] = { 22050.0, 44100.0, 192000.0, 0.0 };

    for (auto rate : rates)
        for (auto inc : increments)
            for (int mode = 0; mode < 4; ++mode)
            {
                Phasor phasor;
                phasor.prepare (specAt (rate));
                phasor.oneShot = mode == 3;
                phasor.setPhaseOffset (mode == 1 ? 0.7f : 0.0f);

                if (mode == 2)
                    phasor.increment.setTargetValue (inc); // ramping
                else
                    phasor.increment.setCurrentAndTargetValue (inc);

                SCOPED_TRACE (testing::Message() << "rate " << rate << " inc " << inc << " mode " << mode);
                expectPhasesInUnitRange (phasor, 512);
                EXPECT_TRUE (phasor.phase >= 0.0f && phasor.phase <= 1.0f);
            }
}

TEST (Phasor, ProcessStaysInsideTheBlock)
{
    Phasor phasor;
    phasor.prepare (specAt (44100.0));
    phasor.increment.setCurrentAndTargetValue (0.1f);

    // The vector is longer than the 4-sample block, so samples 4 to 7 act as a guard that must
    // keep their -1.
    std::vector<float> data (8, -1.0f);
    float* channels[] = { data.data() };
    phasor.process (juce::dsp::AudioBlock<float> (channels, 1, 4), 100); // asks for more than the block
    EXPECT_FLOAT_EQ (data[3], 0.4f);
    EXPECT_EQ (data[4], -1.0f);
}

TEST (SimplePhasor, RampLengthsAndRate)
{
    const struct
    {
        float seconds;
        double rate;
        // Fractions of a step are dropped: 0.0003 * 44100 = 13.23 gives 13. The float 0.01f lies
        // slightly below 0.01, so the products fall just short of 441 and 480 and give 440 and
        // 479.
        int steps;
    } cases[] = { { 0.0003f, 44100.0, 13 }, { 0.01f, 44100.0, 440 }, { 0.01f, 48000.0, 479 } };

    for (const auto& c : cases)
    {
        SimplePhasor phasor;
        phasor.rampSeconds = c.seconds;
        phasor.prepare (specAt (c.rate));
        phasor.setRate (-441.0f); // runs forward at |hz|

        int count = 0;
        while (phasor.increment.isSmoothing())
        {
            phasor.increment.getNextValue();
            ++count;
        }

        EXPECT_EQ (count, c.steps) << c.seconds << " at " << c.rate;
        EXPECT_FLOAT_EQ (phasor.increment.getTargetValue(), 441.0f / (float) c.rate);
    }
}

TEST (SimplePhasor, WrapsOncePerCycleAndHandlesExtremeRates)
{
    SimplePhasor phasor;
    phasor.prepare (specAt (1000.0));
    phasor.increment.setCurrentAndTargetValue (0.25f);

    std::vector<float> data (6);
    float* channels[] = { data.data() };
    phasor.process (juce::dsp::AudioBlock<float> (channels, 1, 6), 6);
    // Four steps of 0.25 make a cycle. Its last sample is written as 1.0 and not 0, and the next
    // one starts again at 0.25.
    const float expected[] = { 0.25f, 0.5f, 0.75f, 1.0f, 0.25f, 0.5f };
    for (size_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ (data[i], expected[i]) << i;

    // One phasor goes through all the rates in turn, so each starts from the phase and increment
    // the one before left behind. An infinite rate must not spoil the state for the next.
    for (auto hz : { 0.0f, 1.0e9f, INFINITY, std::nanf ("") })
    {
        phasor.setRate (hz);
        SCOPED_TRACE (hz);
        expectPhasesInUnitRange (phasor, 256);
    }
}
