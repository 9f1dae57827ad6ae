// Reading a shaper's shape tree and cleaning a shape, exactly as the engine
// receives it; the shape editor's views use the same two steps.
#pragma once

#include "model/ShaperUnitRecord.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

// The shape as the engine plays it: points with a NaN value are dropped, the
// rest are cut to maxPoints, clamped to their ranges and put in ascending
// position (points that share a position keep their order).
ShaperPointList cleanedShaperPoints (const ShaperPoint* points, int count) noexcept;
inline ShaperPointList cleanedShaperPoints (const std::vector<ShaperPoint>& points) noexcept
{
    return cleanedShaperPoints (points.data(), static_cast<int> (points.size()));
}

// Reads the points of a shape tree ("editorvt") whose properties are named
// stem + point number (1, 2, ...): at most maxPoints, as many as whole
// triples of properties. A property that is missing reads as position 0 and
// level 0 for point 1, position 0.5 and level 1 for the others, curvature 0.
// A tree with fewer than six properties holds no shape: the result is empty.
std::vector<ShaperPoint> readShaperTree (const juce::ValueTree& shapeTree, const juce::String& positionStem,
                                         const juce::String& levelStem, const juce::String& curvatureStem);
