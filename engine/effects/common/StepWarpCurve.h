// The stepped phase curve through which the sequencers warp their phase (shuffle).
#pragma once

#include <juce_dsp/juce_dsp.h>

// A table of numPoints values plus a guard entry over one sequencer cycle.
// The cycle is cut into stepCount / 2 equal stairs (one per pair of steps);
// inside each stair the curve runs through (0, lowLevel), (skew, midLevel) and
// (2, highLevel) in step units, so skew 1 with the levels 0, 1, 2 is a straight
// line, a skew below 1 shortens the first step of each pair and lengthens the
// second. Owned by one engine and used on the audio thread only.
struct StepWarpCurve
{
    StepWarpCurve();

    int numPoints = 512;
    int stepCount = 16;
    float skew = 1.0f;
    float builtSkew = 1.0f;
    float lowLevel = 0.0f;
    float midLevel = 1.0f;
    float highLevel = 2.0f;
    bool interpolate = true;
    juce::Array<float> table; // numPoints + 1 entries
    float scale = 511.0f;     // table positions per unit of input
    juce::Array<float> work;  // numPoints entries used while building
};

// Rebuilds the table from the curve's points, steps, skew and levels. The
// owner calls it when it sets a skew that differs from builtSkew (and then
// stores the skew there). Allocates only when numPoints grew.
void buildStepBreakpoints (StepWarpCurve& curve);

// Maps the first numSamples samples of channel 0 of the block in place
// through the curve: a phase of 0..1 spans the computed entries, anything
// below 0 (or not a number) reads entry 0, anything above reads the last
// computed entry. No allocation.
void applyCurveToBlock (const StepWarpCurve& curve, juce::dsp::AudioBlock<float>& block, int numSamples) noexcept;
