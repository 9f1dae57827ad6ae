#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// What the filter and EQ panels share for their dark frames and margins.
namespace FramePath
{
    // A fraction of a length, truncated in single precision, then at least 1
    // and at most maxLength pixels.
    int clampedPart (int length, float fraction, int maxLength);

    // Replaces the path by rounded rectangles (corner 2) at the areas, when
    // they moved or the path is still empty; returns whether it did.
    bool setAreas (juce::DrawablePath& frames, std::vector<juce::Rectangle<int>>& current,
                   const std::vector<juce::Rectangle<int>>& areas);
} // namespace FramePath
