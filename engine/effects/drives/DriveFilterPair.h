// Output stage of the drive and lo-fi units: a gain ramp, a one-pole high-pass and a one-pole low-pass.
#pragma once

#include "engine/dsp/StereoOnePole.h"

#include <juce_dsp/juce_dsp.h>

// The two cutoff knobs glide one step per block (over 0.4 ms worth of blocks)
// and map exponentially: high-pass 20 .. 1500 Hz, low-pass 100 Hz .. the top
// (0.495 fs, at most 21 kHz). The low-pass is switched off with its knob at
// exactly 1; the high-pass at exactly 0 only where the owner asks for it (the
// lo-fi unit), else it rests at 20 Hz. A filter that is switched off loses
// its state, so switching it on starts it from silence.
class DriveFilterPair
{
public:
    static constexpr float highPassLowHz = 20.0f;
    static constexpr float highPassHighHz = 1500.0f;
    static constexpr float lowPassLowHz = 100.0f;
    static constexpr float lowPassHighestHz = 21000.0f;
    static constexpr double knobRampSeconds = 0.0004;

    explicit DriveFilterPair (bool highPassOffAtZero);

    void prepare (double sampleRate) noexcept;

    // Clears both filters and snaps the knob ramps.
    void reset() noexcept;

    // Once per block. The ramps aim at the knobs; a ramp that moves takes one
    // step and sets its filter. With applyNow (the first block after a
    // reset) both ramps jump to the knobs and both filters are set, so the
    // unit never runs a block on cutoffs its knobs do not show.
    void update (float highPassKnob, float lowPassKnob, bool applyNow) noexcept;

    // In place on the first one or two channels: the gain ramp (stepped per
    // sample, or its constant target when it rests), then the filters that
    // are on, both channels in one loop.
    void process (const juce::dsp::AudioBlock<float>& block,
                  juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>* gain) noexcept;

    static float highPassHz (float knob) noexcept;
    static float lowPassHz (float knob, float topHz) noexcept;

    bool isHighPassOn() const noexcept { return highPassOn; }
    bool isLowPassOn() const noexcept { return lowPassOn; }
    float getHighPassCutoff() const noexcept { return highPass.getCutoff(); }
    float getLowPassCutoff() const noexcept { return lowPass.getCutoff(); }
    float getLowPassTop() const noexcept { return lowPassTop; }

private:
    void applyHighPass (float knob) noexcept;
    void applyLowPass (float knob) noexcept;

    template <int numChannels, bool useHighPass, bool useLowPass>
    void filterBlock (const juce::dsp::AudioBlock<float>& block, float gain) noexcept;

    StereoOnePole highPass, lowPass;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> highPassRamp{ 0.1f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> lowPassRamp{ 0.99f };
    double sampleRate = 44100.0;
    float lowPassTop = lowPassHighestHz;
    const bool highPassCanBeOff;
    bool highPassOn = true;
    bool lowPassOn = true;
};
