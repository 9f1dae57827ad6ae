// Pulse modulation: a repeating amplitude staircase run at twice the sample rate.
#pragma once

#include "engine/dsp/StereoOnePole.h"
#include "engine/effects/drives/DriveOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// Optionally rectifies the signal, removes DC (20 Hz high-pass), multiplies
// it by a staircase of seven gains 4.1^k Amp / 1000 (k = 0 .. 6, about
// 12.3 dB apart, the top one held) and clips to +-1. With P(x) the period
// in ms of MIDI note 127 x, a step lasts l = P(PW) and the hold o = P(Train)
// at the nominal rate t = 1000 / (6 l + o) Hz; the staircase phase advances
// by t / fs per upsampled sample, so a cycle takes (6 l + o) / 2 ms of real
// time, 91.6 Hz at the default knobs.
class NqPulseMod : public juce::dsp::ProcessorBase
{
public:
    enum Mode
    {
        none = 0,
        halfRectify,
        fullRectify,
        numModes
    };

    static constexpr int numLevels = 7;
    static constexpr float levelRatio = 4.1f;

    NqPulseMod();
    ~NqPulseMod() override;

    // New oversampler for the host's channels and block size (allocates), then reset.
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    // In place; a bypassed context copies input to output.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    // Oversampler and DC filter cleared, staircase phase 0.
    void reset() noexcept override;

    // Knobs 0..1, read once per block.
    void setPulseWidth (float knob) noexcept { pulseWidth = knob; }
    void setTrain (float knob) noexcept { train = knob; }
    void setAmp (float knob) noexcept { amp = knob; }

    // Rectifier 0..2; other values read as the nearest.
    void setMode (int newMode) noexcept { mode = juce::jlimit (0, numModes - 1, newMode); }

    int getLatency() const noexcept { return oversampler.getLatency(); }
    float getPhase() const noexcept { return phase; }

    // Period in ms of MIDI note 127 x: 1000 / (440 2^((127 x - 69) / 12)).
    static float periodMs (float knob) noexcept;

    // Staircase rate in cycles per second of host time (twice the nominal
    // rate, the phase stepping at the upsampled rate).
    static float cycleRateHz (float pulseWidthKnob, float trainKnob) noexcept;

    // Runs the unit's work on one upsampled block.
    void shapeBlock (const juce::dsp::AudioBlock<float>& up) noexcept;

private:
    template <int numChannels> void applyStaircase (const juce::dsp::AudioBlock<float>& up) noexcept;

    float sampleRate = 44100.0f;
    float inverseRate = 1.0f / 44100.0f;
    int mode = none;
    float pulseWidth = 0.5f, train = 0.5f, amp = 0.8f;
    float phase = 0.0f;
    std::array<float, numLevels> levels{};
    float phaseStep = 0.0f, span = 7.0f;
    StereoOnePole dcFilter;
    DriveOversampler oversampler;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqPulseMod)
};
