// Looping phase generator without offset, for the reverse and repeat effects.
#pragma once

#include <juce_dsp/juce_dsp.h>

class SimplePhasor
{
public:
    static constexpr float endValue = 0.9999f;

    bool sync = false; // kept for the owner
    bool prepared = false;

    juce::SmoothedValue<float> increment { 0.1f }; // phase increment per sample

    float sampleRate = 48000.0f;
    float reciprocalSampleRate = 1.0f / 48000.0f;
    float samplesPerBeat = 24000.0f;
    float tempo = 120.0f;

    float phase = 0.0f;
    float rampSeconds = 0.0003f; // increment ramp length; set before prepare

    float workingPhase = 0.0f;
    float workingIncrement = 0.0f;

    // Working rate max(host rate, 1000); ramp length floor(rampSeconds x rate).
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;
    void reset() noexcept;

    // Increment target |hz| / rate, limited to one cycle per sample.
    void setRate (float hz) noexcept;
    void setTempo (float bpm) noexcept;

    // Writes numSamples phases into channel 0 (limited to the block's length).
    bool process (const juce::dsp::AudioBlock<float>& block, int numSamples) noexcept;
};
