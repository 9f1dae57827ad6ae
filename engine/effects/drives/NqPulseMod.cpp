/*
 * Multiplies the upsampled signal by a rising series of gains that restarts each cycle. At the
 * start of a block the knobs are turned into a phase step, a cycle length measured in steps and a
 * gain table, which the sample loop then uses unchanged. The phase and the DC filter carry over
 * between blocks, so the pattern runs on without a break until reset.
 */
#include "engine/effects/drives/NqPulseMod.h"

#include <cmath>

NqPulseMod::NqPulseMod() = default;
NqPulseMod::~NqPulseMod() = default;

float NqPulseMod::periodMs (float knob) noexcept
{
    // Knob 0.5 is note 63.5, about 320 Hz, so the period is about 3.12 ms.
    const auto note = 127.0f * juce::jlimit (0.0f, 1.0f, knob);
    return 1000.0f / (440.0f * std::exp2 ((note - 69.0f) / 12.0f));
}

float NqPulseMod::cycleRateHz (float pulseWidthKnob, float trainKnob) noexcept
{
    return (float) DriveOversampler::factor * 1000.0f / (6.0f * periodMs (pulseWidthKnob) + periodMs (trainKnob));
}

void NqPulseMod::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = (float) std::max (spec.sampleRate, 8000.0);
    inverseRate = 1.0f / sampleRate;
    // The DC filter runs on the upsampled block, so it is tuned for that rate
    // at every host rate, 192 kHz included.
    dcFilter.setCutoff (20.0f, (double) sampleRate * DriveOversampler::factor);
    oversampler.prepare ((int) spec.numChannels, (int) spec.maximumBlockSize);
    reset();
}

void NqPulseMod::reset() noexcept
{
    oversampler.reset();
    dcFilter.reset();
    phase = 0.0f;
}

void NqPulseMod::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    oversampler.process (context, [this] (const juce::dsp::AudioBlock<float>& up) { shapeBlock (up); });
}

void NqPulseMod::shapeBlock (const juce::dsp::AudioBlock<float>& up) noexcept
{
    const auto l = periodMs (pulseWidth);
    const auto o = periodMs (train);
    phaseStep = std::abs (1000.0f / (6.0f * l + o)) * inverseRate;
    // Cycle length counted in step widths: six plus the hold. Equal width and train knobs give 7,
    // and a longer hold raises the span without changing the step width in time.
    span = o / l + 6.0f;

    // With amp 0.8 the gains start at 0.0008 and end at 0.0008 * 4.1^6, about 3.8, so at the top
    // step an input above about 0.26 reaches the clip.
    auto level = juce::jlimit (0.0f, 1.0f, amp) * 0.001f;
    for (auto& g : levels)
    {
        g = level;
        level *= levelRatio;
    }

    // Channels after the second are left as they came. With no channels the phase does not
    // advance.
    if (up.getNumChannels() >= 2)
        applyStaircase<2> (up);
    else if (up.getNumChannels() == 1)
        applyStaircase<1> (up);
}

template <int numChannels> void NqPulseMod::applyStaircase (const juce::dsp::AudioBlock<float>& up) noexcept
{
    const auto n = up.getNumSamples();
    float* channel[(size_t) numChannels];
    for (int c = 0; c < numChannels; ++c)
        channel[c] = up.getChannelPointer ((size_t) c);

    auto p = phase;
    for (size_t i = 0; i < n; ++i)
    {
        p += phaseStep;
        // One subtraction is enough: even the shortest periods at the 8000 Hz floor give a phase
        // step of about 0.22.
        if (p >= 1.0f)
            p -= 1.0f;

        // Step k covers k - 1/2 .. k + 1/2 of the span, the top one the rest.
        const auto step = std::min ((int) (p * span + 0.5f), numLevels - 1);
        // With a span of 7, phase 0.05 gives step 0, 0.5 gives step 4, and 0.95 gives 7, which is
        // capped to 6 to stay inside the table.
        const auto gain = levels[(size_t) step];

        for (int c = 0; c < numChannels; ++c)
        {
            auto x = channel[c][i];
            if (mode == halfRectify)
                x = juce::jlimit (0.0f, 1.0f, x);
            else if (mode == fullRectify)
                x = std::abs (x);

            // Filtering comes after the rectifier because rectifying adds an offset, which the
            // gains would otherwise turn into steps. The clip comes last, so it bounds the
            // amplified result.
            x = dcFilter.highPass (c, x);
            channel[c][i] = juce::jlimit (-1.0f, 1.0f, gain * x);
        }
    }

    phase = p;
    dcFilter.flushSmallStates();
}
