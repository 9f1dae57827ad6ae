/*
 * Turns fractions of a length into whole pixels and rebuilds a drawable's rounded frames when the
 * areas they follow have changed.
 */
#include "gui/fxpanels/FramePath.h"

namespace FramePath
{
    int clampedPart (int length, float fraction, int maxLength)
    {
        return juce::jlimit (1, maxLength, (int) ((float) length * fraction));
    }

    bool setAreas (juce::DrawablePath& frames, std::vector<juce::Rectangle<int>>& current,
                   const std::vector<juce::Rectangle<int>>& areas)
    {
        // An unchanged layout keeps its path; the empty check still lets the first call through
        // when both lists are equal.
        if (areas == current && ! frames.getPath().isEmpty())
            return false;

        current = areas;
        juce::Path path;
        for (const auto& a : current)
            path.addRoundedRectangle ((float) a.getX(), (float) a.getY(), (float) a.getWidth(), (float) a.getHeight(),
                                      2.0f, 2.0f, true, true, true, true);
        frames.setPath (path);
        return true;
    }
} // namespace FramePath
