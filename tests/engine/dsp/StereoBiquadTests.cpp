/*
 * Compares two StereoBiquad objects with equal coefficients, one fed sample by sample and one in
 * blocks, and demands identical floats. The per-sample object supplies the expected values for
 * both channels; the block object then works in place on copies of the same noise, in mono and in
 * stereo.
 */
#include "engine/dsp/StereoBiquad.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <vector>

// The block call holds the states in locals; it must give exactly what the
// per-sample call gives, for one channel or two, whatever the split into
// blocks, and leave the same states behind for the next call.
TEST (StereoBiquad, BlockCallGivesExactlyThePerSampleResults)
{
    using Design = juce::dsp::IIR::ArrayCoefficients<float>;
    // A resonant low-pass at a low corner, a peak boost and a shelf cut, so that the comparison
    // covers different feedback behaviour.
    const std::array<float, 6> designs[] = {
        Design::makeLowPass (48000.0, 80.0f, 4.0f),
        Design::makePeakFilter (48000.0, 2500.0f, 0.7f, 3.0f),
        Design::makeHighShelf (44100.0, 9000.0f, 0.5f, 0.25f),
    };

    // The fixed seed makes a failure repeatable.
    juce::Random random (3);
    std::vector<float> input[2];
    for (auto& channel : input)
        for (int i = 0; i < 3000; ++i)
            channel.push_back (random.nextFloat() * 2.0f - 1.0f);

    for (const auto& raw : designs)
        for (const auto stereo : { false, true })
        {
            StereoBiquad bySample, byBlock;
            bySample.setCoefficients (raw);
            byBlock.setCoefficients (raw);

            auto left = input[0], right = input[1];
            std::vector<float> expectedLeft, expectedRight;
            for (size_t i = 0; i < left.size(); ++i)
            {
                expectedLeft.push_back (bySample.processSample (0, left[i]));
                expectedRight.push_back (bySample.processSample (1, right[i]));
            }

            size_t start = 0;
            // The lengths add up to 3000, the whole input. Very short and odd lengths make the
            // states cross many kinds of block boundary, and a state lost at one would change the
            // samples after it.
            for (const auto length : { 1, 7, 64, 500, 3, 1000, 1425 })
            {
                // A null right pointer selects mono, and the right copy must then still equal its
                // input.
                byBlock.process (left.data() + start, stereo ? right.data() + start : nullptr, (size_t) length);
                start += (size_t) length;
            }
            ASSERT_EQ (start, left.size());

            for (size_t i = 0; i < left.size(); ++i)
            {
                ASSERT_EQ (left[i], expectedLeft[i]) << "sample " << i << (stereo ? ", stereo" : ", mono");
                if (stereo)
                    ASSERT_EQ (right[i], expectedRight[i]) << "sample " << i;
                else
                    ASSERT_EQ (right[i], input[1][i]) << "the right channel is left alone";
            }
        }
}
