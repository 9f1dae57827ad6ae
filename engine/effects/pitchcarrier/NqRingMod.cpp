/*
 * Maps knob positions to carrier frequencies and overwrites up to two channels with a weighted sum
 * of their sideband products. process advances both glides one step, whatever the block length,
 * then cuts the block into pieces the modulator can hold. processPart renders both carriers before
 * it modulates, since the modulator reads them from its buffers. prepare must come before process,
 * because the piece length is 0 until then and the loop would not advance.
 */
#include "engine/effects/pitchcarrier/NqRingMod.h"

#include "engine/effects/drives/DriveOversampler.h"
#include "engine/effects/common/EngineMath.h"

#include <cmath>

NqRingMod::NqRingMod() = default;
NqRingMod::~NqRingMod() = default;

float NqRingMod::frequencyForKnob (float knob) noexcept
{
    const auto x = juce::jlimit (0.0f, 1.0f, knob);
    // Exponential, so the low range gets most of the travel: knob 0.5 gives (86.6 - 1) / 7499 x
    // 10000 + 1, about 115 Hz.
    return (std::pow (7500.0f, x) - 1.0f) / 7499.0f * 10000.0f + 1.0f;
}

float NqRingMod::offsetForKnob (float knob) noexcept
{
    const auto x = juce::jlimit (0.0f, 1.0f, knob);
    // The dead zone returns an exact 0, which processPart tests for to let both channels share one
    // carrier. At its edges the curve is only about 0.17 Hz, so the step is small.
    if (x > 0.495f && x < 0.505f)
        return 0.0f;

    const auto s = 2.0f * x - 1.0f;
    // The curve works on the distance from the middle and the sign is put back afterwards: knob
    // 0.75 gives s = 0.5 and about +37.7 Hz, knob 0.25 about -37.7 Hz.
    return std::copysign ((std::pow (150.0f, std::abs (s)) - 1.0f) / 149.0f * 500.0f, s);
}

void NqRingMod::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = (float) spec.sampleRate;
    modulator.prepare (spec);
    frequencyRamp.reset (rampStepCount (0.0003, spec.sampleRate));
    offsetRamp.reset (rampStepCount (0.0005, spec.sampleRate));
    reset();
}

void NqRingMod::reset() noexcept
{
    modulator.reset();
    frequencyRamp.setCurrentAndTargetValue (frequencyRamp.getTargetValue());
    offsetRamp.setCurrentAndTargetValue (offsetRamp.getTargetValue());
}

// The frequency glides as a knob position and is mapped to Hz in process, so it moves along the
// exponential curve; the offset is already in Hz and glides linearly.
void NqRingMod::setTargets (float frequencyKnob, float offsetHz, bool applyNow) noexcept
{
    if (applyNow)
    {
        frequencyRamp.setCurrentAndTargetValue (frequencyKnob);
        offsetRamp.setCurrentAndTargetValue (offsetHz);
        return;
    }

    frequencyRamp.setTargetValue (frequencyKnob);
    offsetRamp.setTargetValue (offsetHz);
}

void NqRingMod::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    if (passWhenBypassed (context))
        return;

    // The glides and carriers advance once per host block.
    currentFrequency = frequencyForKnob (frequencyRamp.getNextValue());
    currentOffset = offsetRamp.getNextValue();

    const auto& block = context.getOutputBlock();
    const auto part = (size_t) modulator.getMaximumBlockSize();
    for (size_t start = 0; start < block.getNumSamples(); start += part)
        processPart (block.getSubBlock (start, std::min (part, block.getNumSamples() - start)));
}

void NqRingMod::processPart (const juce::dsp::AudioBlock<float>& part) noexcept
{
    const auto n = (int) part.getNumSamples();
    // The right carrier below is held at 1 Hz or more: 100 Hz with an offset of -500 Hz would
    // otherwise ask for -400 Hz.
    modulator.renderLeftCarrier (currentFrequency, n);

    // With no offset the right carrier still runs, but the right channel
    // takes the left carrier's phase so both channels modulate alike.
    if (currentOffset != 0.0f)
        modulator.renderRightCarrier (std::max (currentFrequency + currentOffset, 1.0f), n);
    else
    {
        modulator.renderRightCarrier (currentFrequency, n);
        // Has to follow the right carrier's rendering, which would otherwise overwrite the copied
        // sine and cosine.
        modulator.shareLeftCarrier (n);
    }

    modulator.modulate (part);

    // 3a - b is (a + b) + 2 (a - b) collected. k is about 0.283, so the lower sideband gets a gain
    // of 0.283 and the upper one 0.566.
    constexpr float k = outputLevel * sidebandGain;
    for (size_t ch = 0; ch < std::min<size_t> (part.getNumChannels(), 2); ++ch)
    {
        const auto* a = modulator.getA ((int) ch);
        const auto* b = modulator.getB ((int) ch);
        auto* out = part.getChannelPointer (ch);
        for (int i = 0; i < n; ++i)
            out[i] = k * (3.0f * a[i] - b[i]);
    }
}
