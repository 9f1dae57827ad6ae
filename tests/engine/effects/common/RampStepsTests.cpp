#include "engine/effects/common/RampSteps.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    bool sameBits (float a, float b)
    {
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }
} // namespace

// The loops that read a resting glide once rely on a ramp handing out, block
// after block, exactly what stepping it every sample would: through the
// glide, at the sample it arrives and ever after.
TEST (RampSteps, GivesTheValuesOfAStepPerSampleToTheBit)
{
    struct Case
    {
        int rampSteps;
        int blockSize;
        float start, target;
    };

    // Glides shorter than a block, ending inside one, ending on a block's
    // edge, longer than several blocks, and a ramp at rest from the start.
    const Case cases[] = {
        { 5, 32, 0.1f, 0.7f },     { 40, 32, 0.3f, -0.2f }, { 64, 32, 1.0f, 0.33f },
        { 2400, 512, 7.0f, 1.0f }, { 100, 64, 0.5f, 0.5f },
    };

    for (const auto& c : cases)
    {
        Ramp stepped, blockwise;
        for (auto* ramp : { &stepped, &blockwise })
        {
            ramp->reset (c.rampSteps);
            ramp->setCurrentAndTargetValue (c.start);
            ramp->setTargetValue (c.target);
        }

        const auto total = c.rampSteps + 3 * c.blockSize;
        std::vector<float> expected, got;
        for (int i = 0; i < total; ++i)
            expected.push_back (stepped.getNextValue());

        for (int start = 0; start < total; start += c.blockSize)
            forEachRampStep (blockwise, std::min (c.blockSize, total - start),
                             [&] (int, float value) { got.push_back (value); });

        ASSERT_EQ (got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_TRUE (sameBits (got[i], expected[i]))
                << "steps " << c.rampSteps << ", block " << c.blockSize << ", sample " << i << ": " << got[i]
                << " against " << expected[i];
        EXPECT_FALSE (blockwise.isSmoothing());
    }
}
