/*
 * Modulates the level of a block with one slow periodic gain curve shared by all its channels.
 * setDepth turns the depth into a dry and a wet gain; process renders the phase, shapes it,
 * combines it with those gains and multiplies the audio by the result. Rate steps once per process
 * call and depth once per setDepth call, so both need regular calls to finish a glide.
 */
#include "engine/effects/reverbs/NqSmpTremolo.h"

#include "engine/effects/common/EngineMath.h"
#include "engine/effects/common/FxDryWetMixer.h"

#include <cmath>

namespace
{
    constexpr double rateRampSeconds = 0.0005;  // counted in blocks
    constexpr double depthRampSeconds = 0.005; // counted in setDepth calls
} // namespace

NqSmpTremolo::NqSmpTremolo()
{
    // A raised cosine: 1 at phase 0, 0.5 at a quarter, 0 at half and 1 again at the end, so it
    // wraps smoothly.
    shapeTable.initialise (
        [] (float x) { return 0.5f * std::sin (juce::MathConstants<float>::twoPi * (x + 0.25f)) + 0.5f; }, 0.0f, 1.0f,
        256);
    lfoBuffer.setSize (1, 1);
}

void NqSmpTremolo::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = std::max (spec.sampleRate, 1.0);
    phasor.prepare (spec);
    // At least one sample, or the chunk loop in process could not advance.
    lfoBuffer.setSize (1, std::max (static_cast<int> (spec.maximumBlockSize), 1));
    reset();
}

void NqSmpTremolo::reset() noexcept
{
    phasor.reset();
    lfoBuffer.clear();

    rateRamp.reset (rampStepCount (rateRampSeconds, sampleRate));
    rateRamp.setCurrentAndTargetValue (rateRamp.getTargetValue());
    depthRamp.reset (rampStepCount (depthRampSeconds, sampleRate));
    depthRamp.setCurrentAndTargetValue (depthRamp.getTargetValue());

    const auto steps = rampStepCount (blendRampSeconds, sampleRate);
    dryGain.reset (steps);
    wetGain.reset (steps);
    // Must follow the depth snap, because it reads the ramp's current value; the gains then jump
    // to the targets it sets.
    updateBlend();
    dryGain.setCurrentAndTargetValue (dryGain.getTargetValue());
    wetGain.setCurrentAndTargetValue (wetGain.getTargetValue());
}

void NqSmpTremolo::setRate (float hz, bool sync) noexcept
{
    rateRamp.setTargetValue (std::isfinite (hz) ? hz : 0.0f);
    phasor.sync = sync;
}

void NqSmpTremolo::setDepth (float depth) noexcept
{
    depthRamp.setTargetValue (std::isfinite (depth) ? depth : 0.0f);
    // One step per call: at 44.1 kHz a change takes about 220 calls, even if the value passed
    // stays the same.
    depthRamp.getNextValue();
    updateBlend();
}

// Ends every glide at its target but leaves the phase running, unlike reset.
void NqSmpTremolo::snapSettings() noexcept
{
    rateRamp.setCurrentAndTargetValue (rateRamp.getTargetValue());
    depthRamp.setCurrentAndTargetValue (depthRamp.getTargetValue());
    updateBlend();
    dryGain.setCurrentAndTargetValue (dryGain.getTargetValue());
    wetGain.setCurrentAndTargetValue (wetGain.getTargetValue());
}

void NqSmpTremolo::updateBlend() noexcept
{
    wetProportion = juce::jlimit (0.0f, 1.0f, depthRamp.getCurrentValue());
    const auto gains = FxDryWetMixer::gainsForRule (FxDryWetMixer::squareRoot3dB, wetProportion);
    dryGain.setTargetValue (gains.dry);
    wetGain.setTargetValue (gains.wet);
}

void NqSmpTremolo::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    if (context.isBypassed)
        return;

    auto block = context.getOutputBlock();
    const auto channels = block.getNumChannels();
    const auto total = static_cast<int> (block.getNumSamples());
    if (channels == 0 || total == 0)
        return;

    // Stepped outside the chunk loop, so a long block still counts as one step. The sign of the
    // rate is dropped.
    const auto r = rateRamp.getNextValue();
    phasor.increment.setTargetValue (std::abs (r) * phasor.reciprocalSampleRate);

    auto* lfo = lfoBuffer.getWritePointer (0);
    const auto lfoBlock = juce::dsp::AudioBlock<float> (lfoBuffer);
    const auto chunk = lfoBuffer.getNumSamples();

    for (int start = 0; start < total; start += chunk)
    {
        const auto n = std::min (chunk, total - start);
        phasor.process (lfoBlock, n);

        // Gains at rest return their targets every sample; read once then.
        if (dryGain.isSmoothing() || wetGain.isSmoothing())
        {
            // Turns phases into gains in place. The gain swings between dry at mid-cycle and dry +
            // wet at the cycle's start.
            for (int i = 0; i < n; ++i)
                lfo[i] = dryGain.getNextValue() + wetGain.getNextValue() * shapeTable (lfo[i]);
        }
        else
        {
            const auto dry = dryGain.getTargetValue(), wet = wetGain.getTargetValue();
            for (int i = 0; i < n; ++i)
                lfo[i] = dry + wet * shapeTable (lfo[i]);
        }

        // The curve is computed once and applied to each channel, so the gain ramps advance per
        // sample and not per channel.
        for (size_t c = 0; c < channels; ++c)
            juce::FloatVectorOperations::multiply (block.getChannelPointer (c) + start, lfo, n);
    }
}
