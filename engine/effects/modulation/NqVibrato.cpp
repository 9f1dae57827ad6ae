/*
 * Produces vibrato by writing the filtered input to a delay ring and reading it back at a delay
 * that an LFO keeps moving. Each channel has its own LFO phase, filter state and ring channel,
 * while depth, gain and mix are shared. Setters store targets that the per-sample loop glides
 * towards. prepare() sizes the buffers and ends in reset(), which also sets the ramp lengths, so
 * it must come before process().
 */
#include "engine/effects/modulation/NqVibrato.h"

#include "engine/effects/common/BlockChunks.h"
#include "engine/effects/common/EngineMath.h"
#include "engine/effects/common/ModFxKnobs.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double knobRampSeconds = 0.05; // depth glides over 50 ms, and so does the LFO rate
    constexpr double gainRampSeconds = 0.01;
} // namespace

NqVibrato::NqVibrato()
{
    // The curve runs 0..1: about 0.62 at x = 0, 1 at x = 0.25 and 0 at x = 0.75.
    sineCurve.initialise ([] (float x)
                          { return std::pow (std::sin (juce::MathConstants<float>::twoPi * x) * 0.5f + 0.5f, 0.7f); },
                          0.0f, 1.0f, 128);
    mixer.setWetProportion (1.0f);
}

void NqVibrato::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    samplesPerMs = static_cast<float> (spec.sampleRate / 1000.0);
    maxBlockSize = static_cast<int> (spec.maximumBlockSize);

    // Set ahead of lfo.prepare(), so the 50 ms glide is in place when the LFO is prepared.
    lfo.rateRampSeconds = static_cast<float> (knobRampSeconds);
    lfo.prepare (spec);

    highPass.setCutoff (20.0f, sampleRate);
    lowPass.setCutoff (20000.0f, sampleRate);

    delay.prepare (maxChannels, maxDelaySamples);
    mixer.prepare (sampleRate);
    lfoBuffer.setSize (maxChannels, std::max (maxBlockSize, 1));

    setRate (rate);
    reset();
}

void NqVibrato::reset() noexcept
{
    delay.reset();
    mixer.reset();
    lfo.reset();
    depthRamp.reset (rampStepCount (knobRampSeconds, sampleRate));
    // Taken from depth rather than from the ramp's own target, because the ramp is constructed at
    // 0 while depth starts at 0.25.
    depthRamp.setCurrentAndTargetValue (depth * 0.99999f);
    gain.reset (rampStepCount (gainRampSeconds, sampleRate));
    gain.setCurrentAndTargetValue (gain.getTargetValue());
    highPass.reset();
    lowPass.reset();
}

void NqVibrato::setRate (float hz) noexcept
{
    rate = hz;
    lfo.setRate (hz);
}

void NqVibrato::setDepth (float amount) noexcept
{
    // An amount of 0 still leaves 0.01, a sweep of at most 0.07 ms. That lies under the 1 ms floor
    // in processChunk(), so the delay then stands still at 1 ms.
    depth = 0.98f * amount + 0.01f;
    depthRamp.setTargetValue (depth * 0.99999f);
}

void NqVibrato::setStereo (float amount) noexcept
{
    lfo.setStereoOffset (0.5f * amount);
}

void NqVibrato::setHighPassCutoff (float knob) noexcept
{
    highPass.setCutoff (ModFxKnobs::highPassHz (knob), sampleRate);
}

void NqVibrato::setLowPassCutoff (float knob) noexcept
{
    lowPass.setCutoff (ModFxKnobs::lowPassHz (knob), sampleRate);
}

void NqVibrato::setGainDecibels (float dB) noexcept
{
    gain.setTargetValue (juce::Decibels::decibelsToGain (dB));
}

void NqVibrato::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // The LFO buffer holds one prepared block; a longer one is worked in pieces.
    if (! forEachChunk (block, maxChannels, maxBlockSize,
                        [this] (const juce::dsp::AudioBlock<float>& piece) { processChunk (piece); }))
        return;

    highPass.flushSmallStates();
    lowPass.flushSmallStates();
}

void NqVibrato::processChunk (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // The phase buffer has two channels whatever the block has. In mono the second data pointer
    // falls back to the first and goes unused, as the channel loop stops after one.
    const auto channels = static_cast<int> (block.getNumChannels());
    const auto n = static_cast<int> (block.getNumSamples());

    juce::dsp::AudioBlock<float> phases (lfoBuffer);
    lfo.process (phases.getSubBlock (0, static_cast<size_t> (n)), n);

    const float* phase[maxChannels] = { lfoBuffer.getReadPointer (0), lfoBuffer.getReadPointer (1) };
    float* data[maxChannels] = { block.getChannelPointer (0), block.getChannelPointer (channels > 1 ? 1 : 0) };
    const auto widthSamples = sweepWidthMs * samplesPerMs;
    const auto shortest = minimumDelayMs * samplesPerMs;

    for (int i = 0; i < n; ++i)
    {
        // The ramps and the mixer step once per sample, outside the channel loop. Stepping them
        // per channel would halve the glide times in stereo and give the two sides different
        // values.
        const auto d = depthRamp.getNextValue() * widthSamples;
        const auto g = gain.getNextValue();
        float dryGain, wetGain;
        mixer.next (dryGain, wetGain);

        for (int c = 0; c < channels; ++c)
        {
            const auto x = data[c][i];
            delay.write (c, lowPass.lowPass (c, highPass.highPass (c, x)));
            // At 44.1 kHz and depth 0.99 the sweep peaks near 305.6 samples and the floor is 44.1.
            // Below a depth of about 1/7 the whole sweep lies under the floor and the pitch no
            // longer moves.
            const auto y = delay.read (c, std::max (d * sineCurve[phase[c][i]], shortest));
            data[c][i] = g * (wetGain * y + dryGain * x);
        }

        // Moves the ring on for both channels together, so it must wait until each has written and
        // read.
        delay.advance();
    }
}
