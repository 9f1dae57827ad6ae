/*
 * Fills channel 0 with a repeating ramp, carrying the phase from block to block. prepare
 * recomputes the beat length from the stored tempo but keeps the increment target, so setRate has
 * to follow a change of sample rate. process advances before it writes, so the first output is
 * already one increment on.
 */
#include "engine/dsp/SimplePhasor.h"

#include "engine/dsp/PhaseMath.h"

void SimplePhasor::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    sampleRate = std::max (static_cast<float> (spec.sampleRate), 1000.0f);
    reciprocalSampleRate = 1.0f / sampleRate;
    // At 48000 Hz the default 0.0003 s gives 14.4, so the ramp takes 14 samples.
    increment.reset (sampleRate, static_cast<double> (std::max (rampSeconds, 0.0f)));
    phase = 0.0f;
    workingPhase = 0.0f;
    workingIncrement = 0.0f;
    prepared = true;
    samplesPerBeat = sampleRate * 60.0f / tempo;
}

void SimplePhasor::reset() noexcept
{
    increment.setCurrentAndTargetValue (increment.getTargetValue());
    phase = 0.0f;
    workingPhase = 0.0f;
    workingIncrement = 0.0f;
}

void SimplePhasor::setRate (float hz) noexcept
{
    increment.setTargetValue (PhaseMath::limitIncrement (std::abs (hz) * reciprocalSampleRate));
}

void SimplePhasor::setTempo (float bpm) noexcept
{
    tempo = bpm > 10.0f ? bpm : 10.0f;
    samplesPerBeat = sampleRate * 60.0f / tempo;
}

bool SimplePhasor::process (const juce::dsp::AudioBlock<float>& block, int numSamples) noexcept
{
    const auto n = block.getNumChannels() > 0 ? PhaseMath::usableSamples (block.getNumSamples(), numSamples) : 0;

    if (n == 0)
        return true;

    auto* out = block.getChannelPointer (0);
    auto p = phase >= 0.0f && phase <= 1.0f ? phase : PhaseMath::wrapUnit (phase);

    if (increment.isSmoothing())
    {
        for (int i = 0; i < n; ++i)
        {
            const auto inc = PhaseMath::limitIncrement (increment.getNextValue());
            workingIncrement = inc;
            p = std::fmod (inc + p, 1.0f);
            out[i] = p;
        }
    }
    else
    {
        const auto inc = PhaseMath::limitIncrement (increment.getCurrentValue());
        workingIncrement = inc;

        for (int i = 0; i < n; ++i)
        {
            p += inc;
            // With inc at most 1, one subtraction per sample is enough. Exactly 1 is not wrapped:
            // 0.75 plus 0.25 is written as 1, and the next sample is 0.25.
            if (p > 1.0f)
                p -= 1.0f;
            out[i] = p;
        }
    }

    phase = PhaseMath::wrapUnit (p);
    workingPhase = phase;
    return true;
}
