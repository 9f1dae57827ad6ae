/*
 * Tests a drive stage that multiplies a sample by a pre-gain, bends it with a rational soft
 * clipper and multiplies it by a post-gain. setDrive() determines both gains: an unprepared stage
 * takes them at once, while a prepared one ramps there in steps. The tests compare the gains and
 * outputs with worked values, check bounds and ramp length, and make sure that certain blocks pass
 * unchanged. The last test examines the clipper alone, through the static shape().
 */
#include "engine/filters/NqOverDrive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
    // One sample through a stage whose curve already sits at the drive.
    float driven (NqOverDrive& drive, float x)
    {
        // The block below points at this local variable, so processing in place leaves the result
        // here and x stays as it was.
        float sample = x;
        float* channels[] = { &sample };
        juce::dsp::AudioBlock<float> block (channels, 1, 1);
        drive.process (juce::dsp::ProcessContextReplacing<float> (block));
        return sample;
    }
} // namespace

TEST (NqOverDrive, GainsAndTransferFollowTheDriveCurve)
{
    struct Case
    {
        float drive, preGain, postGain;
        // The output is postGain * shape (preGain * in). Drive 0 and input 1 give u = 0.3256,
        // shape (u) = 0.31572, and times 3.156514 this is 0.99658. Drive 1 and input 0.5 give u =
        // 3.72, beyond the knee at 3, so the result is 1.
        float in, out;
    };

    // Values of the curve worked out by hand from its formula.
    const Case cases[] = {
        { 0.0f, 0.325600f, 3.156514f, 0.001f, 0.0010277622f }, // small-signal gain 1.028
        { 0.0f, 0.325600f, 3.156514f, 0.1f, 0.1027439f },
        { 0.0f, 0.325600f, 3.156514f, 1.0f, 0.9965800f }, // full scale comes out just below 1
        { 0.0f, 0.325600f, 3.156514f, -1.0f, -0.9965800f },
        { 0.5f, 1.523205f, 1.104641f, 0.001f, 0.0016825936f },
        { 0.5f, 1.523205f, 1.104641f, 0.5f, 0.7201354f },
        { 1.0f, 7.443034f, 1.0f, 0.1f, 0.6411742f },
        { 1.0f, 7.443034f, 1.0f, 0.5f, 1.0f }, // past the clipper's knee: hard limit
        { 1.0f, 7.443034f, 1.0f, -4.0f, -1.0f },
        { 1.0f, 7.443034f, 1.0f, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        NqOverDrive drive; // unprepared: no ramp, the drive applies at once
        drive.setDrive (c.drive);
        EXPECT_NEAR (drive.getPreGain(), c.preGain, 2e-5f) << "drive " << c.drive;
        EXPECT_NEAR (drive.getPostGain(), c.postGain, 2e-5f) << "drive " << c.drive;
        // The absolute part of the tolerance is needed for the output of zero, and the relative
        // part allows for float rounding in the larger ones.
        EXPECT_NEAR (driven (drive, c.in), c.out, 2e-6f + 2e-5f * std::abs (c.out))
            << "drive " << c.drive << " in " << c.in;
    }
}

TEST (NqOverDrive, ConstructedAtDriveZero)
{
    NqOverDrive drive;
    EXPECT_NEAR (drive.getPreGain(), 0.3256f, 1e-4f);
    EXPECT_NEAR (drive.getPostGain(), 3.1565f, 1e-4f);
}

TEST (NqOverDrive, OutputStaysBoundedForAnyInput)
{
    // Below the knee the bound is the output gain, from drive ~0.73 on it is 1.
    for (const float d : { 0.0f, 0.3f, 0.73f, 1.0f })
    {
        NqOverDrive drive;
        drive.setDrive (d);
        // The clipper itself stays within -1 to 1, so the post-gain sets the largest output: about
        // 3.16 at drive 0, and 1 at drive 1.
        const float bound = juce::jmax (1.0f, drive.getPostGain());

        for (const float x : { -1.0e6f, -16.0f, -1.0f, 0.3f, 1.0f, 16.0f, 1.0e6f })
        {
            const auto y = driven (drive, x);
            EXPECT_TRUE (std::isfinite (y));
            EXPECT_LE (std::abs (y), bound) << "drive " << d << " in " << x;
            // The curve is odd, so an output must keep the sign of its input even when it is
            // clipped.
            EXPECT_EQ (std::signbit (y), std::signbit (x));
        }
    }
}

TEST (NqOverDrive, PreparedRampReachesItsTargetInSteps)
{
    // 0.5 ms at 48 kHz = 24 steps; process advances one step per 64 samples.
    struct Case
    {
        bool throughProcess;
    };

    for (const Case c : { Case { false }, Case { true } })
    {
        NqOverDrive drive;
        drive.prepare ({ 48000.0, 2048, 2 });
        drive.setDrive (1.0f);
        EXPECT_TRUE (drive.isRamping());

        int steps = 0;
        std::vector<float> left (64, 0.1f), right (64, 0.1f);
        float* channels[] = { left.data(), right.data() };

        // The cap of 1000 steps ends the loop if the ramp never finishes, so the test fails on the
        // count instead of hanging.
        while (drive.isRamping() && steps < 1000)
        {
            if (c.throughProcess)
            {
                // A block of exactly 64 samples moves the ramp by one step, which makes a call to
                // process() count the same as a call to updateCurve().
                juce::dsp::AudioBlock<float> block (channels, 2, 64);
                drive.process (juce::dsp::ProcessContextReplacing<float> (block));
            }
            else
            {
                drive.updateCurve();
            }
            ++steps;
        }

        EXPECT_EQ (steps, 24) << (c.throughProcess ? "process" : "updateCurve");
        EXPECT_NEAR (drive.getCurveValue(), 0.7f, 1e-6f);
        EXPECT_NEAR (drive.getPreGain(), 7.443034f, 1e-4f);
    }
}

TEST (NqOverDrive, PassesBlocksItDoesNotHandle)
{
    NqOverDrive drive;
    // Full drive makes an unwanted pass through the stage obvious, as it would turn the 0.25 in
    // the data into about 0.97.
    drive.setDrive (1.0f);

    std::vector<float> data (3 * 16, 0.25f);
    float* channels[] = { data.data(), data.data() + 16, data.data() + 32 };

    juce::dsp::AudioBlock<float> threeChannels (channels, 3, 16);
    drive.process (juce::dsp::ProcessContextReplacing<float> (threeChannels));

    juce::dsp::AudioBlock<float> stereo (channels, 2, 16);
    juce::dsp::ProcessContextReplacing<float> bypassed (stereo);
    bypassed.isBypassed = true;
    drive.process (bypassed);

    for (const auto v : data)
        EXPECT_EQ (v, 0.25f);
}

// The shaper clamps its input instead of testing for its limits, so block
// loops vectorise; that must give the branching form's values to the bit.
TEST (NqOverDrive, BranchFreeShapeEqualsTheBranchingFormToTheBit)
{
    const auto branching = [] (float u) {
        if (u < -3.0f)
            return -1.0f;
        if (u > 3.0f)
            return 1.0f;
        // At u = 3 the formula gives 3 * 36 / 108 = 1, so the curve meets the hard limit without a
        // step.
        const float u2 = u * u;
        return u * (u2 + 27.0f) / (9.0f * u2 + 27.0f);
    };

    const auto inf = std::numeric_limits<float>::infinity();
    // These inputs sit on and just beside both limits, around zero and at the extremes. Infinity
    // shows why the clamp must come before the formula, which would otherwise divide infinity by
    // infinity.
    for (const auto u : { -inf, -1.0e30f, -3.0001f, -3.0f, -2.9999f, -0.0f, 0.0f, 1.0e-30f, 2.9999f, 3.0f, 3.0001f,
                          1.0e30f, inf })
        EXPECT_EQ (NqOverDrive::shape (u), branching (u)) << u;

    // The sweep covers -4 to 4 in steps of 5e-6, thus both limits and the whole curve between
    // them. ASSERT_EQ stops at the first mismatch instead of reporting up to 1.6 million.
    for (int i = -800000; i <= 800000; ++i)
    {
        const auto u = static_cast<float> (i) * 5.0e-6f;
        ASSERT_EQ (NqOverDrive::shape (u), branching (u)) << u;
    }

    // NaN is checked apart because it equals nothing, not even itself. The clamp must let it
    // through, as the branching form does, and not turn it into a limit value.
    EXPECT_TRUE (std::isnan (NqOverDrive::shape (std::numeric_limits<float>::quiet_NaN())));
}
