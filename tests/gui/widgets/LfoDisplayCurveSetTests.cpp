/*
 * Reads the shared LFO display tables at chosen points and compares them with the expected
 * waveforms, then checks that two holders get one and the same set.
 */
#include "gui/widgets/LfoDisplayCurveSet.h"

#include <gtest/gtest.h>

TEST (LfoDisplayCurves, TablesFollowTheirWaveforms)
{
    juce::SharedResourcePointer<LfoDisplayCurveSet> curves;
    const auto at = [&] (int table, float x) { return curves->tables[(size_t) table].processSample (x); };

    struct Case
    {
        int table;
        float x, y;
    };
    // In table 5 the step lies between 63/127 and 64/127, and x = 0.5 falls halfway, at 63.5/127,
    // so it reads 0.5. Table 2 at 1.3 and -0.2 shows that inputs outside 0 to 1 are held at the
    // ends.
    const Case cases[] = {
        { 0, 0.0f, 0.0f },   { 0, 1.0f, 0.0f },        { 1, 0.25f, 0.5f },         { 1, 1.0f, 0.0f },
        { 2, 0.4f, 0.4f },   { 2, 1.3f, 1.0f },        { 2, -0.2f, 0.0f },         { 3, 0.5f, 0.5f },
        { 4, 0.0f, 0.0f },   { 4, 1.0f, 1.0f },        { 5, 63.0f / 127.0f, 0.0f }, { 5, 64.0f / 127.0f, 1.0f },
        { 5, 0.5f, 0.5f },   { 6, 0.1f, 0.0f },        { 6, 0.5f, 0.5f },           { 6, 0.9f, 1.0f },
        { 7, 0.4f, 0.333333f }, { 7, 0.6f, 0.666666f }, { 7, 0.95f, 1.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (at (c.table, c.x), c.y, 1.0e-5f) << "table " << c.table << " at " << c.x;

    // The bell peaks in the middle, the bent ramp turns at 0.35 and 0.65.
    EXPECT_NEAR (at (0, 0.5f), 1.0f, 1.0e-3f);
    EXPECT_NEAR (at (4, 0.35f), 0.65f, 1.0e-2f);
    EXPECT_NEAR (at (4, 0.65f), 0.35f, 1.0e-2f);
}

TEST (LfoDisplayCurves, OneSetServesEveryHolder)
{
    juce::SharedResourcePointer<LfoDisplayCurveSet> first, second;
    EXPECT_EQ (&first.get(), &second.get());
}
