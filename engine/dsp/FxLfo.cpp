#include "engine/dsp/FxLfo.h"

#include "engine/dsp/PhaseMath.h"

namespace
{
    // fmod (x, 1) for the sums of two phases in 0..1 (any x in 0..3): the
    // same value to the bit, as two compares and subtractions that vectorise
    // instead of a libm call per sample.
    inline float wrapSum (float x) noexcept
    {
        x -= x >= 1.0f ? 1.0f : 0.0f;
        return x - (x >= 1.0f ? 1.0f : 0.0f);
    }
} // namespace

void FxLfo::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    sampleRate = std::max (static_cast<float> (spec.sampleRate), 1000.0f);
    reciprocalSampleRate = 1.0f / sampleRate;

    // The offset ramps last 10 ms; 0.01 is held in single precision, which
    // gives 440 steps at 44.1 kHz.
    const auto offsetSeconds = static_cast<double> (0.01f);
    rateRamp.reset (sampleRate, static_cast<double> (std::max (rateRampSeconds, 0.0f)));
    stereoRamp.reset (sampleRate, offsetSeconds);
    phaseOffsetRamp.reset (sampleRate, offsetSeconds);

    phase = 0.0f;
    workingPhase = 0.0f;
    workingIncrement = 0.0f;
    prepared = true;
    samplesPerBeat = sampleRate * 60.0f / tempo;
}

void FxLfo::reset() noexcept
{
    rateRamp.setCurrentAndTargetValue (rateRamp.getTargetValue());
    stereoRamp.setCurrentAndTargetValue (stereoRamp.getTargetValue());
    phaseOffsetRamp.setCurrentAndTargetValue (phaseOffsetRamp.getTargetValue());
    phase = 0.0f;
    workingPhase = 0.0f;
    workingIncrement = 0.0f;
}

void FxLfo::setRate (float hz) noexcept
{
    rateRamp.setTargetValue (PhaseMath::limitIncrement (std::abs (hz) * reciprocalSampleRate));
}

void FxLfo::setStereoOffset (float offset) noexcept
{
    // Outside 0..1 the modulo below would give negative phases.
    stereoSetting = offset > 0.0f ? std::min (offset, 1.0f) : 0.0f;
    stereoRamp.setTargetValue (stereoSetting);
}

void FxLfo::setPhaseOffset (float offset) noexcept
{
    if (offset == phaseOffsetSetting)
        return;

    phaseOffsetSetting = offset > 0.0f ? std::min (offset, endValue) : 0.0f;
    phaseOffsetRamp.setTargetValue (phaseOffsetSetting);
}

void FxLfo::setTempo (float bpm) noexcept
{
    const auto newTempo = bpm > 10.0f ? bpm : 10.0f;

    // Synced owners set the tempo every block; prepare recomputes the beat
    // length for a new rate, so an unchanged tempo leaves nothing to do.
    if (newTempo == tempo)
        return;

    tempo = newTempo;
    samplesPerBeat = sampleRate * 60.0f / tempo;
}

bool FxLfo::process (const juce::dsp::AudioBlock<float>& block, int numSamples) noexcept
{
    const auto n = block.getNumChannels() > 0 ? PhaseMath::usableSamples (block.getNumSamples(), numSamples) : 0;

    if (n == 0)
        return true;

    auto* ch0 = block.getChannelPointer (0);
    auto p = phase >= 0.0f && phase <= 1.0f ? phase : PhaseMath::wrapUnit (phase);

    if (rateRamp.isSmoothing())
    {
        for (int i = 0; i < n; ++i)
        {
            const auto inc = PhaseMath::limitIncrement (rateRamp.getNextValue());
            workingIncrement = inc;
            p = wrapSum (inc + p);
            ch0[i] = p;
        }
    }
    else
    {
        const auto inc = PhaseMath::limitIncrement (rateRamp.getCurrentValue());
        workingIncrement = inc;

        // 1.0 itself can be written; the shapes treat it as the cycle's end.
        for (int i = 0; i < n; ++i)
        {
            p += inc;
            if (p > 1.0f)
                p -= 1.0f;
            ch0[i] = p;
        }
    }

    if (phaseOffsetRamp.isSmoothing() || phaseOffsetRamp.getTargetValue() > 0.0f)
        for (int i = 0; i < n; ++i)
            ch0[i] = wrapSum (phaseOffsetRamp.getNextValue() + ch0[i]);

    if (block.getNumChannels() == 2)
    {
        auto* ch1 = block.getChannelPointer (1);

        if (stereoRamp.getTargetValue() == 0.0f && ! stereoRamp.isSmoothing())
            juce::FloatVectorOperations::copy (ch1, ch0, n);
        else
            for (int i = 0; i < n; ++i)
                ch1[i] = wrapSum (stereoRamp.getNextValue() + ch0[i]);
    }

    phase = PhaseMath::wrapUnit (p);
    workingPhase = phase;
    return true;
}
