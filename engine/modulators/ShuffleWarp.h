// The shuffle time warp of the step sequencers: lengthens or shortens the first step of every pair.
#pragma once

#include "engine/CurveTables.h"
#include "engine/effects/common/StepWarpCurve.h"

#include <juce_dsp/juce_dsp.h>

// Owned by one engine and used on the audio thread only. The warp table is
// rebuilt only when the shuffle factor changes, so a steady knob costs one
// table lookup per block.
class ShuffleWarp
{
public:
    static constexpr float lowestFactor = 0.51f;  // first step of a pair takes 25.5 %
    static constexpr float highestFactor = 1.49f; // ... or 74.5 %
    static constexpr int shuffleCurveTable = 11;  // bends -1..+1 to 0..1, 0.5 in the middle

    ShuffleWarp();

    // Shuffle -1..+1 (0 none). The factor c is the share of a pair's time
    // that its first step takes, times two; c = 1 leaves the phase unchanged.
    void setAmount (float shuffle) noexcept;

    // Maps the first numSamples cycle phases of channel 0 in place.
    void apply (juce::dsp::AudioBlock<float>& phases, int numSamples) const noexcept;

    float getFactor() const noexcept { return curve.builtSkew; }

private:
    juce::SharedResourcePointer<CurveTableSet> curveTables;
    StepWarpCurve curve;
};
