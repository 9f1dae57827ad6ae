/*
 * Supplies ramped dry and wet gains to a caller that blends sample by sample. Call prepare before
 * expecting a glide: it sets the ramp's step count, 2205 at 44100 Hz, and with the initial 0 steps
 * a new proportion takes effect at once.
 */
#include "engine/effects/common/InlineDryWet.h"

#include "engine/effects/common/EngineMath.h"

void InlineDryWet::prepare (double sampleRate) noexcept
{
    steps = rampStepCount (rampSeconds, sampleRate);
    reset();
}

void InlineDryWet::setWetProportion (float proportion) noexcept
{
    if (! (proportion == proportion))
        return;

    mix = juce::jlimit (0.0f, 1.0f, proportion);
    const auto gains = ruleGains ([] (float x) { return FxDryWetMixer::gainsForRule (FxDryWetMixer::squareRoot3dB, x); },
                                  mix);
    dryGain.setTargetValue (gains.dry);
    wetGain.setTargetValue (gains.wet);
}

void InlineDryWet::reset() noexcept
{
    dryGain.reset (steps);
    wetGain.reset (steps);
    dryGain.setCurrentAndTargetValue (dryGain.getTargetValue());
    wetGain.setCurrentAndTargetValue (wetGain.getTargetValue());
}
