// The two-channel LFO of the filter section's resonant engine: two shaped
// waveforms, the second one 1.3 times faster.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

class LfoPair
{
public:
    static constexpr float secondRateFactor = 1.3f;

    struct Entry
    {
        bool on = false;
        bool prepared = false;
        juce::SmoothedValue<float> rateRamp { 0.1f }; // Hz
        float sampleRate = 48000.0f;
        float reciprocalSampleRate = 1.0f / 48000.0f;
        float samplesPerBeat = 24000.0f;
        float tempo = 120.0f;
        float phase = 0.0f;
        float workingPhase = 0.0f;
        float workingIncrement = 0.0f;
    };

    int shape = 0; // 0..7, read by process
    std::array<Entry, 2> entries;

    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;
    void reset() noexcept;

    // While entry 0 is on: each entry's phase = the cycles since the song
    // start (|beats| x samples per beat x last increment), reduced to 0..1.
    void syncToPosition (double beats) noexcept;

    // Entry i fills channel i (for the channels the block has): the rate ramp
    // steps once per block, then phases, then the shape in place.
    void process (const juce::dsp::AudioBlock<float>& block, int numSamples) noexcept;
};

// Both entries on when onFlag > 0.5; rate targets |rateHz| and |1.3 x rateHz|.
void setPairRampTargets (LfoPair& pair, float onFlag, float rateHz) noexcept;
