// Phase of a sine carrier in hertz, signed: a negative frequency runs the
// phase backwards. Used by the ring modulator, the frequency shifter and the
// granular pitch shifters.
#pragma once

#include <juce_dsp/juce_dsp.h>

class CarrierPhasor
{
public:
    CarrierPhasor() noexcept;

    // Glide of 10 ms at the prepared sample rate, snapped; the phase is kept.
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;

    // Phase 0, glide snapped to its target.
    void reset() noexcept;

    // Signed frequency in Hz; a new magnitude glides over 10 ms, a new sign
    // takes effect at once. Non-finite values read 0.
    void setFrequency (float hz) noexcept;

    // Writes one phase per sample into channel 0 (the phase before the step,
    // so a reset block starts at 0) and copies it into channel 1 when the
    // block has a second channel.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    // The same into a plain array of numSamples floats.
    void renderPhases (float* destination, int numSamples) noexcept;

    float getFrequency() const noexcept { return frequency; }
    float getPhase() const noexcept { return phase; }
    float getSampleRate() const noexcept { return sampleRate; }
    bool isGliding() const noexcept { return glide.isSmoothing(); }

    // Phases 0..1 into sin(2 pi phase) and cos(2 pi phase) by a polynomial,
    // within 1e-6 of the exact functions; an output may alias the input.
    static void phasesToSine (const float* phases, float* sine, int numSamples) noexcept;
    static void phasesToSineCosine (const float* phases, float* sine, float* cosine, int numSamples) noexcept;

private:
    float sampleRate = 44100.0f;
    float inverseRate = 1.0f / 44100.0f;
    float phase = 0.0f;
    float frequency = 0.0f;
    float increment = 0.0f;
    bool backwards = false;
    juce::SmoothedValue<float> glide; // |frequency| in Hz
};
