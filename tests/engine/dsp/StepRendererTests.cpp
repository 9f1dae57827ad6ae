/*
 * Renders single step segments and checks the output level per shape, polarity, offset and gate
 * length. A segment is one pass of the renderer's one-shot phasor: the phase picks the point on
 * the shape, level and offset scale and shift it, and the end of the pass starts the gate gap. The
 * tests begin a segment by setting the phasor's fields, then call process with a work block and an
 * output block of equal length.
 */
#include "engine/dsp/StepRenderer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // The pointers refer to this object's own vectors, which are declared first so that they exist
    // when the pointers are set. A copy would still point into the original. The blocks are views
    // and must not outlive it. Output starts at -9, a value no case expects.
    struct Segment
    {
        std::vector<float> work, out;
        float* w[1];
        float* o[1];

        explicit Segment (size_t n) : work (n), out (n, -9.0f), w { work.data() }, o { out.data() } {}
        juce::dsp::AudioBlock<float> workBlock() { return { w, 1, work.size() }; }
        juce::dsp::AudioBlock<float> outBlock() { return { o, 1, out.size() }; }
    };

    // Sets by hand what a new segment needs: a rewound, unfinished phasor at a fixed increment,
    // and a cleared gap flag so silence from the previous segment does not carry over.
    void startSegment (StepRenderer& renderer, float increment)
    {
        renderer.phasor.prepared = true;
        renderer.phasor.oneShot = true;
        renderer.phasor.increment.setCurrentAndTargetValue (increment);
        renderer.phasor.phase = 0.0f;
        renderer.phasor.finished = false;
        renderer.gapStarted = false;
    }
} // namespace

TEST (StepRenderer, ShapesLevelsAndPolarity)
{
    struct Case
    {
        int shape;
        bool bipolar;
        float level, offset;
        float first, last; // out at phase 0.25 and 0.5
    };

    juce::SharedResourcePointer<CurveTableSet> tables;
    const auto falling = [&] (float p) { return tables->get (5).processSample (p); };

    // Bipolar output is shifted down by half: 0.7 - 0.5 = 0.2 for shape 0. For shape 1 the level
    // acts as level - 0.5, so 0.5 is silent. Clipping follows the offset: 0.7 + 0.5 gives 1, and
    // 0.1 - 0.5 - 0.5 gives -0.5. Shapes 7 and -1 render silence.
    const Case cases[] = {
        { 0, false, 0.7f, 0.0f, 0.7f, 0.7f },
        { 0, true, 0.7f, 0.0f, 0.2f, 0.2f },
        { 1, false, 0.5f, 0.0f, falling (0.25f) * 0.5f, falling (0.5f) * 0.5f },
        { 1, true, 1.0f, 0.0f, falling (0.25f) * 0.5f, falling (0.5f) * 0.5f },
        { 1, true, 0.5f, 0.0f, 0.0f, 0.0f },
        { 0, false, 0.7f, 0.5f, 1.0f, 1.0f },  // offset clipped to 1
        { 0, true, 0.1f, -0.5f, -0.5f, -0.5f }, // offset clipped to -0.5
        { 7, false, 1.0f, 0.0f, 0.0f, 0.0f },
        { -1, false, 1.0f, 0.0f, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        StepRenderer renderer;
        renderer.shape = c.shape;
        renderer.bipolar = c.bipolar;
        renderer.level = c.level;
        renderer.offset = c.offset;
        startSegment (renderer, 0.25f);

        Segment s (2);
        renderer.process (s.workBlock(), s.outBlock());
        EXPECT_NEAR (s.out[0], c.first, 1.0e-6f) << "shape " << c.shape << " bipolar " << c.bipolar;
        EXPECT_NEAR (s.out[1], c.last, 1.0e-6f) << "shape " << c.shape << " bipolar " << c.bipolar;
    }
}

TEST (StepRenderer, GateGapStartsWhereTheSegmentEnds)
{
    const struct
    {
        float gate;
        int firstSilent; // in the first block of 8; 8 = none
    } cases[] = { { 1.0f, 8 }, { 2.0f, 8 }, { 0.5f, 3 } }; // the 4th sample reaches 0.9999

    for (const auto& c : cases)
    {
        StepRenderer renderer;
        renderer.level = 1.0f;
        renderer.gateLength = c.gate;
        startSegment (renderer, 0.3f); // 0.3, 0.6, 0.9, 0.9999, ...

        Segment s (8);
        renderer.process (s.workBlock(), s.outBlock());
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (s.out[(size_t) i], i < c.firstSilent ? 1.0f : 0.0f) << c.gate << " sample " << i;

        // The phasor has already finished here, so a gate below 1 is silent from the first sample,
        // while the others hold their level.
        renderer.process (s.workBlock(), s.outBlock());
        EXPECT_EQ (s.out[0], c.gate >= 1.0f ? 1.0f : 0.0f) << "later blocks of the segment";

        startSegment (renderer, 0.3f);
        renderer.process (s.workBlock(), s.outBlock());
        EXPECT_EQ (s.out[0], 1.0f) << "a new segment sounds again";
    }
}
