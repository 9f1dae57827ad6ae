// In-place one-pole low-pass smoothing of a control block.
#pragma once

#include <juce_dsp/juce_dsp.h>

class OnePoleSmoother
{
public:
    float sampleRate = 44100.0f;
    float b = 0.97190722f; // feedback: a 5 ms time at 44.1 kHz
    float a = 1.0f - 0.97190722f;
    float state = 0.0f;

    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;
    void reset() noexcept { state = 0.0f; }

    // b = e^(-2 pi / (seconds x rate)); a time of 1 us or less (or NaN) turns
    // the smoother off, and the owner then skips process().
    void setTime (float seconds) noexcept;
    bool isActive() const noexcept { return b > 0.0f; }

    // Smooths channel 0 in place; a state within 1e-8 of 0 is flushed to 0.
    void process (const juce::dsp::AudioBlock<float>& block, int numSamples) noexcept;
};
