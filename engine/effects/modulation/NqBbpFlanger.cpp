/*
 * Sums three delay voices per channel, each swept by a shifted copy of the LFO phase and faded out
 * where its delay jumps. The setters only store values and move ramp targets; processChunk
 * advances the ramps once per sample and applies them to both channels. Each voice and channel
 * pair has its own delay line and feedback value, while all lines share one ring position that
 * moves after the whole sample frame is done. prepare must run before process, as it sizes the
 * delay lines and the LFO buffer.
 */
#include "engine/effects/modulation/NqBbpFlanger.h"

#include "engine/effects/common/BlockChunks.h"
#include "engine/effects/common/EngineMath.h"
#include "engine/effects/common/FastTanh.h"
#include "engine/effects/common/ModFxKnobs.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double knobRampSeconds = 0.05;
    constexpr double gainRampSeconds = 0.04;
    constexpr float denormalFloor = 1.0e-8f;

    float window (float phase) noexcept
    {
        // A triangle that is 0 at phase 0 and 1, and 1 at phase 0.5. At p = 0.25 the voices sit at
        // 0.25, 0.917 and 0.583, with weights 0.5, 0.167 and 0.833.
        return 1.0f - 2.0f * std::abs (phase - 0.5f);
    }

    float wrapped (float phase) noexcept
    {
        // A single subtraction is enough because the callers add at most 2/3 to a phase that does
        // not exceed 1.
        return phase >= 1.0f ? phase - 1.0f : phase;
    }
} // namespace

NqBbpFlanger::NqBbpFlanger()
{
    mixer.setWetProportion (0.5f);
}

void NqBbpFlanger::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    samplesPerMs = static_cast<float> (spec.sampleRate / 1000.0);
    maxBlockSize = static_cast<int> (spec.maximumBlockSize);

    lfo.prepare (spec); // its own 0.3 ms rate glide; the phase starts at 0 here only
    mixer.prepare (sampleRate);
    // Each line is given 100 ms, well above the 6 ms sweep: at 48 kHz that is 4800 samples against
    // a widest delay of 288.
    delay.prepare (numVoices * maxChannels, static_cast<int> (0.1 * sampleRate));
    lfoBuffer.setSize (maxChannels, std::max (maxBlockSize, 1));

    depthRamp.reset (rampStepCount (knobRampSeconds, sampleRate));
    feedbackRamp.reset (rampStepCount (knobRampSeconds, sampleRate));
    gain.reset (rampStepCount (gainRampSeconds, sampleRate));

    // The LFO lands on the held rate at the new sample rate, as its prepare
    // lands every glide: a glide from the old rate's increment would leave
    // the sweep out of step with a unit prepared there from the start.
    lfo.setRate (rate);
    lfo.rateRamp.setCurrentAndTargetValue (lfo.rateRamp.getTargetValue());
    reset();
}

void NqBbpFlanger::reset() noexcept
{
    delay.reset();
    for (auto& voice : feedbackState)
        voice.fill (0.0f);

    mixer.reset();
    for (auto* ramp : { &depthRamp, &feedbackRamp, &gain })
        ramp->setCurrentAndTargetValue (ramp->getTargetValue());

    // The LFO is left alone: its phase and its own glides (rate and stereo
    // offset) carry on through a reset.
}

void NqBbpFlanger::setRate (float hz, bool synced) noexcept
{
    // The rate is kept here as well so that prepare can hand it to the LFO again at a new sample
    // rate.
    rate = hz;
    lfo.sync = synced;
    lfo.setRate (hz);
}

void NqBbpFlanger::setDepth (float amount) noexcept
{
    // The added 0.05 keeps a small sweep even at knob 0; an amount of 0.5 gives 0.525.
    depth = 0.95f * amount + 0.05f;
    depthRamp.setTargetValue (depth);
}

void NqBbpFlanger::setFeedback (float amount) noexcept
{
    feedback = 0.75f * amount + 0.2f;
    retargetFeedback();
}

