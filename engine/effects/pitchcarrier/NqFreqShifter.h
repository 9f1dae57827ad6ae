// Single-sideband frequency shifter with a spread right carrier.
#pragma once

#include "engine/effects/pitchcarrier/SidebandModulator.h"

#include <juce_dsp/juce_dsp.h>

// Moves every partial by a shift l in Hz (coarse plus fine): the lower
// sideband a + b lies at f - l and the upper one -(a - b) at f + l; the
// sideband control p crossfades them with the square-root rule,
// out = 0.45 (sqrt(1 - p) (a - b) + sqrt(p) (a + b)), ramped over 50 ms.
// The right carrier runs at (0.6 t + 0.7) l for a spread knob t, or shares
// the left carrier at t = 0.5. The three knobs glide one step per block over
// 0.3 ms worth of blocks, and each carrier glides its frequency over 10 ms.
class NqFreqShifter : public juce::dsp::ProcessorBase
{
public:
    static constexpr float outputLevel = 0.45f;

    NqFreqShifter();
    ~NqFreqShifter() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    // Carriers to phase 0, all-pass states cleared, knob glides and the
    // sideband gains at their targets.
    void reset() noexcept override;

    // Knobs 0..1 (0.5: no shift, no spread) and the sideband proportion; with
    // applyNow every glide jumps to its target.
    void setTargets (float coarseKnob, float fineKnob, float spreadKnob, float sideband, bool applyNow) noexcept;

    // Coarse knob -> sign (expCurve20 (|2x - 1|) x 1000.1 + 1) Hz, exactly 0
    // at 0.5 (magnitude 1 .. about 1000 Hz, negative below the middle).
    static float coarseShiftForKnob (float knob) noexcept;

    // Fine knob -> sign floor(|2x - 1| x 100) Hz, whole hertz 0 .. 100.
    static float fineShiftForKnob (float knob) noexcept;

    // The right carrier's share of the shift for a spread knob: 0.7 .. 1.3.
    static float spreadFactor (float knob) noexcept { return 0.6f * knob + 0.7f; }

    const SidebandModulator& getModulator() const noexcept { return modulator; }
    float getCurrentShift() const noexcept { return currentShift; }

private:
    void processPart (const juce::dsp::AudioBlock<float>& part) noexcept;

    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    float sampleRate = 44100.0f;
    Ramp coarseRamp{ 0.5f }, fineRamp{ 0.5f }, spreadRamp{ 0.5f };
    Ramp upperGain{ 0.0f }, lowerGain{ 1.0f }; // square-root crossfade of the sidebands
    SidebandModulator modulator;
    float currentShift = 0.0f;
    float rightShift = 0.0f;
    bool rightShared = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqFreqShifter)
};
