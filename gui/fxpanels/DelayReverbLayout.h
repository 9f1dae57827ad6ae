#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Layout arithmetic of the delay and reverb panels: every part of a length
// is the integer length times a single-precision factor, truncated.
namespace DelayReverbLayout
{
    inline int part (float factor, int length)
    {
        return (int) (factor * (float) length);
    }

    // A unit body inset by clamp(3 % of its height, 1, 12) on every side.
    inline juce::Rectangle<int> insetBody (juce::Rectangle<int> body)
    {
        const auto m = juce::jlimit (1, 12, part (0.03f, body.getHeight()));
        return { body.getX() + m, body.getY() + m, juce::jmax (0, body.getWidth() - 2 * m),
                 juce::jmax (0, body.getHeight() - 2 * m) };
    }

    // r inset by factor x its height on every side.
    inline juce::Rectangle<int> insetByHeight (juce::Rectangle<int> r, float factor)
    {
        const auto f = part (factor, r.getHeight());
        return { r.getX() + f, r.getY() + f, juce::jmax (0, r.getWidth() - 2 * f),
                 juce::jmax (0, r.getHeight() - 2 * f) };
    }

    // A rounded plate (corner 2) over the top band of an area: the band is
    // bandFactor of the area's height, the plate that less a gap of
    // clamp(gapFactor x band, 1, 8) at its bottom. Returns the plate.
    inline juce::Rectangle<int> topPlate (juce::Rectangle<int> area, float bandFactor, float gapFactor,
                                          juce::DrawablePath& plate, int& bandHeight)
    {
        bandHeight = juce::jmin (area.getHeight(), part (bandFactor, area.getHeight()));
        const auto h = bandHeight - juce::jmin (bandHeight, juce::jlimit (1, 8, part (gapFactor, bandHeight)));
        const auto r = area.withHeight (h);
        juce::Path path;
        path.addRoundedRectangle (r.toFloat(), 2.0f);
        plate.setPath (path);
        return r;
    }

    // The half-pixel line between two parts, in the middle of the gap that
    // starts at left.
    inline juce::Path dividerLine (int left, int gap, int top, int height)
    {
        juce::Path line;
        line.addRectangle ((float) left + 0.5f * (float) gap - 0.25f, (float) top, 0.5f, (float) height);
        return line;
    }
} // namespace DelayReverbLayout
