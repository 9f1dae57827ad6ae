/*
 * Lowers the apparent sample rate by repeating held input samples. Setting a rate only moves the
 * ramp's target; processing steps the ramp once per sample, subtracts its value from the counter
 * and takes a new sample when the counter runs out. Counter, ramp and held samples carry over from
 * block to block.
 */
#include "engine/effects/drives/NqSrr.h"

#include "engine/effects/drives/DriveOversampler.h"
#include "engine/effects/common/EngineMath.h"

void NqSrr::IntegerRamp::setTarget (int newTarget) noexcept
{
    // Without this return, sending the same target every block would restart the countdown and a
    // glide might never finish.
    if (newTarget == target)
        return;

    target = newTarget;

    if (length <= 0)
    {
        snap();
        return;
    }

    countdown = length;
    // The division drops the remainder, which the last step makes up. From 1000 to 5000 with
    // length 2205 the step is 1, so the value climbs to 3204 and then lands on 5000.
    step = (target - current) / length;
}

int NqSrr::IntegerRamp::next() noexcept
{
    if (countdown <= 0)
        return target;

    --countdown;
    current = countdown == 0 ? target : current + step;
    return current;
}

void NqSrr::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = (float) std::max (spec.sampleRate, 8000.0);
    reset();
}

void NqSrr::reset() noexcept
{
    // The length depends on sampleRate, so prepare stores the rate before it calls reset.
    ramp.length = rampStepCount (0.05, sampleRate);
    ramp.snap();
    held = {};
}

int NqSrr::rateForKnob (float knob) noexcept
{
    const auto v = juce::jlimit (0.00001f, 1.0f, knob);
    return (int) (expCurve20 (v) * 44000.0f + 100.0f);
}

float NqSrr::setRate (float knob) noexcept
{
    setRateTarget (rateForKnob (knob));
    return (float) ramp.target;
}

void NqSrr::setRateTarget (int rate) noexcept
{
    ramp.setTarget (rate);
}

void NqSrr::snapRate() noexcept
{
    ramp.snap();
}

void NqSrr::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    if (passWhenBypassed (context))
        return;

    const auto& out = context.getOutputBlock();
    const auto& in = context.getInputBlock();
    const auto n = out.getNumSamples();
    const auto channels = std::min ({ in.getNumChannels(), out.getNumChannels(), (size_t) maxChannels });
    if (n == 0 || channels == 0)
        return;

    // At exactly the reference rate every sample would be taken anyway.
    if (! ramp.isMoving() && ramp.current == referenceRate)
    {
        if (context.usesSeparateInputAndOutputBlocks())
            out.copyFrom (in);
        // The last input sample is kept so that, if the rate drops in the next block, the hold
        // continues from the current signal.
        for (size_t c = 0; c < channels; ++c)
            held[c] = in.getChannelPointer (c)[n - 1];
        phase = 0;
        return;
    }

    // Counter, ramp and held samples in locals, so the stores to the output
    // do not force them through memory every sample.
    auto counter = phase;
    auto rate = ramp;
    auto hold = held;

    for (size_t i = 0; i < n; ++i)
    {
        counter -= rate.next();
        const auto take = counter <= 0;
        // Adding the reference instead of restarting keeps the overshoot, so the average rate
        // stays exact. At rate 30000, 44100 falls to 14100, then -15900, which is a take and
        // leaves 28200. One addition is enough while the rate does not exceed 44100.
        if (take)
            counter += referenceRate;

        for (size_t c = 0; c < channels; ++c)
        {
            if (take)
                hold[c] = in.getChannelPointer (c)[i];
            out.getChannelPointer (c)[i] = hold[c];
        }
    }

    phase = counter;
    ramp = rate;
    held = hold;
}
