/*
 * Drives the effect LFO and the two-entry LFO pair through prepare, parameter changes and block
 * processing, and reads both the rendered samples and the internal ramps and phases. Many tests
 * set a ramp's current value directly, which skips the glide and makes the phase of each sample
 * easy to work out. The blocks hold phases from 0 to 1 until a waveform is applied to them. The
 * last test runs the LFOs and the waveform renderer under an allocation counter.
 */
#include "engine/dsp/FxLfo.h"
#include "engine/dsp/LfoPair.h"
#include "engine/dsp/LfoWaveform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    // Two channel buffers prefilled with -1, a value outside the LFO's 0 to 1 range, so a sample
    // that was never written can be told apart. The vectors must stay declared before ptrs,
    // because members are initialised in that order and ptrs takes their addresses.
    struct TwoChannels
    {
        explicit TwoChannels (size_t n) : left (n, -1.0f), right (n, -1.0f) {}
        std::vector<float> left, right;
        float* ptrs[2] { left.data(), right.data() };
        juce::dsp::AudioBlock<float> block (size_t channels) { return { ptrs, channels, left.size() }; }
    };

    // Counts the steps left by running the ramp to its end, so the ramp sits at its target
    // afterwards.
    int rampSteps (juce::SmoothedValue<float>& ramp)
    {
        int count = 0;
        while (ramp.isSmoothing())
        {
            ramp.getNextValue();
            ++count;
        }
        return count;
    }
} // namespace

TEST (FxLfo, OffsetRampLengthsFollowTheSampleRate)
{
    // Ten milliseconds would be 441 samples at 44.1 kHz, but the step count is rounded down and a
    // length a hair below 0.01 s gives 440. The 200 Hz case is held at a 1000 Hz minimum, hence 9
    // steps and not 1.
    const std::pair<double, int> cases[] = { { 44100.0, 440 }, { 48000.0, 479 }, { 96000.0, 959 }, { 200.0, 9 } };

    for (auto [rate, steps] : cases)
    {
        FxLfo lfo;
        lfo.prepare ({ rate, 512, 2 });
        lfo.setStereoOffset (0.5f);
        lfo.setPhaseOffset (0.25f);
        EXPECT_EQ (rampSteps (lfo.stereoRamp), steps) << rate;
        EXPECT_EQ (rampSteps (lfo.phaseOffsetRamp), steps) << rate;
        EXPECT_FLOAT_EQ (lfo.sampleRate, (float) std::max (rate, 1000.0));
    }
}

TEST (FxLfo, RateRampTimeIsTheOwnersChoice)
{
    // 0.0003 s at 44.1 kHz is 13.23 samples, rounded down to 13.
    const std::pair<float, int> cases[] = { { 0.0003f, 13 }, { 0.05f, 2205 } };

    for (auto [seconds, steps] : cases)
    {
        FxLfo lfo;
        lfo.rateRampSeconds = seconds;
        lfo.prepare ({ 44100.0, 512, 2 });
        lfo.setRate (5.0f);
        EXPECT_EQ (rampSteps (lfo.rateRamp), steps) << seconds;
    }
}

TEST (FxLfo, NegativeRateRunsAtTheSameSpeed)
{
    FxLfo a, b;
    a.prepare ({ 44100.0, 64, 1 });
    b.prepare ({ 44100.0, 64, 1 });
    a.setRate (2.0f);
    b.setRate (-2.0f);
    // The rate ramp holds cycles per sample, not hertz, and the sign of the rate is dropped.
    EXPECT_EQ (a.rateRamp.getTargetValue(), b.rateRamp.getTargetValue());
    EXPECT_FLOAT_EQ (a.rateRamp.getTargetValue(), 2.0f / 44100.0f);
}

TEST (FxLfo, ChannelOneFollowsTheStereoOffset)
{
    struct Case
    {
        int channels;
        float stereo;
    };
    const Case cases[] = { { 1, 0.0f }, { 1, 0.5f }, { 2, 0.0f }, { 2, 0.5f }, { 2, 0.25f } };

    for (const auto& c : cases)
    {
        FxLfo lfo;
        lfo.prepare ({ 1000.0, 64, 2 });
        // A tenth of a cycle per sample, set without a glide.
        lfo.rateRamp.setCurrentAndTargetValue (0.1f);
        lfo.stereoRamp.setCurrentAndTargetValue (c.stereo);

        TwoChannels buffers (8);
        lfo.process (buffers.block ((size_t) c.channels), 8);

        for (size_t i = 0; i < 8; ++i)
        {
            // The phase advances before it is written, so the first sample is 0.1 and not 0.
            ASSERT_NEAR (buffers.left[i], std::fmod (0.1f * (float) (i + 1), 1.0f), 1.0e-6f);

            if (c.channels == 1)
                ASSERT_EQ (buffers.right[i], -1.0f) << "a one-channel block never touches a second channel";
            else
                ASSERT_NEAR (buffers.right[i], std::fmod (buffers.left[i] + c.stereo, 1.0f), 1.0e-6f);
        }
    }
}

