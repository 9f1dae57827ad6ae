// Quadrature ring modulator with a left and an offset right carrier.
#pragma once

#include "engine/effects/pitchcarrier/SidebandModulator.h"

#include <juce_dsp/juce_dsp.h>

// Each channel's partials at f come out at f - F and f + F (F the channel's
// carrier), the upper sideband twice as loud and inverted:
// out = 0.4 sqrt(0.5) ((a + b) + 2 (a - b)) with a and b the products of
// the sideband modulator. The knob glides one step per block over 0.3 ms
// worth of blocks, the right carrier's offset over 0.5 ms worth.
class NqRingMod : public juce::dsp::ProcessorBase
{
public:
    static constexpr float outputLevel = 0.4f;
    static constexpr float sidebandGain = 0.70710678f; // both sidebands' gain at a fixed half mix, square-root rule

    NqRingMod();
    ~NqRingMod() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    // Carriers to phase 0, the all-pass states cleared, the knob glides at
    // their targets.
    void reset() noexcept override;

    // Frequency knob 0..1 and the right carrier's offset in Hz; with
    // applyNow both glides jump to them.
    void setTargets (float frequencyKnob, float offsetHz, bool applyNow) noexcept;

    // Knob 0..1 -> (7500^x - 1) / 7499 x 10000 + 1 Hz (1 .. 10001 Hz).
    static float frequencyForKnob (float knob) noexcept;

    // Offset knob 0..1 -> Hz: 0 within 0.005 of the middle, else
    // sign (150^|2x - 1| - 1) / 149 x 500 (-500 .. +500 Hz).
    static float offsetForKnob (float knob) noexcept;

    const SidebandModulator& getModulator() const noexcept { return modulator; }
    float getCurrentFrequency() const noexcept { return currentFrequency; }
    float getCurrentOffset() const noexcept { return currentOffset; }

private:
    void processPart (const juce::dsp::AudioBlock<float>& part) noexcept;

    float sampleRate = 44100.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> frequencyRamp{ 0.3f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> offsetRamp{ 0.0f };
    SidebandModulator modulator;
    float currentFrequency = 0.0f;
    float currentOffset = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqRingMod)
};
