// The eight LFO shapes, applied in place to a block of phases.
#pragma once

#include <juce_dsp/juce_dsp.h>

struct LfoWaveform
{
    static constexpr int numShapes = 8; // sine, triangle, ramp, logistic, zigzag, square, 3 steps, 4 steps

    // The value 0..1 of a shape at phase p; a shape outside 0..7 returns p.
    static float valueAt (int shape, float p) noexcept;
};

// Turns the phases (0..1) of channel 0 into the shape's values, 1 - value
// when inverted. A shape outside 0..7 leaves the block unchanged.
void renderLfoWaveform (const juce::dsp::AudioBlock<float>& block, int shape, bool invert) noexcept;
