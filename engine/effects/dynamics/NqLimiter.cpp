/*
 * Limits peaks by measuring the incoming samples while the output is read from a delay ring, so
 * the gain can fall before a peak comes out. Each sample goes through the same chain: linked peak,
 * hold, envelope, gain, ring. The setters derive their coefficients from the stored sample rate,
 * so prepare() sets the rate first and then runs them again.
 */
#include "engine/effects/dynamics/NqLimiter.h"

#include <cmath>

float NqLimiter::envelopeCoefficient (float seconds, double rate, float fallback) noexcept
{
    // For 2 ms at 48 kHz the exponent is 1/96 and k is about 0.953. A time of 0 gives 0.01 to the
    // power of infinity, which is 0, so the envelope jumps at once; the fallback covers results
    // that are not finite.
    const auto k = std::pow (0.01, 1.0 / ((double) seconds * rate));
    return std::isfinite (k) ? (float) k : fallback;
}

void NqLimiter::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    ring.setSize (2, ringSize);
    setAttack (attackSeconds);
    setRelease (releaseSeconds);
    reset();
}

void NqLimiter::reset() noexcept
{
    ring.clear();
    holdCounter = 0;
    writeIndex = 0;
    settle();
}

void NqLimiter::settle() noexcept
{
    holdCounter = 0;
    heldPeak = threshold;
    // An envelope equal to the threshold makes process() use a gain of exactly 1.
    envelope = threshold;
}

void NqLimiter::setThreshold (float dB) noexcept
{
    threshold = dB <= -100.0f ? 0.0f : juce::Decibels::decibelsToGain (dB, -100.0f);
}

void NqLimiter::setAttack (float seconds) noexcept
{
    attackSeconds = seconds;
    lookAhead = juce::jlimit (0, ringSize - 1, (int) (seconds * sampleRate));
    attackCoefficient = envelopeCoefficient (seconds, sampleRate, 0.009f);
}

void NqLimiter::setRelease (float seconds) noexcept
{
    releaseSeconds = seconds;
    releaseCoefficient = envelopeCoefficient (seconds, sampleRate, 0.009f);
}

void NqLimiter::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto channels = juce::jmin ((int) block.getNumChannels(), 2);
    if (channels == 0)
        return;

    auto* left = block.getChannelPointer (0);
    auto* right = channels > 1 ? block.getChannelPointer (1) : left;
    auto* ringLeft = ring.getWritePointer (0);
    auto* ringRight = ring.getWritePointer (1);
    const auto n = block.getNumSamples();
    const auto t = threshold;
    constexpr int mask = ringSize - 1;

    for (size_t i = 0; i < n; ++i)
    {
        const auto l = left[i];
        const auto r = right[i];
        // The threshold is the floor of the measured peak, so in quiet passages the envelope falls
        // back to it and not to 0.
        const auto d = juce::jmax (t, std::abs (l), std::abs (r));

        // A higher peak takes over at once; otherwise the old one is held until the counter
        // reaches the look-ahead. With 96 samples, a peak is held for the 95 that follow and
        // replaced on the 96th, when it leaves the ring.
        if (++holdCounter >= lookAhead || d > heldPeak)
        {
            heldPeak = d;
            holdCounter = 0;
        }

        const auto k = heldPeak > envelope ? attackCoefficient : releaseCoefficient;
        envelope = k * (envelope - heldPeak) + heldPeak;
        // The first case also avoids 0 / 0 when both are 0. The maximum keeps the gain from
        // exceeding 1 if the threshold was raised above the envelope.
        const auto gain = envelope == t ? 1.0f : t / juce::jmax (envelope, t);

        // The mask wraps negative indices because the ring size is a power of two: 10 - 96 = -86
        // becomes 938. The read comes before this sample is written.
        const auto readIndex = (writeIndex - lookAhead) & mask;
        const auto delayedLeft = ringLeft[readIndex];
        const auto delayedRight = ringRight[readIndex];
        ringLeft[writeIndex] = l;
        ringRight[writeIndex] = r;
        writeIndex = (writeIndex + 1) & mask;

        left[i] = delayedLeft * gain;
        if (channels > 1)
            right[i] = delayedRight * gain;
    }

    if (std::abs (envelope) < 1.0e-8f)
        envelope = 0.0f;
}
