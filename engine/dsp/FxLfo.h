// The stereo phase generator embedded in the modulation effects and delays:
// channel 0 gets the phases, channel 1 the phases shifted by a stereo offset.
#pragma once

#include <juce_dsp/juce_dsp.h>

class FxLfo
{
public:
    static constexpr float endValue = 0.9999f;

    bool sync = false; // kept for the owner's phase lock; not read here
    bool prepared = false;

    juce::SmoothedValue<float> rateRamp { 0.1f }; // phase increment per sample
    juce::SmoothedValue<float> stereoRamp;        // channel 1 offset
    juce::SmoothedValue<float> phaseOffsetRamp;   // channel 0 offset

    float sampleRate = 48000.0f;
    float reciprocalSampleRate = 1.0f / 48000.0f;
    float samplesPerBeat = 24000.0f;
    float tempo = 120.0f;

    float phase = 0.0f;

    float phaseOffsetSetting = 0.0f; // 0..endValue
    float stereoSetting = 0.0f;      // 0..1

    float rateRampSeconds = 0.0003f; // an owner may change it before prepare

    float workingPhase = 0.0f;
    float workingIncrement = 0.0f;

    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;
    void reset() noexcept;

    // Increment |hz| / rate, limited to one cycle per sample (NaN reads 0).
    void setRate (float hz) noexcept;
    // Channel 1's offset, clamped to 0..1 (NaN reads 0).
    void setStereoOffset (float offset) noexcept;
    // Channel 0's offset, clamped to 0..endValue.
    void setPhaseOffset (float offset) noexcept;
    void setTempo (float bpm) noexcept;

    // Writes numSamples phases into channel 0 and, for a two-channel block,
    // channel 1 (limited to the block's length).
    bool process (const juce::dsp::AudioBlock<float>& block, int numSamples) noexcept;
};
