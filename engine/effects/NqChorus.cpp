/*
 * Delays each channel by a time that an LFO sweeps, feeds part of the delayed signal back and
 * mixes the result with the dry input. The rate, depth, feedback and mix setters store a value and
 * call updateParameters, which passes the stored values on as targets; delay, depth and feedback
 * then glide sample by sample. process cuts the block into pieces of the prepared size, and
 * processChunk filters a piece, builds the sweep and runs the delay loop. The feedback state and
 * the ramps carry over from piece to piece, so the cuts are not heard.
 */
#include "engine/effects/NqChorus.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double lfoRampSeconds = 0.04;  // rate changes glide over 40 ms
    constexpr double knobRampSeconds = 0.05; // delay, depth and feedback over 50 ms
    constexpr float denormalFloor = 1.0e-8f;
} // namespace

NqChorus::NqChorus()
{
    // Maps a phase of 0..1 to a sine lifted into 0..1, then to its power 0.7, which broadens the
    // top. At phase 0 the lifted sine is 0.5 and the curve gives about 0.62.
    sineCurve.initialise (
        [] (float x) { return std::pow (std::sin (juce::MathConstants<float>::twoPi * x) * 0.5f + 0.5f, 0.7f); }, 0.0f,
        1.0f, 128);
    // Rises from 0 to 1 at phase 0.5 and falls back; the power 1.5 narrows the peak. Phase 0.25
    // gives 0.5 to the power 1.5, about 0.35.
    triangleCurve.initialise (
        [] (float x) { return std::pow (x <= 0.5f ? 2.0f * x : 2.0f - 2.0f * x, 1.5f); }, 0.0f, 1.0f, 128);

    mixer.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
    lowPass.setType (juce::dsp::FirstOrderTPTFilterType::lowpass);
    highPass.setType (juce::dsp::FirstOrderTPTFilterType::highpass);
}

NqChorus::~NqChorus() = default;

void NqChorus::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    samplesPerMs = static_cast<float> (spec.sampleRate / 1000.0);
    maxBlockSize = static_cast<int> (spec.maximumBlockSize);

    lfo.rateRampSeconds = static_cast<float> (lfoRampSeconds);
    lfo.prepare (spec);
    // Ends a rate glide still under way by jumping to its target.
    lfo.rateRamp.setCurrentAndTargetValue (lfo.rateRamp.getTargetValue());

    lowPass.prepare (spec);
    highPass.prepare (spec);
    // The filters start wide open. This replaces cutoffs set earlier, so the cutoff setters have
    // to be called after prepare.
    highPass.setCutoffFrequency (20.0f);
    lowPass.setCutoffFrequency (20000.0f);

    delayLine.prepare (spec);
    mixer.prepare (spec);

    // The buffer keeps maxChannels rows even for mono audio, because processChunk shapes and
    // scales both sweeps whatever the channel count.
    if (lfoBuffer.getNumChannels() != maxChannels || lfoBuffer.getNumSamples() != maxBlockSize)
        lfoBuffer.setSize (maxChannels, std::max (maxBlockSize, 1));

    // Has to come before reset, which snaps the delay, depth and feedback ramps to the targets set
    // here.
    updateParameters();
    reset();
}

void NqChorus::reset() noexcept
{
    feedbackState.fill (0.0f);
    delayLine.reset();
    mixer.reset();
    lfo.reset();

    // At 48 kHz this is 48000 * 0.05 = 2400 samples.
    const auto steps = static_cast<int> (std::floor (sampleRate * knobRampSeconds));
    for (auto* ramp : { &baseDelayRamps[0], &baseDelayRamps[1], &depthRamp, &feedbackRamps[0], &feedbackRamps[1] })
    {
        ramp->reset (steps);
        ramp->setCurrentAndTargetValue (ramp->getTargetValue());
    }

    lowPass.reset();
    highPass.reset();
}

void NqChorus::setRate (float hz) noexcept
{
    rate = hz;
    updateParameters();
}

void NqChorus::setDepth (float amount) noexcept
{
    // Maps 0..1 to 0.01..0.99, so a little sweep remains at amount 0.
    depth = 0.98f * amount + 0.01f;
    updateParameters();
}

void NqChorus::setFeedback (float amount) noexcept
{
    // The square gives finer control near 0: an amount of 0.5 gives 0.225. The factor 0.9 keeps
    // the gain of the feedback loop below 1 for amounts up to 1.
    feedback = 0.9f * amount * amount;
    updateParameters();
}

void NqChorus::setMix (float amount) noexcept
{
    // A full amount gives a wet share of 0.5, where the mixer weighs dry and wet equally.
    wetProportion = juce::jlimit (0.0f, 0.5f, 0.5f * amount);
    updateParameters();
}

void NqChorus::setStereo (float amount) noexcept
{
    lfo.setStereoOffset (0.5f * amount);
}

void NqChorus::setDelay (float ms) noexcept
{
    // A NaN fails the comparison and becomes 1 ms, as does a value below 1. The value is only
    // stored here; the delay ramps take it up at the next updateParameters, which the rate, depth,
    // feedback and mix setters call.
    baseDelayMs = ms >= 1.0f ? std::min (ms, 100.0f) : 1.0f;
}

void NqChorus::setHighPassCutoff (float knob) noexcept
{
    // Runs from 20 Hz to 1000 Hz on a logarithmic scale; the middle of the knob is about 141 Hz.
    highPass.setCutoffFrequency (20.0f * std::pow (50.0f, juce::jlimit (0.0f, 1.0f, knob)));
}

