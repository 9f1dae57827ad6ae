/*
 * Blends a processed block with dry samples stored earlier. A new rule or proportion passes
 * through update, which retargets two gain ramps; a push appends to the lent ring, and the
 * following mix scales the wet block, then adds and consumes the oldest dry samples. Push and mix
 * share the read position and the count of readable samples, so their order matters.
 */
#include "engine/effects/common/FxDryWetMixer.h"

#include "engine/effects/common/EngineMath.h"

#include <algorithm>
#include <cmath>

// The rules differ in their level at the middle: at x = 0.5 linear gives 0.5 for both gains,
// balanced 1, sin3dB and squareRoot3dB about 0.707, and sin6dB 0.5. x must lie within 0..1, which
// setWetMixProportion ensures for the stored mix.
FxDryWetMixer::Gains FxDryWetMixer::gainsForRule (int rule, float x) noexcept
{
    const auto dry = 1.0f - x;
    const auto halfPi = juce::MathConstants<double>::halfPi;

    switch (rule)
    {
    case linear:
        return { dry, x };
    case balanced:
        return { 2.0f * std::min (0.5f, dry), 2.0f * std::min (0.5f, x) };
    case sin3dB:
        return { (float) std::sin (halfPi * dry), (float) std::sin (halfPi * x) };
    case sin4p5dB:
        return { (float) std::pow (std::sin (halfPi * dry), 1.5), (float) std::pow (std::sin (halfPi * x), 1.5) };
    case sin6dB:
        return { (float) std::pow (std::sin (halfPi * dry), 2.0), (float) std::pow (std::sin (halfPi * x), 2.0) };
    case squareRoot3dB:
        return { std::sqrt (dry), std::sqrt (x) };
    case squareRoot4p5dB:
        return { std::pow (std::sqrt (dry), 1.5f), std::pow (std::sqrt (x), 1.5f) };
    default:
        return { std::min (0.5f, dry), std::min (0.5f, x) };
    }
}

// The starting gains are those of the linear rule at full wet, so a new mixer leaves the wet
// signal unscaled until a mix or rule is set.
FxDryWetMixer::FxDryWetMixer (int maximumWetLatencyInSamples)
    : dryGain (0.0f)
    , wetGain (1.0f)
    , maxWetLatency (std::max (maximumWetLatencyInSamples, 0))
{
    update();
    reset();
}

void FxDryWetMixer::setMixingRule (int rule) noexcept
{
    mixingRule = rule;
    update();
}

void FxDryWetMixer::setWetMixProportion (float proportion) noexcept
{
    // Outside 0..1 the square-root and power rules give no number at all,
    // which would silence the rack's output for good.
    if (! std::isnan (proportion))
        mix = juce::jlimit (0.0f, 1.0f, proportion);

    update();
}

// A negative length becomes 0, which gives ramps without steps: after the next reset a new target
// is then reached at once.
void FxDryWetMixer::setRampLength (double seconds) noexcept
{
    rampSeconds = std::max (seconds, 0.0);
}

// The positions index the previous ring and could lie beyond the end of a shorter one, so they
// start again at 0. Dry samples not yet mixed are dropped.
void FxDryWetMixer::setDryStore (const juce::dsp::AudioBlock<float>& store) noexcept
{
    dryStore = store;
    readPosition = 0;
    numReadable = 0;
}

// The order matters: reset derives the ramp steps from the new sample rate and snaps the gains to
// the targets that update has just set.
void FxDryWetMixer::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    update();
    reset();
}

void FxDryWetMixer::reset() noexcept
{
    // The default 0.05 s at 48000 Hz gives ramps of 2400 steps.
    const auto steps = rampStepCount (rampSeconds, sampleRate);
    dryGain.reset (steps);
    wetGain.reset (steps);
    readPosition = 0;
    numReadable = 0;
}

void FxDryWetMixer::update() noexcept
{
    const auto gains = ruleGains (gainsForRule, mixingRule, mix);
    dryGain.setTargetValue (gains.dry);
    wetGain.setTargetValue (gains.wet);
}

void FxDryWetMixer::pushDrySamples (const juce::dsp::AudioBlock<float>& drySamples) noexcept
{
    pushDrySamples (juce::dsp::AudioBlock<const float> (drySamples));
}

