/*
 * Runs audio through a swept delay whose filtered output is mixed with the dry signal and,
 * saturated, fed back into the line. The setters store values and aim ramps; process cuts the
 * block into pieces, has the LFO write its phases into lfoBuffer, and lets a kernel chosen by
 * channel count and glide state turn those phases into delay times. prepare has to come first, as
 * it sets the sample rate, the buffers and the filter coefficients. Feedback and filter states
 * carry over from one piece to the next until reset clears them.
 */
#include "engine/effects/modulation/NqFlanger.h"

#include "engine/effects/common/BlockChunks.h"
#include "engine/effects/common/EngineMath.h"
#include "engine/effects/common/FastTanh.h"
#include "engine/effects/common/ModFxKnobs.h"
#include "engine/filters/OnePoleTpt.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double knobRampSeconds = 0.05;
    constexpr double delayRampSeconds = 0.055;
    constexpr float loopLowPassHz = 14000.0f;
    constexpr float denormalFloor = 1.0e-8f;
} // namespace

NqFlanger::NqFlanger()
{
    // A sine raised to 0..1 and started at its lowest point: phase 0 gives 0, 0.25 gives 0.5 and
    // 0.5 gives 1.
    curves[0].initialise ([] (float x)
                          { return 0.5f + 0.5f * std::sin (juce::MathConstants<float>::twoPi * (x + 0.75f)); },
                          0.0f, 1.0f, 128);
    curves[1].initialise (
        [] (float x)
        {
            // The triangle peaks at phase 0.5; squaring it makes the sweep linger at short delays,
            // so phase 0.25 gives 0.25 instead of 0.5.
            const auto t = 1.0f - 2.0f * std::abs (x - 0.5f);
            return t * t;
        },
        0.0f, 1.0f, 128);
    mixer.setWetProportion (0.5f);
}

void NqFlanger::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    samplesPerMs = static_cast<float> (spec.sampleRate / 1000.0);
    maxBlockSize = static_cast<int> (spec.maximumBlockSize);

    lfo.prepare (spec); // its own 0.3 ms rate glide
    // Needs the new sampleRate, from which the coefficient is worked out. It also puts the
    // high-pass back to 100 Hz, so a knob cutoff has to be set again after prepare.
    highPass.setCutoff (100.0f, sampleRate);
    lowPass.setCutoff (loopLowPassHz, sampleRate);

    // Leaves ample room: the longest read is 100 ms plus 0.99 * 5.5 ms plus 31 samples, about 4681
    // samples at 44.1 kHz, against the 13230 asked for here.
    delay.prepare (maxChannels, static_cast<int> (0.3 * sampleRate));
    mixer.prepare (sampleRate);
    lfoBuffer.setSize (maxChannels, std::max (maxBlockSize, 1));

    lfo.setRate (rate);
    reset();
}

void NqFlanger::reset() noexcept
{
    delay.reset();
    mixer.reset();
    lfo.reset();
    feedbackState.fill (0.0f);

    // The ramps take their step counts from the current sample rate and then jump to their
    // targets, so the first block after a reset does not finish an old glide.
    baseDelayRamp.reset (rampStepCount (delayRampSeconds, sampleRate));
    depthRamp.reset (rampStepCount (knobRampSeconds, sampleRate));
    feedbackRamp.reset (rampStepCount (knobRampSeconds, sampleRate));
    for (auto* ramp : { &baseDelayRamp, &depthRamp, &feedbackRamp })
        ramp->setCurrentAndTargetValue (ramp->getTargetValue());

    // Clears the memory of the filters but keeps their cutoffs and coefficients.
    highPass.state = {};
    lowPass.state = {};
}

void NqFlanger::LoopFilter::setCutoff (float hz, double rate) noexcept
{
    cutoff = hz;
    G = static_cast<float> (OnePoleTpt::coefficient (static_cast<double> (hz), rate));
}

void NqFlanger::setRate (float hz, bool synced) noexcept
{
    rate = hz;
    lfo.sync = synced;
    lfo.setRate (hz);
}

void NqFlanger::setDepth (float amount) noexcept
{
    depth = 0.98f * amount + 0.01f;
    depthRamp.setTargetValue (depth);
}

void NqFlanger::setFeedback (float amount) noexcept
{
    // The floor at 0 matters because pow of a negative base with exponent 0.7 is NaN, which would
    // stay in the loop. Amount 0 still gives 0.15, 0.5 gives about 0.63 and 1 gives 0.93.
    feedback = std::pow (std::max (amount, 0.0f), 0.7f) * 0.78f + 0.15f;
    retargetFeedback();
}

void NqFlanger::setMix (float proportion) noexcept
{
    mixer.setWetProportion (proportion);
}

void NqFlanger::setDelay (float ms) noexcept
{
    // Written as a test for ms >= 1 so that NaN, which fails any comparison, also ends at 1 ms.
    baseDelayMs = ms >= 1.0f ? std::min (ms, 100.0f) : 1.0f;
    baseDelayRamp.setTargetValue (baseDelayMs);
}

void NqFlanger::setStereo (float amount) noexcept
{
    // Squaring spreads out small offsets: amount 0.5 gives a quarter of a cycle.
    lfo.setStereoOffset (amount * amount);
}

