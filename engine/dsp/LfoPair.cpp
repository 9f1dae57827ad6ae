/*
 * Generates two phase ramps, one per channel, and shapes them in place into LFO waveforms.
 * setPairRampTargets gives the rate targets; process turns each ramped rate into an increment,
 * writes the phases and hands them to renderLfoWaveform. syncToPosition reuses the increment that
 * process stored last, so after prepare or reset it yields phase 0 until a block has run.
 */
#include "engine/dsp/LfoPair.h"

#include "engine/dsp/LfoWaveform.h"
#include "engine/dsp/PhaseMath.h"

void LfoPair::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    for (auto& e : entries)
    {
        e.sampleRate = std::max (static_cast<float> (spec.sampleRate), 1000.0f);
        e.reciprocalSampleRate = 1.0f / e.sampleRate;
        e.rateRamp.reset (e.sampleRate, static_cast<double> (0.0003f)); // 13 steps at 44.1 kHz
        e.phase = 0.0f;
        e.workingIncrement = 0.0f;
        e.prepared = true;
        e.samplesPerBeat = e.sampleRate * 60.0f / e.tempo;
    }
}

void LfoPair::reset() noexcept
{
    for (auto& e : entries)
    {
        e.rateRamp.setCurrentAndTargetValue (e.rateRamp.getTargetValue());
        e.phase = 0.0f;
        e.workingPhase = 0.0f;
        e.workingIncrement = 0.0f;
    }
}

void LfoPair::syncToPosition (double beats) noexcept
{
    if (! entries[0].on)
        return;

    for (auto& e : entries)
    {
        // At 120 bpm and 1 Hz, 3 beats make 1.5 cycles, so the phase becomes 0.5.
        const auto cycles = static_cast<double> (e.workingIncrement) * e.samplesPerBeat * std::abs (beats);
        // A damaged host position (NaN, infinity) restarts the cycle instead.
        e.phase = std::isfinite (cycles) ? static_cast<float> (cycles - std::floor (cycles)) : 0.0f;
        // The cast can round a fraction just below 1 up to 1.0f, which this turns into 0.
        e.phase = PhaseMath::wrapUnit (e.phase);
    }
}

void LfoPair::process (const juce::dsp::AudioBlock<float>& block, int numSamples) noexcept
{
    const auto n = PhaseMath::usableSamples (block.getNumSamples(), numSamples);
    const auto channels = std::min (entries.size(), block.getNumChannels());

    for (size_t ch = 0; ch < channels; ++ch)
    {
        auto& e = entries[ch];

        // The rate ramp steps once per block, not per sample.
        const auto rate = e.rateRamp.getNextValue();
        const auto inc = PhaseMath::limitIncrement (rate * e.reciprocalSampleRate);
        e.workingIncrement = inc;

        // An empty block has still stepped the ramp and stored its increment.
        if (n == 0)
            continue;

        auto* data = block.getChannelPointer (ch);
        auto p = e.phase >= 0.0f && e.phase <= 1.0f ? e.phase : PhaseMath::wrapUnit (e.phase);

        for (int i = 0; i < n; ++i)
        {
            // Phase and increment are each at most 1, so one subtraction is enough to wrap.
            p += inc;
            if (p > 1.0f)
                p -= 1.0f;
            data[i] = p;
        }

        e.phase = p;
        e.workingPhase = p;
        // The sub-block keeps samples past n, which hold no phases, from being shaped.
        renderLfoWaveform (block.getSingleChannelBlock (ch).getSubBlock (0, static_cast<size_t> (n)), shape, false);
    }
}

// Within LfoPair only syncToPosition reads the flag, and only entry 0's; process runs either way.
void setPairRampTargets (LfoPair& pair, float onFlag, float rateHz) noexcept
{
    const auto on = onFlag > 0.5f;
    pair.entries[0].on = on;
    pair.entries[1].on = on;
    pair.entries[0].rateRamp.setTargetValue (std::abs (rateHz));
    pair.entries[1].rateRamp.setTargetValue (std::abs (rateHz * LfoPair::secondRateFactor));
}