void FxDryWetMixer::pushDrySamples (const juce::dsp::AudioBlock<const float>& drySamples) noexcept
{
    const auto capacity = dryStore.getNumSamples();

    if (capacity == 0)
        return;

    const auto numChannels = std::min (dryStore.getNumChannels(), drySamples.getNumChannels());
    // A push can wrap at the ring's end, so it is copied in two parts. With capacity 8, read
    // position 6 and 1 readable sample, writing starts at 7; a push of 4 puts one sample there and
    // three at 0 to 2, leaving 5 readable.
    const auto writeStart = (readPosition + numReadable) % capacity;
    const auto count = std::min (drySamples.getNumSamples(), capacity - numReadable);
    const auto firstLength = std::min (count, capacity - writeStart);

    storeRange (drySamples, 0, writeStart, firstLength, numChannels);
    storeRange (drySamples, firstLength, 0, count - firstLength, numChannels);
    numReadable += count;
}

void FxDryWetMixer::storeRange (const juce::dsp::AudioBlock<const float>& source, size_t sourceStart, size_t ringStart,
                                size_t length, size_t numChannels) noexcept
{
    if (length == 0)
        return;

    for (size_t c = 0; c < numChannels; ++c)
    {
        const auto* in = source.getChannelPointer (c) + sourceStart;
        std::copy (in, in + length, dryStore.getChannelPointer (c) + ringStart);
    }
}

void FxDryWetMixer::mixWetSamples (juce::dsp::AudioBlock<float> wetSamples) noexcept
{
    const auto n = wetSamples.getNumSamples();

    // A gliding gain advances once per sample and is shared by the channels, so the ramp's
    // duration does not depend on the channel count. A resting gain scales the block in one call,
    // and exactly 1 needs no work.
    if (wetGain.isSmoothing())
    {
        for (size_t i = 0; i < n; ++i)
        {
            const auto gain = wetGain.getNextValue();

            for (size_t c = 0; c < wetSamples.getNumChannels(); ++c)
                wetSamples.getChannelPointer (c)[i] *= gain;
        }
    }
    else if (wetGain.getTargetValue() != 1.0f)
    {
        wetSamples.multiplyBy (wetGain.getTargetValue());
    }

    const auto capacity = dryStore.getNumSamples();
    const auto count = std::min (numReadable, n);

    if (capacity == 0 || count == 0)
        return;

    const auto numChannels = std::min (dryStore.getNumChannels(), wetSamples.getNumChannels());
    const auto firstLength = std::min (count, capacity - readPosition);

    // Decided once for both ranges. If the ramp ends within the first range, getNextValue goes on
    // returning the target, so the per-sample path still gives the right gain in the second.
    const bool dryResting = ! dryGain.isSmoothing();
    const auto restingGain = dryGain.getTargetValue();

    const auto addRange = [&] (size_t ringStart, size_t blockStart, size_t length)
    {
        if (dryResting)
        {
            if (restingGain != 0.0f)
                for (size_t c = 0; c < numChannels; ++c)
                {
                    auto* out = wetSamples.getChannelPointer (c) + blockStart;
                    const auto* dry = dryStore.getChannelPointer (c) + ringStart;

                    for (size_t i = 0; i < length; ++i)
                        out[i] += restingGain * dry[i];
                }

            return;
        }

        // Samples form the outer loop so that one gain step serves the channels together; the
        // second range continues the ramp where the first stopped.
        for (size_t i = 0; i < length; ++i)
        {
            const auto gain = dryGain.getNextValue();

            for (size_t c = 0; c < numChannels; ++c)
                wetSamples.getChannelPointer (c)[blockStart + i] +=
                    gain * dryStore.getChannelPointer (c)[ringStart + i];
        }
    };

    // With capacity 8, read position 6, 5 readable samples and a block of 5, the first range adds
    // ring samples 6 and 7 to the block's start and the second adds 0 to 2 from block sample 2 on.
    // The read position then becomes 11 % 8 = 3.
    addRange (readPosition, 0, firstLength);
    addRange (0, firstLength, count - firstLength);

    numReadable -= count;
    readPosition = (readPosition + count) % capacity;
}
