// Plucked-string resonator: a tuned, damped feedback delay of one pitch period.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// The input excites a delay line one period of the set pitch long; the
// line's output, decayed by c (60 dB over the decay time) and low-passed by
// the damping, is high-passed at 50 Hz and fed back. The output replaces the
// input: owners mix the dry signal themselves.
//
// Owners set pitch, decay time and damping once per block, before process;
// each setter does its transcendental work only when its value changed.
// The delay time glides through a 120 Hz one-pole (a pitch change bends
// instead of clicking); decay and damping ramp once per block over 1 ms.
// Up to two channels, both in one loop.
class NqPluckResonator2 : public juce::dsp::ProcessorBase
{
public:
    static constexpr int maxChannels = 2;

    // The loop's feedback gain never reaches 1, whatever decay time is set,
    // so a tail always dies away.
    static constexpr float maxDecayCoefficient = 0.99999f;

    NqPluckResonator2();

    // Longest period the line holds (1.5 s unless set before prepare); the
    // pitch can go as low as its inverse. Owners with a higher lowest note may
    // take less memory.
    void setMaximumPeriodSeconds (double seconds) noexcept { maximumPeriodSeconds = seconds; }

    // Allocates the line, tunes to C3 (MIDI 48) and resets.
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    // Empties the line and the filters, snaps the ramps; the next damping
    // value applies again even when unchanged.
    void reset() noexcept override;

    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void process (const juce::dsp::ProcessContextNonReplacing<float>& context) noexcept;

    // MIDI note plus fine tune in semitones; 440 Hz at (69, 0).
    void setPitch (int note, float fineSemitones) noexcept;

    // Seconds for the loop to lose 60 dB (0: no feedback at all).
    void setDecayTime (float seconds) noexcept;

    // 0 strongest damping (a low-pass coefficient of 0.93) .. 1 none.
    void setDamping (float x) noexcept;

    float getFrequency() const noexcept { return frequency; }
    float getDelaySamples() const noexcept { return delaySamples; }
    float getDecayTime() const noexcept { return decayTime; }
    float getDecayCoefficient() const noexcept { return decayCoefficient; }
    float getDampingValue() const noexcept { return dampingValue; }
    float getCurrentDecay() const noexcept { return decayRamp.getCurrentValue(); }
    float getCurrentDamping() const noexcept { return dampingRamp.getCurrentValue(); }
    int getLineLength() const noexcept { return lineLength; }

private:
    void updateDecayCoefficient() noexcept;
    void render (const float* const* input, float* const* output, int numChannels, int numSamples) noexcept;

    double sampleRate = 44100.0;
    double maximumPeriodSeconds = 1.5;

    std::vector<float> line; // lineLength samples per channel, channel after channel
    int lineLength = 0;
    int writeIndex = 0;
    float maxDelay = 0.0f; // longest readable delay in samples

    // One-pole (topology-preserving) coefficients G = g / (1 + g), g = tan(pi fc / fs).
    double delaySmootherG = 0.0;
    float highpassG = 0.0f;

    // Both channels always glide to the same delay, so one smoother state serves both.
    double smoothedDelay = 0.0;
    std::array<float, maxChannels> highpassState{};
    std::array<float, maxChannels> feedbackState{};

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> decayRamp{ 0.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> dampingRamp{ 0.5f };

    int lastNote = -1;
    float lastFine = -1.0f;
    float frequency = 100.0f;
    float delaySamples = 1.0f;
    float decayTime = 0.0f;
    float decayCoefficient = 0.0f;
    float lastDamping = -1.0f;
    float dampingValue = 0.5f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqPluckResonator2)
};
