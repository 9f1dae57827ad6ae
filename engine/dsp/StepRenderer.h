// Renders one step segment of a step sequencer: a flat level or one of six
// curves, unipolar or bipolar, with an offset and a gate gap.
#pragma once

#include "engine/CurveTables.h"
#include "engine/dsp/Phasor.h"

#include <juce_dsp/juce_dsp.h>

class StepRenderer
{
public:
    juce::SharedResourcePointer<CurveTableSet> curveTables;

    bool bipolar = false;
    int shape = 0;            // 0 flat, 1..6 curve tables 5..10, anything else silence
    float stepRate = 0.0f;    // Hz, for the owner's increment
    float level = 0.0f;       // 0..1
    float gateLength = 1.0f;  // 1 or more: no gap
    bool gapStarted = false;  // the gap of the current segment has begun
    int connectedSteps = 0;   // kept for the owner
    float offset = 0.0f;

    // One-shot, no increment ramp; the owner sets its flags and increment and
    // clears its finished flag (and gapStarted) at the start of each segment.
    Phasor phasor;

    // Runs the phasor over work (its own sample count) and writes the segment
    // into out; both are one channel; out's shorter length limits the output.
    void process (const juce::dsp::AudioBlock<float>& work, const juce::dsp::AudioBlock<float>& out) noexcept;
};
