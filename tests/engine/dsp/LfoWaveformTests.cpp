/*
 * Checks the LFO shapes at chosen phases, upright and inverted, through both the single-value
 * function and the block renderer. The renderer works in place: a sample goes in as a phase and
 * comes out as the shape's value. Other tests cover unknown shape numbers, the part of a block
 * that is written and the output range.
 */
#include "engine/dsp/LfoWaveform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    // Wraps one sample as a block of one channel, so the renderer can be used like a plain
    // function.
    float render (int shape, float phase, bool invert = false)
    {
        float value = phase;
        float* channels[] = { &value };
        renderLfoWaveform (juce::dsp::AudioBlock<float> (channels, 1, 1), shape, invert);
        return value;
    }
} // namespace

TEST (LfoWaveform, ShapeValuesFromTable)
{
    struct Row
    {
        int shape;
        float phase;
        float value;
    };

    // Rows close to a jump fix which side owns the edge: shape 5 is already 1 at exactly 0.5,
    // while shape 6 is still 0 at a third and reaches 0.5 by 0.34.
    const Row rows[] = {
        { 0, 0.0f, 0.0f }, { 0, 0.25f, 0.5f }, { 0, 0.5f, 1.0f }, { 0, 0.75f, 0.5f },
        { 1, 0.0f, 0.0f }, { 1, 0.25f, 0.5f }, { 1, 0.5f, 1.0f }, { 1, 0.75f, 0.5f }, { 1, 1.0f, 0.0f },
        { 2, 0.0f, 0.0f }, { 2, 0.3f, 0.3f }, { 2, 1.0f, 1.0f },
        { 3, 0.0f, 0.0f }, { 3, 0.25f, 0.0397f }, { 3, 0.5f, 0.5017f }, { 3, 0.75f, 0.9485f }, { 3, 1.0f, 0.99667f },
        { 4, 0.0f, 0.0f }, { 4, 0.25f, 0.4643f }, { 4, 0.35f, 0.65f }, { 4, 0.5f, 0.5f }, { 4, 0.75f, 0.5357f },
        { 4, 1.0f, 1.0f },
        { 5, 0.0f, 0.0f }, { 5, 0.25f, 0.0f }, { 5, 0.4999f, 0.0f }, { 5, 0.5f, 1.0f }, { 5, 0.75f, 1.0f },
        { 6, 0.0f, 0.0f }, { 6, 0.25f, 0.0f }, { 6, 0.33333334f, 0.0f }, { 6, 0.34f, 0.5f }, { 6, 0.5f, 0.5f },
        { 6, 0.6666667f, 0.5f }, { 6, 0.75f, 1.0f },
        { 7, 0.0f, 0.0f }, { 7, 0.25f, 0.0f }, { 7, 0.26f, 1.0f / 3.0f }, { 7, 0.5f, 1.0f / 3.0f },
        { 7, 0.75f, 2.0f / 3.0f }, { 7, 0.76f, 1.0f },
    };

    for (const auto& r : rows)
    {
        EXPECT_NEAR (render (r.shape, r.phase), r.value, 1.0e-4f) << "shape " << r.shape << " phase " << r.phase;
        EXPECT_NEAR (render (r.shape, r.phase, true), 1.0f - r.value, 1.0e-4f)
            << "inverted shape " << r.shape << " phase " << r.phase;
        EXPECT_EQ (LfoWaveform::valueAt (r.shape, r.phase), render (r.shape, r.phase));
    }
}

TEST (LfoWaveform, ShapesOutsideTheTableLeaveTheBlock)
{
    // Inversion must be skipped as well, or 0.3 would come back as 0.7.
    for (int shape : { -1, 8, 100, INT32_MIN })
        for (bool invert : { false, true })
            EXPECT_EQ (render (shape, 0.3f, invert), 0.3f) << shape;
}

TEST (LfoWaveform, RendersOnlyChannelZeroFromItsStartSample)
{
    std::vector<float> ch0 { 0.1f, 0.25f, 0.5f, 0.75f };
    std::vector<float> ch1 { 0.25f, 0.25f, 0.25f, 0.25f };
    float* channels[] = { ch0.data(), ch1.data() };
    juce::dsp::AudioBlock<float> block (channels, 2, 4);

    // The sub-block covers samples 1 and 2, so 0.25 and 0.5 become 0.5 and 1. Rendering the outer
    // samples by mistake would turn 0.1 into 0.2 and 0.75 into 0.5.
    renderLfoWaveform (block.getSubBlock (1, 2), 1, false);

    EXPECT_FLOAT_EQ (ch0[0], 0.1f);
    EXPECT_FLOAT_EQ (ch0[1], 0.5f);
    EXPECT_FLOAT_EQ (ch0[2], 1.0f);
    EXPECT_FLOAT_EQ (ch0[3], 0.75f);
    EXPECT_FLOAT_EQ (ch1[1], 0.25f);
}

TEST (LfoWaveform, EveryShapeStaysInUnitRangeOverACycle)
{
    for (int shape = 0; shape < LfoWaveform::numShapes; ++shape)
        for (int i = 0; i <= 1000; ++i)
        {
            // The last step is a phase of exactly 1, so the closing end of the cycle is covered
            // too.
            const auto v = LfoWaveform::valueAt (shape, (float) i / 1000.0f);
            ASSERT_TRUE (v >= 0.0f && v <= 1.0f) << shape << " " << i;
        }
}
