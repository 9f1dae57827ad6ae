// The resonator bank's 16-step pitch sequencer.
#pragma once

#include "engine/dsp/Phasor.h"

#include <juce_dsp/juce_dsp.h>

#include <cstdint>

class FilterEngineData;
class GateCtrlSeqData;

// Once per block it advances a tempo-synced phase (one cycle = 16 steps of
// the chosen division); whenever a new step begins it moves to the next
// position of a sequence of 1..16 steps in one of five directions. While the
// host plays, the phase is slaved to the host position every block.
class ResonatorStepSequencer
{
public:
    enum Direction
    {
        forward = 0,
        backward,
        pingPong,
        pingPongRepeatedEnds,
        randomOrder
    };

    ResonatorStepSequencer (FilterEngineData& filterData, GateCtrlSeqData& gateData);

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;

    // Runs one block of n samples and returns the current position (-1 until
    // the first step).
    int advance (int numSamples) noexcept;

    // Position in a sequence of length steps (1..16) for running step count v.
    // The random direction draws from the given generator.
    static int positionFor (int direction, uint32_t v, int length, juce::Random& random) noexcept;

    int getPosition() const noexcept { return position; }
    const Phasor& getPhasor() const noexcept { return phasor; }

private:
    int lastStep16 = -1;
    float lastEndPhase = 0.0f;
    int position = -1;
    uint32_t rawCounter = 0;
    int64_t cycleCounter = 0;
    bool resyncPending = true;
    Phasor phasor;
    juce::AudioBuffer<float> phaseBuffer;
    juce::Random random;
    FilterEngineData* filterData;
    GateCtrlSeqData* gateData;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResonatorStepSequencer)
};