void NqBbpFlanger::setInvert (bool shouldInvert) noexcept
{
    invert = shouldInvert;
    retargetFeedback();
}

void NqBbpFlanger::retargetFeedback() noexcept
{
    // The sign lives in the ramp target, so switching invert glides the feedback through zero, for
    // example from 0.575 to -0.575, instead of jumping.
    feedbackRamp.setTargetValue (invert ? -feedback : feedback);
}

void NqBbpFlanger::setMix (float proportion) noexcept
{
    mixer.setWetProportion (proportion);
}

void NqBbpFlanger::setStereo (float amount) noexcept
{
    // Squaring gives finer control near zero: an amount of 0.5 offsets the channels by a quarter
    // cycle.
    lfo.setStereoOffset (amount * amount);
}

void NqBbpFlanger::setGain (float amount) noexcept
{
    gain.setTargetValue (juce::Decibels::decibelsToGain (24.0f * amount - 12.0f));
}

void NqBbpFlanger::setHighPassCutoff (float knob) noexcept
{
    highPassHz = ModFxKnobs::highPassHz (knob);
}

void NqBbpFlanger::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // The LFO buffer holds one prepared block; a longer one is worked in pieces.
    if (! forEachChunk (block, maxChannels, maxBlockSize,
                        [this] (const juce::dsp::AudioBlock<float>& piece) { processChunk (piece); }))
        return;
}

void NqBbpFlanger::processChunk (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto channels = static_cast<int> (block.getNumChannels());
    const auto n = static_cast<int> (block.getNumSamples());

    juce::dsp::AudioBlock<float> phases (lfoBuffer);
    lfo.process (phases.getSubBlock (0, static_cast<size_t> (n)), n);

    const float* phase[maxChannels] = { lfoBuffer.getReadPointer (0), lfoBuffer.getReadPointer (1) };
    // For mono both entries point at channel 0, but the channel loop then stops after the first,
    // so the audio is not processed twice.
    float* data[maxChannels] = { block.getChannelPointer (0), block.getChannelPointer (channels > 1 ? 1 : 0) };
    const auto rising = direction == 0;
    const auto widthSamples = sweepWidthMs * samplesPerMs;

    for (int i = 0; i < n; ++i)
    {
        // The ramps and the mixer advance here, outside the channel loop, so both channels get the
        // same values and a glide lasts equally long in mono and stereo.
        const auto width = widthSamples * depthRamp.getNextValue();
        const auto f = feedbackRamp.getNextValue();
        const auto g = gain.getNextValue();
        float dryGain, wetGain;
        mixer.next (dryGain, wetGain);

        for (int c = 0; c < channels; ++c)
        {
            const auto x = data[c][i];
            // Reversing the phase turns the growing delay into a shrinking one. An LFO phase of 0
            // gives p = 1, which needs no wrapping because the window is 0 there too.
            const auto p = rising ? 1.0f - phase[c][i] : phase[c][i];
            const float voicePhase[numVoices] = { p, wrapped (p + 2.0f / 3.0f), wrapped (p + 1.0f / 3.0f) };

            auto sum = 0.0f;
            for (int v = 0; v < numVoices; ++v)
            {
                const auto line = 2 * v + c;
                auto& state = feedbackState[(size_t) v][(size_t) c];
                // The feedback added here was computed on the previous sample, as state is only
                // updated after the read below.
                delay.write (line, x + state);
                const auto y = delay.read (line, std::max (voicePhase[v] * width, 0.0f));
                sum += window (voicePhase[v]) * y;

                // The saturation sits inside the loop, so it shapes what is fed back but not the
                // voice's output. Tiny results become exact zeros, which lets a decaying tail end
                // instead of sinking into denormals.
                const auto s = fastTanh (f * y);
                state = std::abs (s) <= denormalFloor ? 0.0f : s;
            }

            data[c][i] = wetGain * g * sum + dryGain * x;
        }

        // Moves the position shared by all the lines, so it has to wait until every voice of every
        // channel has written and read this sample.
        delay.advance();
    }
}
