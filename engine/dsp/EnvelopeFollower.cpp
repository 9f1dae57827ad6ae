/*
 * Tracks the level of a signal with one-pole smoothing, either as a rectified peak envelope or as
 * a running RMS. The follower mixes, scales and rectifies into its own work block, then smooths
 * from there into the output, so input and output may be the same memory. Both detectors carry
 * their state from block to block.
 */
#include "engine/dsp/EnvelopeFollower.h"

#include "engine/effects/common/EngineMath.h"

#include <cmath>

// Call this before the time setters: they use the sample rate stored here, and existing
// coefficients are not recomputed.
void EnvelopeFollower::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = static_cast<float> (spec.sampleRate);
    work = juce::dsp::AudioBlock<float> (workStorage, 1, spec.maximumBlockSize);
    work.clear();
}

// The result is the share of the old distance kept per sample. For 1 ms at 44.1 kHz, length is
// 44.1 and the coefficient about 0.9775.
float EnvelopeFollower::coefficientFor (float seconds, float rate) noexcept
{
    const auto samples = seconds * rate;
    // NaN or a time below one sample is the fastest follower, one sample.
    const auto length = samples > 1.0f ? samples : 1.0f;
    return padeExp (-1.0023935f / length);
}

void EnvelopeFollower::setAttack (float seconds) noexcept
{
    attack = coefficientFor (seconds, sampleRate);
}

void EnvelopeFollower::setRelease (float seconds) noexcept
{
    release = coefficientFor (seconds, sampleRate);
}

void EnvelopeFollower::setGainDb (float decibels) noexcept
{
    // A NaN fails the comparison and also gives silence.
    gain = decibels > -100.0f ? std::pow (10.0f, decibels / 20.0f) : 0.0f;
}

void EnvelopeFollower::process (const juce::dsp::AudioBlock<const float>& input,
                                const juce::dsp::AudioBlock<float>& output, int numChannels,
                                int numSamples) noexcept
{
    if (input.getNumChannels() == 0 || output.getNumChannels() == 0)
        return;

    // The work block was sized in prepare; a longer request is cut to it
    // rather than written past its end.
    const auto limit = std::min ({ work.getNumSamples(), input.getNumSamples(), output.getNumSamples() });
    const auto n = std::max (0, std::min (numSamples, static_cast<int> (limit)));

    if (n == 0)
        return;

    auto* w = work.getChannelPointer (0);
    const auto* in0 = input.getChannelPointer (0);
    juce::FloatVectorOperations::copy (w, in0, n);

    if (numChannels == 2 && input.getNumChannels() >= 2)
    {
        juce::FloatVectorOperations::add (w, input.getChannelPointer (1), n);
        juce::FloatVectorOperations::multiply (w, 0.707f, n);
    }

    if (gain != 1.0f)
        juce::FloatVectorOperations::multiply (w, gain, n);

    juce::FloatVectorOperations::abs (w, w, n);

    auto* out = output.getChannelPointer (0);
    auto s = state;

    for (int i = 0; i < n; ++i)
    {
        const auto x = w[i];
        // A rising level uses attack, a falling or equal one release. From s = 0 with x = 1 and c
        // = 0.9775, the next s is 0.0225.
        const auto c = s < x ? attack : release;
        s = c * (s - x) + x;
        out[i] = s;
    }

    state = std::abs (s) <= 1.0e-8f ? 0.0f : s;
}

// Here a weighs the new sample, the reverse of the follower's coefficients: with a = 0.1 and
// meanSquare 0, an input of 1 writes sqrt (0.1), about 0.316.
void processRmsEnvelope (RmsDetectorState& detector, const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (block.getNumChannels() == 0)
        return;

    auto* data = block.getChannelPointer (0);
    const auto n = block.getNumSamples();
    const auto a = detector.a;
    auto ms = detector.meanSquare;

    for (size_t i = 0; i < n; ++i)
    {
        const auto x = data[i];
        ms = a * x * x + (1.0f - a) * ms;
        data[i] = std::sqrt (ms);
    }

    // The threshold applies to the square, so it matches a level of 1e-4.
    detector.meanSquare = std::abs (ms) <= 1.0e-8f ? 0.0f : ms;
}