TEST (FxLfo, PhaseOffsetShiftsBothChannelsAndIsClamped)
{
    // The upper limit stays just short of a full cycle, and negative offsets go to zero instead of
    // wrapping.
    const std::pair<float, float> clampCases[] = { { 1.5f, 0.9999f }, { -0.3f, 0.0f }, { 0.4f, 0.4f } };

    for (auto [in, stored] : clampCases)
    {
        FxLfo lfo;
        lfo.setPhaseOffset (in);
        EXPECT_FLOAT_EQ (lfo.phaseOffsetSetting, stored);
        EXPECT_FLOAT_EQ (lfo.phaseOffsetRamp.getTargetValue(), stored);
    }

    FxLfo lfo;
    lfo.prepare ({ 1000.0, 64, 2 });
    lfo.rateRamp.setCurrentAndTargetValue (0.1f);
    lfo.phaseOffsetRamp.setCurrentAndTargetValue (0.5f);
    TwoChannels buffers (4);
    lfo.process (buffers.block (2), 4);
    // Half a cycle is added to the running phases 0.1 to 0.4.
    const float expected[] = { 0.6f, 0.7f, 0.8f, 0.9f };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR (buffers.left[i], expected[i], 1.0e-6f);
        EXPECT_EQ (buffers.right[i], buffers.left[i]);
    }
    EXPECT_NEAR (lfo.phase, 0.4f, 1.0e-6f); // the offset does not move the running phase
}

TEST (FxLfo, StereoOffsetTurnedOffGlidesInsteadOfJumping)
{
    FxLfo lfo;
    lfo.prepare ({ 44100.0, 512, 2 });
    // With the rate at zero the left channel stands still, so movement on the right comes from the
    // stereo ramp alone. Setting that ramp to 0.5 before asking for 0 starts the glide: about 440
    // steps of 0.0011, well under the 0.01 limit and finished before the block ends.
    lfo.rateRamp.setCurrentAndTargetValue (0.0f);
    lfo.stereoRamp.setCurrentAndTargetValue (0.5f);
    lfo.setStereoOffset (0.0f);

    TwoChannels buffers (512);
    lfo.process (buffers.block (2), 512);

    for (size_t i = 1; i < 512; ++i)
        ASSERT_LT (std::abs (buffers.right[i] - buffers.right[i - 1]), 0.01f) << i;
    EXPECT_EQ (buffers.right[511], buffers.left[511]);
}

TEST (FxLfo, NoNanOrInfWhateverRateOrSampleRate)
{
    const double sampleRates[] = { 22050.0, 44100.0, 96000.0, 192000.0, 0.0 };
    const float rates[] = { 0.0f, 0.01f, 20.0f, 1.0e6f, 1.0e38f, INFINITY, -INFINITY, std::nanf ("") };
    const float offsets[] = { 0.0f, 0.5f, 7.0f, -3.0f, std::nanf ("") };

    for (auto fs : sampleRates)
        for (auto rate : rates)
            for (auto offset : offsets)
            {
                FxLfo lfo;
                lfo.prepare ({ fs, 256, 2 });
                lfo.setRate (rate);
                lfo.setStereoOffset (offset);
                lfo.setPhaseOffset (offset);
                TwoChannels buffers (256);

                for (int block = 0; block < 3; ++block)
                {
                    lfo.process (buffers.block (2), 256);
                    // Comparisons with NaN are false, so this range check also fails on NaN, and
                    // infinities fall outside the limits.
                    for (size_t i = 0; i < 256; ++i)
                        ASSERT_TRUE (buffers.left[i] >= 0.0f && buffers.left[i] <= 1.0f && buffers.right[i] >= 0.0f
                                     && buffers.right[i] <= 1.0f)
                            << fs << " " << rate << " " << offset << " " << buffers.left[i] << " "
                            << buffers.right[i];
                }
            }
}

