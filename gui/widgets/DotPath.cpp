#include "gui/widgets/DotPath.h"

#include <algorithm>
#include <array>

juce::Path makeDotPath (juce::Point<float> centre, float radius)
{
    // A circle around the origin moved by (x, y) has the same coordinates
    // as one built around (x, y): each is x + r sin a (and y - r cos a) in
    // one rounding either way.
    struct Cached
    {
        float radius = -1.0f;
        juce::Path circle;
    };
    static std::array<Cached, 4> cache;
    static size_t next = 0;

    auto* found = std::find_if (cache.begin(), cache.end(), [radius] (const Cached& c) { return c.radius == radius; });
    if (found == cache.end())
    {
        found = &cache[next];
        next = (next + 1) % cache.size();
        found->radius = radius;
        found->circle.clear();
        found->circle.addCentredArc (0.0f, 0.0f, radius, radius, 0.0f, 0.0f, juce::MathConstants<float>::twoPi, true);
        found->circle.closeSubPath();
    }

    auto dot = found->circle;
    dot.applyTransform (juce::AffineTransform::translation (centre.x, centre.y));
    return dot;
}
