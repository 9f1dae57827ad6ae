/*
 * Shifts the frequencies of a signal by combining two modulated signals, a and b, into a weighted
 * pair of sidebands. setTargets gives the ramps their goals; process steps the knob ramps once per
 * call, derives the left and right shifts and cuts the block into parts the modulator can hold.
 * For each part the carriers are rendered, the input is modulated and the sidebands are mixed back
 * in place. prepare has to run first, since the part length comes from the modulator.
 */
#include "engine/effects/pitchcarrier/NqFreqShifter.h"

#include "engine/effects/drives/DriveOversampler.h"
#include "engine/effects/common/EngineMath.h"

#include <cmath>

NqFreqShifter::NqFreqShifter() = default;
NqFreqShifter::~NqFreqShifter() = default;

float NqFreqShifter::coarseShiftForKnob (float knob) noexcept
{
    // Exactly 0.5 has to be caught here, since the added 1 Hz would otherwise leave a shift at the
    // middle. Values that are not finite also give no shift.
    if (knob == 0.5f || ! std::isfinite (knob))
        return 0.0f;

    const auto s = 2.0f * juce::jlimit (0.0f, 1.0f, knob) - 1.0f;
    return std::copysign (expCurve20 (std::abs (s)) * 1000.1f + 1.0f, s);
}

float NqFreqShifter::fineShiftForKnob (float knob) noexcept
{
    if (knob == 0.5f || ! std::isfinite (knob))
        return 0.0f;

    const auto s = 2.0f * juce::jlimit (0.0f, 1.0f, knob) - 1.0f;
    // Rounding down works on the magnitude, so both directions behave alike: 0.75 gives 50 Hz,
    // 0.25 gives -50 Hz, and 0.503 is still 0 Hz.
    return std::copysign (std::floor (std::abs (s) * 100.0f), s);
}

void NqFreqShifter::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = (float) spec.sampleRate;
    modulator.prepare (spec);

    // The count is worked out at the sample rate but used up one step per block: about 14 steps at
    // 48 kHz, which last some 150 ms with blocks of 512 samples.
    const auto knobSteps = rampStepCount (0.0003, spec.sampleRate);
    coarseRamp.reset (knobSteps);
    fineRamp.reset (knobSteps);
    spreadRamp.reset (knobSteps);
    upperGain.reset (spec.sampleRate, 0.05);
    lowerGain.reset (spec.sampleRate, 0.05);
    reset();
}

void NqFreqShifter::reset() noexcept
{
    modulator.reset();
    for (auto* ramp : { &coarseRamp, &fineRamp, &spreadRamp, &upperGain, &lowerGain })
        ramp->setCurrentAndTargetValue (ramp->getTargetValue());
    rightShared = true;
}

void NqFreqShifter::setTargets (float coarseKnob, float fineKnob, float spreadKnob, float sideband,
                                bool applyNow) noexcept
{
    // Clamping keeps both square roots real. The squares of the two gains add up to 1: p = 0.25
    // gives 0.866 for the upper and 0.5 for the lower sideband.
    const auto p = juce::jlimit (0.0f, 1.0f, sideband);
    const std::pair<Ramp*, float> targets[] = { { &coarseRamp, coarseKnob },
                                                { &fineRamp, fineKnob },
                                                { &spreadRamp, spreadKnob },
                                                { &upperGain, std::sqrt (1.0f - p) },
                                                { &lowerGain, std::sqrt (p) } };

    for (const auto& [ramp, value] : targets)
    {
        if (applyNow)
            ramp->setCurrentAndTargetValue (value);
        else
            ramp->setTargetValue (value);
    }
}

void NqFreqShifter::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    // Returning here leaves the glides where they stand, so they resume from the same point
    // afterwards.
    if (passWhenBypassed (context))
        return;

    // The knob glides step once per host block.
    currentShift = coarseShiftForKnob (coarseRamp.getNextValue()) + fineShiftForKnob (fineRamp.getNextValue());

    // Read before the ramp is stepped, so the block that lands on the target still counts as
    // moving and sharing can begin on the next one. At 0.5 the factor is 0.6 x 0.5 + 0.7 = 1, so
    // both carriers want the same shift.
    const auto spreadMoving = spreadRamp.isSmoothing();
    const auto spread = spreadMoving ? spreadRamp.getNextValue() : spreadRamp.getTargetValue();
    rightShared = ! spreadMoving && spread == 0.5f;
    rightShift = spreadFactor (spread) * currentShift;

    const auto& block = context.getOutputBlock();
    const auto part = (size_t) modulator.getMaximumBlockSize();
    for (size_t start = 0; start < block.getNumSamples(); start += part)
        processPart (block.getSubBlock (start, std::min (part, block.getNumSamples() - start)));
}

void NqFreqShifter::processPart (const juce::dsp::AudioBlock<float>& part) noexcept
{
    const auto n = (int) part.getNumSamples();
    modulator.renderLeftCarrier (currentShift, n);
    if (rightShared)
        modulator.shareLeftCarrier (n);
    else
        modulator.renderRightCarrier (rightShift, n);

    modulator.modulate (part);

    const auto channels = std::min<size_t> (part.getNumChannels(), 2);
    const auto* a0 = modulator.getA (0);
    const auto* b0 = modulator.getB (0);
    const auto* a1 = modulator.getA (1);
    const auto* b1 = modulator.getB (1);
    auto* out0 = part.getChannelPointer (0);
    auto* out1 = channels > 1 ? part.getChannelPointer (1) : nullptr;
    int i = 0;

    // Runs sample by sample only while a gain is moving; i then marks where the constant-gain
    // loops take over.
    for (; i < n && (upperGain.isSmoothing() || lowerGain.isSmoothing()); ++i)
    {
        const auto up = outputLevel * upperGain.getNextValue();
        const auto low = outputLevel * lowerGain.getNextValue();
        out0[i] = up * (a0[i] - b0[i]) + low * (a0[i] + b0[i]);
        if (out1 != nullptr)
            out1[i] = up * (a1[i] - b1[i]) + low * (a1[i] + b1[i]);
    }

    // Resting gains: (a - b) up + (a + b) low = (up + low) a + (low - up) b.
    const auto ka = outputLevel * (upperGain.getTargetValue() + lowerGain.getTargetValue());
    // With p = 0.5 the gains are equal, so kb is 0 and only a remains, at about 0.636; with p = 0
    // they are 0.45 and -0.45.
    const auto kb = outputLevel * (lowerGain.getTargetValue() - upperGain.getTargetValue());
    for (int j = i; j < n; ++j)
        out0[j] = ka * a0[j] + kb * b0[j];
    if (out1 != nullptr)
        for (int j = i; j < n; ++j)
            out1[j] = ka * a1[j] + kb * b1[j];
}