TEST (LfoPair, SecondEntryRunsFasterAndBothAreShaped)
{
    LfoPair pair;
    pair.shape = 2; // a ramp shows the phases themselves
    pair.prepare ({ 1000.0, 64, 2 });
    setPairRampTargets (pair, 1.0f, -2.0f);
    pair.reset(); // jump to the targets

    EXPECT_TRUE (pair.entries[0].on);
    EXPECT_TRUE (pair.entries[1].on);
    // Here the ramps hold hertz, unlike those of FxLfo. The request of -2 becomes 2 Hz, and the
    // second entry runs 1.3 times as fast; at 1000 samples a second that is 0.002 and 0.0026
    // cycles per sample.
    EXPECT_FLOAT_EQ (pair.entries[0].rateRamp.getTargetValue(), 2.0f);
    EXPECT_FLOAT_EQ (pair.entries[1].rateRamp.getTargetValue(), 2.6f);

    TwoChannels buffers (10);
    pair.process (buffers.block (2), 10);
    for (size_t i = 0; i < 10; ++i)
    {
        EXPECT_NEAR (buffers.left[i], 0.002f * (float) (i + 1), 1.0e-6f);
        EXPECT_NEAR (buffers.right[i], 0.0026f * (float) (i + 1), 1.0e-6f);
    }

    pair.shape = 1;
    pair.reset();
    pair.process (buffers.block (2), 10);
    // The reset put the phase back to zero, so ten steps of 0.002 end at 0.02.
    EXPECT_NEAR (buffers.left[9], LfoWaveform::valueAt (1, 0.02f), 1.0e-6f);
}

TEST (LfoPair, RateRampStepsOncePerBlock)
{
    LfoPair pair;
    pair.shape = 2;
    pair.prepare ({ 44100.0, 64, 2 }); // 13-step ramp
    setPairRampTargets (pair, 1.0f, 441.0f);

    TwoChannels buffers (4);
    pair.process (buffers.block (2), 4);
    const auto firstInc = pair.entries[0].workingIncrement;
    // One of 13 steps from 0.1 Hz towards 441 Hz gives about 34 Hz. Stepping once per sample would
    // have reached about 136 Hz after these four samples.
    EXPECT_NEAR (firstInc * 44100.0f, 0.1f + (441.0f - 0.1f) / 13.0f, 1.0e-3f);
    EXPECT_NEAR (buffers.left[1] - buffers.left[0], firstInc, 1.0e-6f);
}

TEST (LfoPair, OneChannelBlockFillsOnlyTheFirstEntry)
{
    LfoPair pair;
    pair.prepare ({ 44100.0, 64, 1 });
    TwoChannels buffers (8);
    pair.process (buffers.block (1), 8);
    EXPECT_NE (buffers.left[0], -1.0f);
    EXPECT_EQ (buffers.right[0], -1.0f);
}

TEST (LfoPair, SyncToPositionCountsCyclesSinceTheSongStart)
{
    LfoPair pair;
    pair.prepare ({ 48000.0, 64, 2 });
    pair.entries[0].workingIncrement = 1.0f / 48000.0f; // 1 Hz: half a cycle per beat at 120 bpm
    pair.entries[1].workingIncrement = 1.3f / 48000.0f;

    pair.syncToPosition (3.0);
    EXPECT_FLOAT_EQ (pair.entries[0].phase, 0.0f) << "off: untouched";

    // Only the first entry is switched on here, yet both phases are expected to follow the
    // position.
    pair.entries[0].on = true;
    // Three beats at 120 bpm last 1.5 s: 1.5 cycles leave a phase of 0.5, and 1.3 times as many,
    // 1.95, leave 0.95. The position before the start gives the same phases, so its magnitude
    // counts.
    const struct
    {
        double beats;
        float first, second;
    } cases[] = { { 3.0, 0.5f, 0.95f }, { -3.0, 0.5f, 0.95f }, { 0.5, 0.25f, 0.325f } };

    for (const auto& c : cases)
    {
        pair.syncToPosition (c.beats);
        EXPECT_NEAR (pair.entries[0].phase, c.first, 1.0e-4f) << c.beats;
        EXPECT_NEAR (pair.entries[1].phase, c.second, 1.0e-4f) << c.beats;
    }

    // The last case left the phase at 0.25, so zero here shows that a non-finite position resets
    // it and does not just get ignored.
    for (double bad : { (double) NAN, (double) INFINITY })
    {
        pair.syncToPosition (bad);
        EXPECT_EQ (pair.entries[0].phase, 0.0f);
    }
}

#include "support/AllocationCounter.h"

TEST (LfoBlockRender, ProcessingDoesNotAllocate)
{
    FxLfo lfo;
    LfoPair pair;
    lfo.prepare ({ 48000.0, 256, 2 });
    pair.prepare ({ 48000.0, 256, 2 });
    TwoChannels buffers (256);

    // Created after prepare and the buffers, whose own allocations must not be counted.
    nqtest::ScopedAllocationCounter counter;
    for (int shape = 0; shape < LfoWaveform::numShapes; ++shape)
    {
        lfo.setRate (1.0f + (float) shape);
        lfo.setStereoOffset (0.1f * (float) shape);
        lfo.process (buffers.block (2), 256);
        renderLfoWaveform (buffers.block (1), shape, shape % 2 == 1);
        pair.shape = shape;
        setPairRampTargets (pair, 1.0f, (float) shape);
        pair.process (buffers.block (2), 256);
    }
    EXPECT_EQ (counter.getCount(), 0u);
}
