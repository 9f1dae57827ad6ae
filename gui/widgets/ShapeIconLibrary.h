#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The waveform pictures of the waveform selector buttons, computed once per
// process and shared (juce::SharedResourcePointer<ShapeIconLibrary>). Each
// icon is one open line in a 100 x 100 box (y down), made to be stroked; a
// user fits its outline bounds to its own area, so only shape and bounds
// matter. Lines run between the baseline y = 93 and the top line y = 20.
class ShapeIconLibrary
{
public:
    ShapeIconLibrary();

    static constexpr int numWaveformIcons = 8;

    // 0 sine hump, 1 triangle, 2 ramp, 3 S-curve, 4 bent ramp, 5 step,
    // 6 three stairs, 7 four stairs. Never changed after construction.
    const std::array<juce::Path, numWaveformIcons> waveformIcons;

    static constexpr float baseline = 93.0f, topLine = 20.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShapeIconLibrary)
};

// Appends the curve of one 2-D LFO shape (0 .. 5) as an open line of 101
// points spanning an area of the given size at scale 1, centred, with the
// vertical component growing upwards; offset is added to both coordinates
// and only the area's width and height are used. Other shapes add nothing.
void makeTwodLfoShapePath (juce::Path& path, int shape, juce::Rectangle<float> area, float offset, float rotation,
                           float scale);
