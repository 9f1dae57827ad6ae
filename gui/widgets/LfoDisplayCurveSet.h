#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <functional>

// The curves of the eight LFO waveforms as the wave displays draw them: one
// cycle, phase 0..1 in, height 0 (bottom) .. 1 (top) out. Stateless; the
// curve set samples them once.
class LfoDisplayShapes
{
public:
    LfoDisplayShapes() = default;

    static constexpr int numShapes = 8;

    // The curve of waveform 0..7 (bell, triangle, ramp, S-curve, bent ramp,
    // square, three steps, four steps); a flat zero for any other index.
    std::function<float (float)> makeLfoDisplayShape (int waveform) const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoDisplayShapes)
};

// One 128-point table per LFO waveform, in the order of the waveform icons,
// so that a display costs 128 interpolations per repaint instead of as many
// cosines and powers. Built once per process by the first
// juce::SharedResourcePointer holder and never changed.
class LfoDisplayCurveSet
{
public:
    LfoDisplayCurveSet();

    static constexpr int numPoints = 128;

    // Input clamped to 0..1, linear interpolation between stored points.
    std::array<juce::dsp::LookupTableTransform<float>, LfoDisplayShapes::numShapes> tables;

private:
    juce::SharedResourcePointer<LfoDisplayShapes> shapeFactory;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoDisplayCurveSet)
};
