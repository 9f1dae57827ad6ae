/*
 * Writes a block of phases, advancing by the increment before each sample is stored. process has
 * three paths: a one-shot that stops at endValue, a loop with a settled increment, and a loop
 * whose increment is still ramping. The stored phase leaves out the offset, which affects only the
 * output of the looping paths, so changing it shifts the output without disturbing the running
 * cycle.
 */
#include "engine/dsp/Phasor.h"

#include "engine/dsp/PhaseMath.h"

void Phasor::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    sampleRate = std::max (static_cast<float> (spec.sampleRate), 1000.0f);
    reciprocalSampleRate = 1.0f / sampleRate;
    increment.reset (sampleRate, 0.005);

    // An increment kept from the old rate would run the first few
    // milliseconds at the wrong speed; the owner sets the new one each block,
    // gliding from 0 as a new phasor does.
    increment.setCurrentAndTargetValue (0.0f);
    phase = 0.0f;
    workingPhase = 0.0f;
    workingIncrement = 0.0f;
    finished = false;
    prepared = true;
    samplesPerBeat = sampleRate * 60.0f / tempo;
}

void Phasor::reset() noexcept
{
    increment.setCurrentAndTargetValue (increment.getTargetValue());
    phase = 0.0f;
    workingPhase = 0.0f;
    workingIncrement = 0.0f;
    finished = false;
}

void Phasor::setPhaseOffset (float newOffset) noexcept
{
    if (newOffset != phaseOffset)
        phaseOffset = newOffset > 0.0f ? std::min (newOffset, endValue) : 0.0f;
}

void Phasor::setTempo (float bpm) noexcept
{
    // NaN fails the comparison and reads 10, so the division below never meets zero.
    tempo = bpm > 10.0f ? bpm : 10.0f;
    samplesPerBeat = sampleRate * 60.0f / tempo;
}

bool Phasor::process (const juce::dsp::AudioBlock<float>& block, int numSamples) noexcept
{
    const auto n = block.getNumChannels() > 0 ? PhaseMath::usableSamples (block.getNumSamples(), numSamples) : 0;

    // An empty block leaves the increment ramp where it was, along with the phase.
    if (n == 0)
        return true;

    auto* out = block.getChannelPointer (0);
    // An owner's sync may have stored a phase outside 0..1 (or NaN).
    auto p = phase >= 0.0f && phase <= 1.0f ? phase : PhaseMath::wrapUnit (phase);

    if (oneShot)
    {
        for (int i = 0; i < n; ++i)
        {
            const auto inc = PhaseMath::limitIncrement (increment.isSmoothing() ? increment.getNextValue()
                                                                                 : increment.getTargetValue());
            // From 0.9998 an increment of 0.001 lands on 0.9999, and later blocks repeat that
            // value until the phase is set back.
            p = std::min (p + inc, endValue);
            out[i] = p;
            workingIncrement = inc;
        }

        phase = p;
        // The flag latches: once set, it stays until reset or prepare clears it.
        finished = finished || phase >= endValue;
    }
    else if (! increment.isSmoothing())
    {
        const auto inc = PhaseMath::limitIncrement (increment.getTargetValue());
        const auto offset = phaseOffset;
        workingIncrement = inc;

        if (offset == 0.0f)
        {
            for (int i = 0; i < n; ++i)
            {
                p += inc;
                if (p > 1.0f)
                    p -= 1.0f;
                out[i] = p;
            }
        }
        else
        {
            for (int i = 0; i < n; ++i)
            {
                p += inc;
                if (p > 1.0f)
                    p -= 1.0f;
                const auto q = p + offset;
                // p is at most 1 and the offset at most endValue, so one subtraction wraps the
                // sum: 0.75 + 0.5 gives 0.25.
                out[i] = q > 1.0f ? q - 1.0f : q;
            }
        }

        // The loop can leave p at exactly 1, which is stored as 0.
        phase = PhaseMath::wrapUnit (p);
    }
    else
    {
        const auto offset = phaseOffset;

        for (int i = 0; i < n; ++i)
        {
            // If the ramp ends inside the block, getNextValue goes on returning the target for the
            // remaining samples.
            const auto inc = PhaseMath::limitIncrement (increment.getNextValue());
            workingIncrement = inc;

            if (offset == 0.0f)
            {
                p = std::fmod (inc + p, 1.0f);
                out[i] = p;
            }
            else
            {
                // p is not wrapped in this branch and can pass 1 several times; fmod wraps the
                // output, and wrapUnit after the loop reduces, say, 2.4 to 0.4.
                p += inc;
                out[i] = std::fmod (p + offset, 1.0f);
            }
        }

        phase = PhaseMath::wrapUnit (p);
    }

    workingPhase = phase;
    return true;
}
