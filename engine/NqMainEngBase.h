// Host transport state that the main engine keeps from block to block.
#pragma once

#include <juce_dsp/juce_dsp.h>

// A plain holder rather than a juce::AudioProcessor: the engine is never
// registered with a host, and a processor base would bring buses, listeners
// and a dozen host callbacks that nothing calls. Audio thread only.
class NqMainEngBase
{
public:
    NqMainEngBase() = default;
    virtual ~NqMainEngBase() = default;

    bool isLoopEndNear() const noexcept { return loopEndNear; }
    bool isTransportStopped() const noexcept { return transportStopped; }

protected:
    juce::dsp::ProcessSpec spec { 1000.0, 10, 2 };

    // The end of the current block lies within 0.05 beats of an active host loop's end.
    bool loopEndNear = false;

    // The position went backwards inside an active host loop.
    bool loopRestartPending = false;

    // The host was not playing (or gave no position) at some block since the
    // last reset, so the next playing block resets the engine.
    bool transportStopped = true;

    // Position of the previous block that lay inside an active host loop.
    double lastLoopPpq = -1.0;

    // The tempo last handed to the data handlers; 0 until a playing host has
    // given one, so that any real tempo (10 BPM included) is handed over.
    float hostTempo = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (NqMainEngBase)
};
