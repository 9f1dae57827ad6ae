// Block phase generator of the modulators and sequencers: looping or one-shot,
// with a ramped increment and a phase offset.
#pragma once

#include <juce_dsp/juce_dsp.h>

// Owners drive it through its public fields: they set the increment ramp's
// target (rate in Hz x reciprocalSampleRate), the flags and, for transport
// sync, the phase itself; process() only writes phases into a block.
class Phasor
{
public:
    static constexpr float endValue = 0.9999f; // where a one-shot cycle stops

    bool sync = false;     // kept for the owner; the phasor itself never reads it
    bool prepared = false;
    bool oneShot = false;
    bool finished = false; // set when a one-shot cycle has reached endValue

    juce::SmoothedValue<float> increment; // phase increment per sample

    float sampleRate = 48000.0f;              // max(host rate, 1000)
    float reciprocalSampleRate = 1.0f / 48000.0f;
    float samplesPerBeat = 24000.0f;
    float tempo = 120.0f;

    float phase = 0.0f;       // 0..1
    float phaseOffset = 0.0f; // 0..endValue, use setPhaseOffset

    float workingPhase = 0.0f;     // phase at the end of the last block
    float workingIncrement = 0.0f; // increment used in the last block

    // Working rate max(host rate, 1000), a 5 ms increment ramp, phase 0.
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;

    // The increment jumps to its target; phase and working values 0; not finished.
    void reset() noexcept;

    // Stored clamped to 0..endValue; NaN reads 0.
    void setPhaseOffset (float newOffset) noexcept;

    // Tempo max(bpm, 10); recomputes samplesPerBeat.
    void setTempo (float bpm) noexcept;

    // Writes numSamples phases into channel 0 (limited to the block's length).
    // Increments are read as 0..1 (NaN as 0), so any rate gives phases in 0..1.
    bool process (const juce::dsp::AudioBlock<float>& block, int numSamples) noexcept;
};
