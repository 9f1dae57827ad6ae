// Cross-coupled stereo tank of the plate reverb.
#pragma once

#include "engine/KnobMappingCache.h"
#include "engine/dsp/Phasor.h"
#include "engine/effects/reverbs/ReverbDelayLines.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// The figure-of-eight tank of the Dattorro plate. Each side runs a swept
// all-pass, a long tapped delay, a damping low-pass, the decay gain, a second
// all-pass and a second tapped delay whose taps a slow sweep moves; the end
// of each side, times the decay, enters the other side at the next sample.
// The outputs are signed sums of taps from both sides. Line lengths are
// fixed sample counts.
//
// Decay, damping and sweep rate glide once per block (their ramp lengths
// count blocks); the sweep depth glides per sample.
class DattoroTank : public juce::dsp::ProcessorBase
{
public:
    static constexpr float outputScale = 0.6f;
    static constexpr float tapSweepFraction = 0.03f;
    static constexpr float decayAllpassGain = 0.51f;
    static constexpr float inputAllpassGain = 0.7f;
    static constexpr float initialDampingHz = 6500.0f;
    static constexpr float darkestDampingHz = 2000.0f;
    static constexpr float brightestDampingHz = 14000.0f;

    DattoroTank();

    // Sizes every line and the sweep block (2 x maximum block size), sets
    // the ramp lengths; reset. Two channels are expected.
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    // Channels 0 and 1 in place (a block with fewer channels is left alone).
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    // n samples of two inputs into two outputs; an output may be its input.
    void process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples) noexcept;

    // Silences every line and the feedback; sweeps and ramps run on.
    void reset() noexcept override;

    // Knob 0..1 to a loop gain of 0.11 + 0.8895 x^0.4 (0.11 .. 0.9995).
    void setDecay (float knob) noexcept;

    // Knob 0..1 to a damping amount of (8^(1 - x) - 1) / 7: 0 bright, 1 dark.
    void setDamping (float knob) noexcept;

    // The sweep of the final delays: rate in Hz (the right side runs at 0.7 of
    // it), depth 0..1 of 0.03 x their lengths. The sweep's phases run on
    // through reset; the first block after prepare takes the values without
    // a glide, so the phases do not depend on what was set at another rate.
    void setSweep (float rateHz, float depth) noexcept;

    float getDecayTarget() const noexcept { return decayRamp.getTargetValue(); }
    float getDecay() const noexcept { return decayRamp.getCurrentValue(); }
    float getDampingCutoff() const noexcept { return dampingCutoff; }
    float getSweepRateTarget() const noexcept { return sweepRateRamp.getTargetValue(); }
    float getSweepDepthTarget() const noexcept { return sweepDepthRamp.getTargetValue(); }
    float getFeedback (int side) const noexcept { return feedback[static_cast<size_t> (side & 1)]; }
    const NqNoFbMtapDelay& getDelayA (int side) const noexcept { return delayA[static_cast<size_t> (side & 1)]; }
    const NqModMtapDelay& getDelayB (int side) const noexcept { return delayB[static_cast<size_t> (side & 1)]; }
    const APF_For_Reverb& getDecayAllpass (int side) const noexcept { return decayAllpass[static_cast<size_t> (side & 1)]; }
    const ModulatedAPF_For_Reverb& getInputAllpass (int side) const noexcept
    {
        return inputAllpass[static_cast<size_t> (side & 1)];
    }

private:
    void processChunk (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n) noexcept;
    void setDampingCutoff (float hz) noexcept;

    // Every line at its length for the rate (new, cleared rings).
    void configureLines (float rate);

    juce::dsp::ProcessSpec spec{ 44100.0, 10, 0 };
    std::array<APF_For_Reverb, 2> decayAllpass;
    std::array<ModulatedAPF_For_Reverb, 2> inputAllpass;
    std::array<NqNoFbMtapDelay, 2> delayA;
    std::array<NqModMtapDelay, 2> delayB;
    float dampingCutoff = initialDampingHz;
    float dampingG = 0.0f;
    std::array<float, 2> dampingState{};
    bool dampingPending = true; // apply the damping ramp's value in the next block even if it rests
    bool sweepPending = true;   // the first block after prepare takes the sweep's rate and depth at once
    std::array<float, 2> feedback{};
    juce::dsp::LookupTableTransform<float> sweepShape;
    std::array<Phasor, 2> sweepPhasors;
    juce::AudioBuffer<float> sweepBuffer;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> decayRamp{ 0.742f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> dampingRamp{ 0.5f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> sweepRateRamp{ 0.5f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> sweepDepthRamp{ 0.1f };
    KnobMappingCache<1> decayOfKnob; // the decay's pow runs only when the knob moved

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DattoroTank)
};
