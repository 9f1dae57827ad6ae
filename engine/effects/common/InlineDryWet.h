// Dry/wet gains of a unit that blends inside its own sample loop.
#pragma once

#include "engine/effects/common/FxDryWetMixer.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The gains of juce::dsp::DryWetMixer with the squareRoot3dB rule and its
// 50 ms linear ramps, for units that keep the dry sample in the same loop as
// the wet one instead of storing and re-reading it.
class InlineDryWet
{
public:
    static constexpr double rampSeconds = 0.05;

    void prepare (double sampleRate) noexcept;

    // Wet proportion limited to 0..1 (NaN keeps the last); both gains glide.
    void setWetProportion (float proportion) noexcept;

    // Gains snap to their targets; later changes glide over the ramp again.
    void reset() noexcept;

    float getWetProportion() const noexcept { return mix; }

    bool isGliding() const noexcept { return dryGain.isSmoothing() || wetGain.isSmoothing(); }
    float getDryTarget() const noexcept { return dryGain.getTargetValue(); }
    float getWetTarget() const noexcept { return wetGain.getTargetValue(); }

    // One sample's gains.
    void next (float& dry, float& wet) noexcept
    {
        dry = dryGain.getNextValue();
        wet = wetGain.getNextValue();
    }

private:
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> dryGain{ 0.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> wetGain{ 1.0f };
    float mix = 1.0f;
    int steps = 0;
    KnobMappingCache<1, FxDryWetMixer::Gains> ruleGains;
};
