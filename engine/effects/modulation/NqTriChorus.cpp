/*
 * Runs a three-voice chorus in place, sample by sample. The input passes a high-pass and a
 * low-pass, is written to a three-channel delay ring, and each voice is read back at a delay swept
 * by its own shifted triangle. One LFO phase buffer, filled per chunk, drives all three voices, so
 * a chunk must not exceed the prepared block size. prepare() has to run before process(), since it
 * sizes the ring and that buffer and sets the sample rate the setters use.
 */
#include "engine/effects/modulation/NqTriChorus.h"

#include "engine/effects/common/BlockChunks.h"
#include "engine/effects/common/EngineMath.h"
#include "engine/effects/common/ModFxKnobs.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double depthRampSeconds = 0.055;
    constexpr float centreInputGain = 0.7f;
    constexpr float outputGain = 0.71f;

    float triangle (float u) noexcept
    {
        // Rises from 0 at u = 0 to 1 at u = 0.5 and falls back to 0 at u = 1. The floor wraps
        // whole cycles, which the shifted voices need because their u runs past 1.
        return 1.0f - 2.0f * std::abs (u - std::floor (u) - 0.5f);
    }
} // namespace

NqTriChorus::NqTriChorus()
{
    for (size_t v = 0; v < curves.size(); ++v)
    {
        const auto shift = static_cast<float> (v) * 0.333333f;
        curves[v].initialise ([shift] (float x) { return triangle (x + shift); }, 0.0f, 1.0f, 128);
    }

    mixer.setWetProportion (0.5f);
}

void NqTriChorus::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    samplesPerMs = static_cast<float> (spec.sampleRate / 1000.0);
    maxBlockSize = static_cast<int> (spec.maximumBlockSize);

    lfo.prepare (spec); // 5 ms rate glide
    highPass.setCutoff (20.0f, sampleRate);
    lowPass.setCutoff (20000.0f, sampleRate);
    delay.prepare (numVoices, maxDelaySamples);
    mixer.prepare (sampleRate);
    lfoBuffer.setSize (1, std::max (maxBlockSize, 1));

    for (auto& ramp : depthRamps)
        ramp.reset (rampStepCount (depthRampSeconds, sampleRate));

    // Has to follow lfo.prepare(), because the increment is worked out from the LFO's reciprocal
    // sample rate.
    setRate (rate);
    reset();
}

void NqTriChorus::reset() noexcept
{
    delay.reset();
    mixer.reset();
    lfo.reset();
    // Jumps each depth to its target, so playing after a reset does not start with a leftover
    // glide.
    for (auto& ramp : depthRamps)
        ramp.setCurrentAndTargetValue (ramp.getTargetValue());
    highPass.reset();
    lowPass.reset();
}

void NqTriChorus::setRate (float hz) noexcept
{
    rate = hz;
    // The increment is in cycles per sample: 2 Hz at 44.1 kHz is about 0.000045. Taking the
    // absolute value means a negative rate runs forwards too.
    lfo.increment.setTargetValue (std::abs (hz) * lfo.reciprocalSampleRate);
}

void NqTriChorus::setDepths (float left, float right, float centre) noexcept
{
    // The ramps follow the voice order centre, left, right, which differs from the order of the
    // parameters.
    depthRamps[0].setTargetValue (centre);
    depthRamps[1].setTargetValue (left);
    depthRamps[2].setTargetValue (right);
}

void NqTriChorus::setMix (float amount) noexcept
{
    mixer.setWetProportion (juce::jlimit (0.0f, 1.0f, 0.5f * amount));
}

void NqTriChorus::setHighPassCutoff (float knob) noexcept
{
    // prepare() puts the cutoff back to 20 Hz, so the knob has to be sent again after it.
    highPass.setCutoff (ModFxKnobs::highPassHz (knob), sampleRate);
}

void NqTriChorus::setLowPassCutoff (float knob) noexcept
{
    lowPass.setCutoff (ModFxKnobs::lowPassHz (knob), sampleRate);
}

void NqTriChorus::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (! forEachChunk (block, 2, maxBlockSize,
                        [this] (const juce::dsp::AudioBlock<float>& piece) { processChunk (piece); }))
        return;

    highPass.flushSmallStates();
    lowPass.flushSmallStates();
}

void NqTriChorus::processChunk (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto stereoBlock = block.getNumChannels() > 1;
    const auto n = static_cast<int> (block.getNumSamples());

    juce::dsp::AudioBlock<float> phases (lfoBuffer);
    lfo.process (phases.getSubBlock (0, static_cast<size_t> (n)), n);
    const auto* phase = lfoBuffer.getReadPointer (0);

    auto* left = block.getChannelPointer (0);
    // In mono both pointers name the same channel, and the right one is read but not written.
    auto* right = block.getChannelPointer (stereoBlock ? 1 : 0);

    std::array<float, numVoices> offsets{};
    // At 44.1 kHz the base is 286.65 samples, so the left voice starts at 263.65 and the right at
    // 323.65. A full sweep adds 154.35, which leaves the longest delay at 478 samples, well inside
    // the ring.
    for (size_t v = 0; v < offsets.size(); ++v)
        offsets[v] = baseDelayMs * samplesPerMs + voiceOffsetSamples[v];
    const auto widthSamples = sweepWidthMs * samplesPerMs;

    for (int i = 0; i < n; ++i)
    {
        // Both inputs are kept before the outputs overwrite them, as the dry part still needs them
        // below.
        const auto xl = left[i];
        const auto xr = right[i];
        const auto fl = lowPass.lowPass (0, highPass.highPass (0, xl));
        // Mono reuses the left result, so the centre voice is fed 0.7 x 2 = 1.4 times the filtered
        // input.
        const auto fr = stereoBlock ? lowPass.lowPass (1, highPass.highPass (1, xr)) : fl;

        delay.write (0, centreInputGain * (fl + fr));
        delay.write (1, fl);
        delay.write (2, fr);

        std::array<float, numVoices> y{};
        // Every voice is worked even in mono, so all depth ramps move one step per sample. The
        // table's [] does not check its range, so the phase must stay in 0..1.
        for (size_t v = 0; v < y.size(); ++v)
        {
            // The 6.5 ms base and a sweep of 0 .. 3.5 ms never reach the
            // chorus family's 1 ms floor, so no floor is applied.
            const auto sweep = curves[v][phase[i]] * depthRamps[v].getNextValue() * widthSamples;
            y[v] = delay.read (static_cast<int> (v), offsets[v] + sweep);
        }

        delay.advance();

        float dryGain, wetGain;
        mixer.next (dryGain, wetGain);
        left[i] = wetGain * outputGain * (y[1] + y[0]) + dryGain * xl;
        if (stereoBlock)
            right[i] = wetGain * outputGain * (y[2] + y[0]) + dryGain * xr;
    }
}
