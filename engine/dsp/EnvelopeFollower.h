// Peak envelope of an audio block with separate attack and release.
#pragma once

#include <juce_dsp/juce_dsp.h>

class EnvelopeFollower
{
public:
    float sampleRate = 44100.0f;
    float attack = 0.977526f;   // 1 ms at 44.1 kHz
    float release = 0.999955f;  // 0.5 s at 44.1 kHz
    float state = 0.0f;         // the envelope
    float gain = 1.0f;          // linear input gain

    // Takes a work block of the host's largest block size (the only allocation).
    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept { state = 0.0f; }

    void setAttack (float seconds) noexcept;
    void setRelease (float seconds) noexcept;
    void setGainDb (float decibels) noexcept; // -100 dB or below is silence

    // Envelope of input channel 0 (with numChannels 2: (ch0 + ch1) x 0.707)
    // written into output channel 0. Only as many samples as the work block,
    // the input and the output hold are processed; a state within 1e-8 of 0
    // is flushed to 0 after the block.
    void process (const juce::dsp::AudioBlock<const float>& input, const juce::dsp::AudioBlock<float>& output,
                  int numChannels, int numSamples) noexcept;

    // The coefficient of a one-pole follower of the given time.
    static float coefficientFor (float seconds, float sampleRate) noexcept;

private:
    juce::HeapBlock<char> workStorage;
    juce::dsp::AudioBlock<float> work;
};

// In-place RMS detector on channel 0; the caller owns the coefficient and the
// running mean square.
struct RmsDetectorState
{
    float a = 0.0f;
    float meanSquare = 0.0f;
};

void processRmsEnvelope (RmsDetectorState& detector, const juce::dsp::AudioBlock<float>& block) noexcept;
