/*
 * Turns point lists from the editor or a stored tree into shapes for the engine. Points given to a
 * record are cleaned, then published under the writer lock. readShaperTree returns its points
 * uncleaned, so they still have to go through setPoints or cleanedShaperPoints.
 */
#include "model/ShaperUnitRecord.h"

#include "model/ShaperShapeTree.h"
#include "model/UnitPropertyScheme.h"

#include <algorithm>
#include <cmath>

ShaperPointList ShaperPointList::defaultShape() noexcept
{
    ShaperPointList list;
    list.points[0] = { 0.0f, 0.0f, 0.0f };
    // The fields are curvature, level, position: this is the peak, level 1 at position 0.5. No
    // point is stored at position 1.
    list.points[1] = { 0.0f, 1.0f, 0.5f };
    list.size = 2;
    return list;
}

ShaperPointList cleanedShaperPoints (const ShaperPoint* newPoints, int count) noexcept
{
    ShaperPointList list;

    // The limit counts kept points, so dropped ones use up no room.
    for (int i = 0; i < count && list.size < ShaperPointList::maxPoints; ++i)
    {
        const auto& p = newPoints[i];

        // NaN has to go before the clamp, which would let it through, and the sort, whose
        // comparison needs ordered values. Infinities pass and are clamped to the range's ends.
        if (std::isnan (p.curvature) || std::isnan (p.level) || std::isnan (p.position))
            continue;

        list.points[static_cast<size_t> (list.size++)] = { std::clamp (p.curvature, -1.0f, 1.0f),
                                                           std::clamp (p.level, 0.0f, 1.0f),
                                                           std::clamp (p.position, 0.0f, 1.0f) };
    }

    // The engine's segment search relies on ascending positions.
    std::stable_sort (list.points.begin(), list.points.begin() + list.size,
                      [] (const ShaperPoint& a, const ShaperPoint& b) { return a.position < b.position; });

    return list;
}

void ShaperUnitRecord::setPoints (const ShaperPoint* newPoints, int count)
{
    // Held over both filling the slot and publishing it, so two writers cannot mix their shapes.
    const juce::ScopedLock sl (writerLock);

    shape.writeSlot() = cleanedShaperPoints (newPoints, count);
    shape.publish();
}

std::vector<ShaperPoint> readShaperTree (const juce::ValueTree& shapeTree, const juce::String& positionStem,
                                         const juce::String& levelStem, const juce::String& curvatureStem)
{
    std::vector<ShaperPoint> points;

    // Fewer than six properties is not a shape (two points need six).
    const auto numProperties = shapeTree.getNumProperties();
    if (numProperties <= 5)
        return points;

    // Whole triples only: 8 properties give 2 points. The count ignores the names, so a numbered
    // point may be partly or wholly missing and take the fallbacks.
    const auto numPoints = std::min (numProperties / 3, ShaperPointList::maxPoints);
    points.reserve (static_cast<size_t> (numPoints));

    const auto read = [&shapeTree] (const juce::String& propertyName, float fallback)
    {
        const auto* value = shapeTree.getPropertyPointer (juce::Identifier (propertyName));
        return value != nullptr ? UnitPropertyScheme::unitControlValue (*value) : fallback;
    };

    for (int k = 1; k <= numPoints; ++k)
    {
        const auto number = juce::String (k);
        const bool first = k == 1;
        points.push_back ({ read (curvatureStem + number, 0.0f), read (levelStem + number, first ? 0.0f : 1.0f),
                            read (positionStem + number, first ? 0.0f : 0.5f) });
    }

    return points;
}

void ShaperUnitRecord::resetPoints()
{
    const auto defaults = ShaperPointList::defaultShape();
    setPoints (defaults.points.data(), defaults.size);
}
