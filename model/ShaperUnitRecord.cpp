#include "model/ShaperUnitRecord.h"

#include <algorithm>
#include <cmath>

ShaperPointList ShaperPointList::defaultShape() noexcept
{
    ShaperPointList list;
    list.points[0] = { 0.0f, 0.0f, 0.0f };
    list.points[1] = { 0.0f, 1.0f, 0.5f };
    list.size = 2;
    return list;
}

void ShaperUnitRecord::setPoints (const ShaperPoint* newPoints, int count)
{
    const juce::ScopedLock sl (writerLock);

    auto& list = shape.writeSlot();
    list.size = 0;

    for (int i = 0; i < count && list.size < ShaperPointList::maxPoints; ++i)
    {
        const auto& p = newPoints[i];

        if (std::isnan (p.curvature) || std::isnan (p.level) || std::isnan (p.position))
            continue;

        list.points[static_cast<size_t> (list.size++)] = { std::clamp (p.curvature, -1.0f, 1.0f),
                                                           std::clamp (p.level, 0.0f, 1.0f),
                                                           std::clamp (p.position, 0.0f, 1.0f) };
    }

    // The engine's segment search relies on ascending positions.
    std::stable_sort (list.points.begin(), list.points.begin() + list.size,
                      [] (const ShaperPoint& a, const ShaperPoint& b) { return a.position < b.position; });

    shape.publish();
}

void ShaperUnitRecord::resetPoints()
{
    const auto defaults = ShaperPointList::defaultShape();
    setPoints (defaults.points.data(), defaults.size);
}
