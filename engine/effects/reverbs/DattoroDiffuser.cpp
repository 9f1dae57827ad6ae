/*
 * Smears the input into one mono signal that feeds both channels. process folds the channels into
 * channel 0, and processMono takes each sample through the pre-delay ring, the low-pass and the
 * four all-passes in series. setPreDelay only moves a ramp's target, which processMono follows
 * sample by sample. prepare must come before use: until then the ring is allocated for one sample
 * and the pre-delay limit is 0.
 */
#include "engine/effects/reverbs/DattoroDiffuser.h"

#include "engine/effects/common/EngineMath.h"
#include "engine/filters/OnePoleTpt.h"

#include <cmath>

namespace
{
    struct AllpassSetting
    {
        int samples;
        float gain;
    };

    // In signal order: D, C, B, A.
    constexpr AllpassSetting allpassSettings[DattoroDiffuser::numAllpasses] = {
        { 139, 0.75f }, { 107, 0.75f }, { 379, 0.625f }, { 277, 0.625f }
    };
} // namespace

DattoroDiffuser::DattoroDiffuser()
{
    // The order must match allpassSettings, since index k pairs the two: allpassD gets 139 samples
    // and gain 0.75, allpassA 277 and 0.625.
    APF_For_Reverb* allpasses[] = { &allpassD, &allpassC, &allpassB, &allpassA };
    for (int k = 0; k < numAllpasses; ++k)
    {
        allpasses[k]->setLength (allpassSettings[k].samples, sampleRate);
        allpasses[k]->setGain (allpassSettings[k].gain);
    }

    toneG = static_cast<float> (OnePoleTpt::coefficient (toneCutoff, sampleRate));
    preDelayLine.allocate (1);
}

const APF_For_Reverb& DattoroDiffuser::getAllpass (int index) const noexcept
{
    const APF_For_Reverb* allpasses[] = { &allpassD, &allpassC, &allpassB, &allpassA };
    // An index out of range is clamped rather than rejected: -1 returns allpassD and 9 returns
    // allpassA.
    return *allpasses[juce::jlimit (0, numAllpasses - 1, index)];
}

void DattoroDiffuser::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = static_cast<float> (std::max (spec.sampleRate, 1.0));

    // At 44.1 kHz this is about 22932 samples, above the 22050 of a 0.5 s pre-delay. The line is
    // allocated one longer, matching the + 1 that processMono adds to the delay it reads.
    preDelayLimit = std::floor (preDelayLineSeconds * sampleRate);
    preDelayLine.allocate (static_cast<int> (preDelayLimit) + 1);

    // Held below the rate's Nyquist, where the one-pole's tan() has its pole:
    // 12 kHz is above it at host rates below 24 kHz.
    toneG = static_cast<float> (OnePoleTpt::coefficient (toneCutoff, sampleRate));

    APF_For_Reverb* allpasses[] = { &allpassD, &allpassC, &allpassB, &allpassA };
    // Only the lengths are set again with the new rate; the gains do not depend on it and stay as
    // the constructor set them.
    for (int k = 0; k < numAllpasses; ++k)
        allpasses[k]->setLength (allpassSettings[k].samples, sampleRate);

    // A knob already set at another rate keeps its time in seconds.
    preDelayRamp.setCurrentAndTargetValue (expCurve20 (lastPreDelayKnob) * maxPreDelaySeconds * sampleRate);
    // Comes last, because it clears the newly allocated line and settles the ramp on the target
    // just computed for this rate.
    reset();
}

void DattoroDiffuser::reset() noexcept
{
    toneState = 0.0f;
    for (auto* allpass : { &allpassD, &allpassC, &allpassB, &allpassA })
        allpass->reset();

    // Cleared too: a reset drops the signal played so far, and half a second
    // of old input must not come back through the tank.
    preDelayLine.clear();

    preDelayRamp.reset (rampStepCount (preDelayGlideSeconds, sampleRate));
    preDelayRamp.setCurrentAndTargetValue (preDelayRamp.getTargetValue());
}

void DattoroDiffuser::setPreDelay (float knob) noexcept
{
    // A NaN never equals the stored knob, so it needs its own test; otherwise it would reach the
    // ramp and then the read position in the line.
    if (knob == lastPreDelayKnob || ! std::isfinite (knob))
        return;

    lastPreDelayKnob = knob;
    preDelayRamp.setTargetValue (juce::jlimit (0.0f, preDelayLimit, expCurve20 (knob) * maxPreDelaySeconds * sampleRate));
}

void DattoroDiffuser::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto block = context.getOutputBlock();
    const auto channels = block.getNumChannels();
    const auto n = static_cast<int> (block.getNumSamples());
    if (channels == 0 || n == 0)
        return;

    auto* mono = block.getChannelPointer (0);
    if (channels >= 2)
    {
        juce::FloatVectorOperations::add (mono, block.getChannelPointer (1), n);
        // Equal channels of 0.5 sum to 1.0 and leave as 0.707, while unrelated channels of equal
        // level keep about the power of one. Channels beyond the second are not touched.
        juce::FloatVectorOperations::multiply (mono, 0.707f, n);
    }

    processMono (mono, n);

    if (channels >= 2)
        juce::FloatVectorOperations::copy (block.getChannelPointer (1), mono, n);
}

void DattoroDiffuser::processMono (float* samples, int numSamples) noexcept
{
    const auto G = toneG;
    // The filter state lives in a local during the loop; the lambda updates it by reference and it
    // is stored back at the end.
    auto s = toneState;

    // The line's delay d reads d samples behind the sample just written.
    const auto step = [&] (float x, float delay) noexcept
    {
        preDelayLine.write (x);
        auto y = preDelayLine.readFractional (delay + 1.0f);
        y = OnePoleTpt::lowPass (y, G, s);
        y = allpassD.processSample (y);
        y = allpassC.processSample (y);
        y = allpassB.processSample (y);
        return allpassA.processSample (y);
    };

    if (preDelayRamp.isSmoothing())
    {
        // If the glide ends inside the block, getNextValue goes on returning the target, so this
        // loop can finish the block. Each value is clamped here since prepare sets the target
        // without a limit.
        for (int i = 0; i < numSamples; ++i)
            samples[i] = step (samples[i], juce::jlimit (0.0f, preDelayLimit, preDelayRamp.getNextValue()));
    }
    else
    {
        const auto delay = juce::jlimit (0.0f, preDelayLimit, preDelayRamp.getTargetValue());
        for (int i = 0; i < numSamples; ++i)
            samples[i] = step (samples[i], delay);
    }

    // A decaying state is cut to exact 0 before it reaches the denormal range. A NaN fails the
    // comparison too, so it is not carried into the next block.
    toneState = std::abs (s) > 1.0e-15f ? s : 0.0f;
}