void NqFlanger::setHighPassCutoff (float knob) noexcept
{
    highPass.setCutoff (ModFxKnobs::highPassHz (knob), sampleRate);
}

void NqFlanger::setWaveform (int shape) noexcept
{
    waveform = ModFxKnobs::choice (shape, numWaveforms);
}

void NqFlanger::setInvert (bool shouldInvert) noexcept
{
    invert = shouldInvert;
    retargetFeedback();
}

void NqFlanger::retargetFeedback() noexcept
{
    // Polarity is the sign of the ramp's target, so flipping it glides through zero feedback
    // instead of jumping.
    feedbackRamp.setTargetValue (invert ? -feedback : feedback);
}

void NqFlanger::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // The LFO buffer holds one prepared block; a longer one is worked in pieces.
    if (! forEachChunk (block, maxChannels, maxBlockSize,
                        [this] (const juce::dsp::AudioBlock<float>& piece) { processChunk (piece); }))
        return;

    // The filter states are snapped once per call, after the last piece, whereas the feedback
    // state is snapped per sample in the kernel.
    OnePoleTpt::snapToZero (highPass.state, denormalFloor);
    OnePoleTpt::snapToZero (lowPass.state, denormalFloor);
}

void NqFlanger::processChunk (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto n = static_cast<int> (block.getNumSamples());

    juce::dsp::AudioBlock<float> phases (lfoBuffer);
    lfo.process (phases.getSubBlock (0, static_cast<size_t> (n)), n);

    // Once the glides have arrived they return their targets every sample,
    // so a block at rest reads them once instead of stepping five ramps per
    // sample (the same values, so the same output).
    const auto gliding =
        baseDelayRamp.isSmoothing() || depthRamp.isSmoothing() || feedbackRamp.isSmoothing() || mixer.isGliding();

    if (block.getNumChannels() > 1)
        gliding ? runKernel<2u, true> (block, n) : runKernel<2u, false> (block, n);
    else
        gliding ? runKernel<1u, true> (block, n) : runKernel<1u, false> (block, n);
}

template <size_t numChannels, bool gliding>
void NqFlanger::runKernel (const juce::dsp::AudioBlock<float>& block, int n) noexcept
{
    // The loop states live in locals for the block, so the compiler keeps the
    // per-sample recurrences in registers instead of going through memory.
    const auto& curve = curves[static_cast<size_t> (ModFxKnobs::choice (waveform, numWaveforms))];
    const float* phase[numChannels];
    float* data[numChannels];
    float state[numChannels], highState[numChannels], lowState[numChannels];
    for (size_t c = 0; c < numChannels; ++c)
    {
        phase[c] = lfoBuffer.getReadPointer (static_cast<int> (c));
        data[c] = block.getChannelPointer (c);
        state[c] = feedbackState[c];
        highState[c] = highPass.state[c];
        lowState[c] = lowPass.state[c];
    }
    const auto highG = highPass.G;
    const auto lowG = lowPass.G;

    // With gliding false these values hold for the whole piece; with gliding true they are
    // replaced at each sample before use.
    auto base = baseDelayRamp.getTargetValue();
    auto width = sweepWidthMs * depthRamp.getTargetValue();
    auto f = feedbackRamp.getTargetValue();
    auto dryGain = mixer.getDryTarget(), wetGain = mixer.getWetTarget();

    for (int i = 0; i < n; ++i)
    {
        if constexpr (gliding)
        {
            // The ramps step once per sample, outside the channel loop, so both channels share the
            // same values and the glide lasts equally long in mono and stereo.
            base = baseDelayRamp.getNextValue();
            width = sweepWidthMs * depthRamp.getNextValue();
            f = feedbackRamp.getNextValue();
            mixer.next (dryGain, wetGain);
        }

        for (size_t c = 0; c < numChannels; ++c)
        {
            const auto line = static_cast<int> (c);
            const auto x = data[c][i];
            // The subscript on a JUCE lookup table does not clamp its input, so the LFO phase has
            // to lie within 0..1. With base 7 ms and depth 0.25 the sweep peaks at 7 + 1.375 =
            // 8.375 ms, which the read below turns into about 369.3 + 31 = 400.3 samples at 44.1
            // kHz.
            const auto ms = std::max (base + width * curve[phase[c][i]], 1.0f);

            // The line takes the input plus the feedback left by the previous sample, so the loop
            // is one sample longer than the delay itself.
            delay.write (line, x + state[c]);
            const auto y = delay.read (line, ms * samplesPerMs + offsetSamples);
            // Subtracting the low-passed signal from y leaves its high-passed part, which then
            // goes through the second low-pass.
            const auto w = OnePoleTpt::lowPass (y - OnePoleTpt::lowPass (y, highG, highState[c]), lowG, lowState[c]);

            // Saturation acts on the feedback path alone; the output below takes w before it.
            const auto s = fastTanh (f * w);
            state[c] = std::abs (s) <= denormalFloor ? 0.0f : s;
            data[c][i] = wetGain * w + dryGain * x;
        }

        // Runs after the channel loop because the channels share one position, which must move
        // once per sample.
        delay.advance();
    }

    for (size_t c = 0; c < numChannels; ++c)
    {
        feedbackState[c] = state[c];
        highPass.state[c] = highState[c];
        lowPass.state[c] = lowState[c];
    }
}
