#include "gui/widgets/DotPath.h"

#include <gtest/gtest.h>

// A dot moved from the cached circle must have exactly the points of one
// built where it is drawn, or the marker's pixels would change. More radii
// than the cache keeps, each asked for again after the others.
TEST (DotPath, HasExactlyThePointsOfACircleBuiltInPlace)
{
    const float radii[] = { 1.0f, 2.7f, 4.15f, 6.0f, 11.3f, 20.0f };
    const juce::Point<float> centres[] = { { 0.0f, 0.0f },     { 13.37f, 41.9f }, { 0.5f, 0.25f },
                                           { 411.3f, 98.77f }, { -3.2f, 7.0f },   { 1023.9f, 767.1f } };

    for (int pass = 0; pass < 2; ++pass)
        for (const auto radius : radii)
            for (const auto centre : centres)
            {
                SCOPED_TRACE (juce::String (radius) + " at " + centre.toString());
                juce::Path expected;
                expected.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, 0.0f,
                                        juce::MathConstants<float>::twoPi, true);
                expected.closeSubPath();

                const auto dot = makeDotPath (centre, radius);
                EXPECT_TRUE (dot == expected);
                EXPECT_EQ (dot.getBounds(), expected.getBounds());
            }
}