void NqChorus::setLowPassCutoff (float knob) noexcept
{
    // Held below the rate's Nyquist, where the one-pole's tan() has its pole.
    const auto hz = 800.0f * std::pow (25.0f, juce::jlimit (0.0f, 1.0f, knob));
    // The knob spans 800 Hz to 20 kHz, with 4000 Hz in the middle. At a sample rate of 32 kHz the
    // upper end is held at 15680 Hz.
    lowPass.setCutoffFrequency (std::min (hz, static_cast<float> (0.49 * sampleRate)));
}

void NqChorus::updateParameters() noexcept
{
    lfo.setRate (rate);
    depthRamp.setTargetValue (depth * 0.99999f);
    mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, wetProportion));

    for (auto& ramp : baseDelayRamps)
        ramp.setTargetValue (baseDelayMs);

    // processChunk subtracts the feedback at the delay's input, so a negative value here makes it
    // add.
    for (auto& ramp : feedbackRamps)
        ramp.setTargetValue (invert ? -feedback : feedback);
}

void NqChorus::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& input = context.getInputBlock();
    auto output = context.getOutputBlock();

    if (context.isBypassed)
    {
        if (input.getChannelPointer (0) != output.getChannelPointer (0))
            output.copyFrom (input);
        return;
    }

    if (maxBlockSize < 1)
        return;

    const auto channels = std::min (output.getNumChannels(), static_cast<size_t> (maxChannels));
    const auto numSamples = output.getNumSamples();

    if (channels == 0)
    {
        depthRamp.skip (static_cast<int> (numSamples));
        return;
    }

    // The mixer and the LFO buffer hold one prepared block; a longer one is
    // worked in pieces of that size.
    const auto chunk = static_cast<size_t> (maxBlockSize);
    const auto audio = output.getSubsetChannelBlock (0, channels);
    // With a prepared size of 512, a block of 1200 samples is worked as 512, 512 and 176.
    for (size_t start = 0; start < numSamples; start += chunk)
        processChunk (audio.getSubBlock (start, std::min (chunk, numSamples - start)));

    flushSmallStates();
}

void NqChorus::processChunk (juce::dsp::AudioBlock<float> block) noexcept
{
    const auto channels = block.getNumChannels();
    const auto n = block.getNumSamples();
    const auto ni = static_cast<int> (n);

    // Taken before the filters, so the dry signal keeps its full range.
    mixer.pushDrySamples (block);

    const juce::dsp::ProcessContextReplacing<float> filterContext (block);
    highPass.process (filterContext);
    lowPass.process (filterContext);

    juce::dsp::AudioBlock<float> phases (lfoBuffer);
    phases = phases.getSubBlock (0, n);
    lfo.process (phases, ni);

    // A waveform of 1 selects the sine, and other values the triangle. The loop below replaces the
    // LFO's phases with curve values in place.
    const auto& curve = waveform == 1 ? sineCurve : triangleCurve;
    for (size_t ch = 0; ch < maxChannels; ++ch)
    {
        auto* p = phases.getChannelPointer (ch);
        for (size_t i = 0; i < n; ++i)
            p[i] = curve (p[i]);
    }

    auto* lfo0 = phases.getChannelPointer (0);
    auto* lfo1 = phases.getChannelPointer (1);
    // Both channels share one depth ramp, so it is applied in a loop over samples. Stepping it in
    // the channel loop below would advance it twice per sample in stereo and give the channels
    // different depths.
    for (size_t i = 0; i < n; ++i)
    {
        const auto d = depthRamp.getNextValue();
        lfo0[i] *= d;
        lfo1[i] *= d;
    }

    // Base delay and feedback have a ramp per channel, because one channel's pass steps its ramps
    // through the whole piece before the next channel starts.
    for (size_t ch = 0; ch < channels; ++ch)
    {
        auto* data = block.getChannelPointer (ch);
        const auto* sweep = phases.getChannelPointer (ch);
        auto& baseRamp = baseDelayRamps[ch];
        auto& feedbackRamp = feedbackRamps[ch];
        auto state = feedbackState[ch];
        const auto channel = static_cast<int> (ch);

        for (size_t i = 0; i < n; ++i)
        {
            const auto x = data[i];
            // The floor applies to the sum of base delay and sweep; at 48 kHz, 1 ms is 48 samples.
            const auto ms = std::max (baseRamp.getNextValue() + sweepMs * sweep[i], 1.0f);

            // state still holds the scaled output of the previous sample, so the feedback path is
            // one sample longer than the delay itself.
            delayLine.pushSample (channel, x - state);
            const auto y = delayLine.popSample (channel, ms * samplesPerMs);
            data[i] = 1.15f * y + 0.15f * x;

            state = y * feedbackRamp.getNextValue();
            if (std::abs (state) <= denormalFloor) // lets a silent tail end in zeros
                state = 0.0f;
        }

        // Kept for the next piece or block, where the loop picks it up again.
        feedbackState[ch] = state;
    }

    // Comes before the mix, so the gain lifts the wet signal only.
    block.multiplyBy (1.3f);
    mixer.mixWetSamples (block);
}

void NqChorus::flushSmallStates() noexcept
{
    // Rounds tiny filter states to zero once per block, so a fading tail does not leave slow
    // denormal numbers in them.
    lowPass.snapToZero();
    highPass.snapToZero();
}
