/*
 * Folds a block at the oversampled rate: process passes the oversampler a callback, which runs the
 * fold curve while stepping the fold amount towards the target set by the knob.
 */
#include "engine/effects/drives/NqWavefolder.h"

#include "engine/effects/common/EngineMath.h"

#include <cmath>

NqWavefolder::NqWavefolder() = default;
NqWavefolder::~NqWavefolder() = default;

// Knobs outside 0..1 are limited first. Knob 0.5 gives 0.406 * 0.995 + 0.025, about 0.43; knob 0
// still leaves 0.025, so the signal is not muted.
float NqWavefolder::foldForKnob (float knob) noexcept
{
    // The knob's curve x^1.3 is evaluated once per block, not per sample.
    return std::pow (juce::jlimit (0.0f, 1.0f, knob), 1.3f) * 0.995f + 0.025f;
}

void NqWavefolder::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = (float) std::max (spec.sampleRate, 8000.0);
    oversampler.prepare ((int) spec.numChannels, (int) spec.maximumBlockSize);
    foldRamp.reset (rampStepCount (0.05, sampleRate));
    reset();
}

void NqWavefolder::reset() noexcept
{
    oversampler.reset();
    // Ends a running glide at its target, so audio after a reset starts with the amount last set.
    foldRamp.setCurrentAndTargetValue (foldRamp.getTargetValue());
}

void NqWavefolder::setFold (float knob) noexcept
{
    foldRamp.setTargetValue (foldForKnob (knob));
}

void NqWavefolder::shapeBlock (const juce::dsp::AudioBlock<float>& up) noexcept
{
    applyRampedCurve (up, foldRamp, fold);
}

void NqWavefolder::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    oversampler.process (context, [this] (const juce::dsp::AudioBlock<float>& up) { shapeBlock (up); });
}
