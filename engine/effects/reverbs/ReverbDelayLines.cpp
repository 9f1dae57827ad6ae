/*
 * Sizes, clears and steps the rings behind the reverb's all-passes and tapped lines. Lengths of
 * the all-passes are kept in seconds, so prepare can rebuild them when the sample rate changes,
 * whereas the tapped lines take whole samples from configure and ignore prepare. The setters,
 * configure and a prepare with a new rate may allocate; reset and the per-sample calls only touch
 * existing storage. The swept all-pass also recomputes its read position at intervals from a table
 * and a slow phase.
 */
#include "engine/effects/reverbs/ReverbDelayLines.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The all-passes work on channel 0 of a block, in place.
    template <typename Allpass>
    void processChannelZero (Allpass& allpass, const juce::dsp::ProcessContextReplacing<float>& context) noexcept
    {
        auto block = context.getOutputBlock();
        if (block.getNumChannels() == 0)
            return;

        auto* samples = block.getChannelPointer (0);
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            samples[i] = allpass.processSample (samples[i]);
    }
} // namespace

ReverbRing::ReverbRing()
{
    allocate (0);
}

void ReverbRing::allocate (int longestDelay)
{
    // The two extra slots leave room for interpolation, which reads one sample past the delay. A
    // delay of 379 needs 381 slots and gets 512; the power of two is what lets reads and writes
    // wrap with a mask.
    const auto needed = std::max (longestDelay, 0) + 2;
    // Storage never shrinks: a shorter delay reuses the larger ring, and only the read distance
    // changes.
    if (data == nullptr || mask + 1 < needed)
    {
        const auto size = juce::nextPowerOfTwo (needed);
        data.allocate (static_cast<size_t> (size), true);
        mask = size - 1;
    }
    clear();
}

void ReverbRing::clear() noexcept
{
    std::fill (data.get(), data.get() + mask + 1, 0.0f);
    writeIndex = 0;
}

int reverbLineSamples (float seconds, float sampleRate) noexcept
{
    const auto samples = seconds * sampleRate;
    // Truncates, so 0.001 s at 44100 Hz is 44 samples. Lengths under one sample, huge ones and NaN
    // all become 1, the shortest delay a line that reads before it writes can have.
    return samples >= 1.0f && samples < 1.0e7f ? static_cast<int> (samples) : 1;
}

//==============================================================================
APF_For_Reverb::APF_For_Reverb()
{
    resize();
}

void APF_For_Reverb::setLength (int samples, float rate)
{
    sampleRate = rate;
    delaySeconds = static_cast<float> (samples) / rate;
    resize();
}

void APF_For_Reverb::resize()
{
    delaySamples = reverbLineSamples (delaySeconds, sampleRate);
    ring.allocate (delaySamples);
}

void APF_For_Reverb::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto rate = static_cast<float> (spec.sampleRate);
    // A rate of zero or below is ignored and the old length stays; at an unchanged rate the ring
    // is only cleared.
    if (rate != sampleRate && rate > 0.0f)
    {
        sampleRate = rate;
        resize();
    }
    reset();
}

void APF_For_Reverb::reset() noexcept
{
    ring.clear();
}

void APF_For_Reverb::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    processChannelZero (*this, context);
}

//==============================================================================
ModulatedAPF_For_Reverb::ModulatedAPF_For_Reverb()
{
    // 0 at phase 0, 1 at phase 0.5: a Blackman-shaped swing.
    sweepTable.initialise (
        [] (float x)
        {
            // A quarter of the way through the cycle the value is 0.42, a little under the 0.5 of
            // a plain cosine swing.
            const auto w = juce::MathConstants<float>::twoPi * x;
            return 0.46f - 0.5f * std::cos (w) + 0.04f * std::cos (2.0f * w);
        },
        0.0f, 1.0f, 128);
    ring.allocate (ringLength);
}

void ModulatedAPF_For_Reverb::setLength (int samples, float rate)
{
    sampleRate = rate;
    delaySeconds = static_cast<float> (samples) / rate;
    resize();
}

void ModulatedAPF_For_Reverb::resize()
{
    const auto rate = std::max (sampleRate, 1000.0f);
    sweepSpan = static_cast<float> (sweepSamples) / rate;
    // The sweep is added on top of this offset, so a length of 480 samples swings between about
    // 464 and 480. A length under 16 makes the offset negative, and updateDelay then holds the
    // delay at 1 or more.
    baseOffset = delaySeconds - sweepSpan;
    // At least 17 samples, so even a very short line has room for the whole sweep.
    ringLength = std::max (reverbLineSamples (delaySeconds, rate), sweepSamples + 1);
    ring.allocate (ringLength);
}

void ModulatedAPF_For_Reverb::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto rate = static_cast<float> (spec.sampleRate);
    if (rate != sampleRate && rate > 0.0f)
    {
        sampleRate = rate;
        resize();
    }
    // One sweep lasts 10 seconds, which is 480000 samples at 48 kHz.
    sweepIncrement = sweepHz / std::max (sampleRate, 1.0f);
    reset();
}

void ModulatedAPF_For_Reverb::reset() noexcept
{
    ring.clear();
    sweepPhase = 0.0f;
}

void ModulatedAPF_For_Reverb::updateDelay() noexcept
{
    updateCountdown = updateInterval;
    const auto m = sweepTable (sweepPhase);
    const auto delay = (m * sweepSpan + baseOffset) * std::max (sampleRate, 1000.0f);

    // Held inside the ring (a rate below 1 kHz stretches the seconds).
    const auto limited = juce::jlimit (1.0f, static_cast<float> (ringLength), delay);
    // The whole part can equal ringLength, and processSample then also reads one sample further
    // back; the ring's spare slots cover that.
    intDelay = static_cast<int> (limited);
    fracDelay = std::min (limited - static_cast<float> (intDelay), 1.0f);
}

void ModulatedAPF_For_Reverb::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    processChannelZero (*this, context);
}

//==============================================================================
NqNoFbMtapDelay::NqNoFbMtapDelay()
{
    configure (length, 1, 1, 1);
}

void NqNoFbMtapDelay::configure (int newLength, int tap1, int tap2, int tap3)
{
    length = std::max (newLength, 1);
    // A tap of 0 would read the slot about to be overwritten, which holds the oldest sample in the
    // ring, so taps start at 1.
    const auto limit = [this] (int t) { return juce::jlimit (1, length, t); };
    taps = { length, limit (tap1), limit (tap2), limit (tap3) };
    ring.allocate (length);
}

NqModMtapDelay::NqModMtapDelay()
{
    configure (length, 1, 1, 0, 0.0f);
}

void NqModMtapDelay::configure (int newLength, int tap1, int tap2, int tap3, float sweepFraction)
{
    length = std::max (newLength, 1);
    taps = { length, juce::jlimit (0, length, tap1), juce::jlimit (0, length, tap2), juce::jlimit (0, length, tap3) };
    for (size_t k = 0; k < taps.size(); ++k)
    {
        // With a length of 1000 and a fraction of 0.01 the sweep is 10 samples: a tap at 500 moves
        // between 490 and 500, but a tap at 5 is held to a sweep of 4 and moves between 1 and 5.
        tapPositions[k] = static_cast<float> (taps[k]);
        // A sweep never reaches back past the newest sample.
        tapSweeps[k] = std::min (sweepFraction * static_cast<float> (length), std::max (tapPositions[k] - 1.0f, 0.0f));
    }
    // Tap 0 sits at the full length and is read with interpolation, so it relies on the slot
    // allocate adds beyond that length.
    ring.allocate (length);
}
