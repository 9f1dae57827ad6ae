/*
 * Turns the signal's peak level into a gain and applies that gain to all channels alike. Once per
 * block setParameters advances four knob ramps and recomputes what has moved; process then uses
 * the resulting threshold, exponent, factor and coefficients unchanged for the whole block.
 * Detector level and gain persist between blocks. Threshold and ratio are coupled: part of the
 * curve is worked out from both, so the ratio must be set again after the threshold.
 */
#include "engine/effects/dynamics/NqCompressor.h"
#include "engine/effects/common/BypassCopy.h"

#include "engine/dsp/FastPow.h"
#include "engine/effects/common/EngineMath.h"

#include <cmath>

NqCompressor::NqCompressor()
{
    // The curve is tabulated once, so the ratio and time mappings need only a table lookup while a
    // knob glides.
    curve.initialise ([] (float x) { return expCurve20 (x); }, 0.0f, 1.0f, 128);
}

float NqCompressor::thresholdDb (float knob) noexcept
{
    // Runs from -60 dB at 0 to +6 dB at 1; the middle, 66 * 0.616 - 60, is about -19.4 dB.
    return 66.0f * std::pow (juce::jlimit (0.0f, 1.0f, knob), 0.7f) - 60.0f;
}

float NqCompressor::ratioFromKnob (float knob) const noexcept { return 1.0f + 9.0f * curve (knob); }

float NqCompressor::attackMsFromKnob (float knob) const noexcept { return 1.0f + 499.0f * curve (knob); }

float NqCompressor::releaseMsFromKnob (float knob) const noexcept { return 8.5f + 1191.5f * curve (knob); }

void NqCompressor::setThreshold (float knob) noexcept
{
    // This leaves factor based on the old threshold until setRatio runs.
    threshold = juce::Decibels::decibelsToGain (thresholdDb (knob), -100.0f);
    displayThreshold = threshold;
}

void NqCompressor::setRatio (float knob) noexcept
{
    ratio = ratioFromKnob (knob);
    displayRatio = ratio;
    inverseRatio = 1.0f / std::max (ratio, 1.0f);
    exponent = inverseRatio - 1.0f;
    // Together with exponent this splits (envelope / T)^(1/R - 1) into a per-sample power and a
    // constant. With T = 0.1 and R = 4, factor is 0.1^0.75 = 0.178, so a level of 1 is turned down
    // to 0.178: 20 dB over the threshold becomes 5 dB.
    factor = std::pow (threshold, 1.0f - inverseRatio);
}

void NqCompressor::setAttack (float knob) noexcept
{
    const auto samples = std::max (attackMsFromKnob (knob) * 0.001f * sampleRate, 1.0f);
    // The coefficient is the share of the remaining distance kept per sample; after the given
    // number of samples about 0.367 of it is left.
    attackCoefficient = padeExp (timeConstantLog / samples);
}

void NqCompressor::setRelease (float knob) noexcept
{
    const auto samples = releaseMsFromKnob (knob) * 0.001f * sampleRate;
    releaseCoefficient = padeExp (timeConstantLog / samples);
    fastReleaseCoefficient = padeExp (timeConstantLog / (0.25f * samples));
}

void NqCompressor::setParameters (float newThreshold, float newRatio, float newAttack, float newRelease) noexcept
{
    // Each ramp advances one step per block.
    bool thresholdMoved = false;
    if (newThreshold != thresholdRamp.getTargetValue())
        thresholdRamp.setTargetValue (newThreshold);
    if (thresholdRamp.isSmoothing())
    {
        setThreshold (thresholdRamp.getNextValue());
        thresholdMoved = true;
    }

    if (newRatio != ratioRamp.getTargetValue())
        ratioRamp.setTargetValue (newRatio);
    const bool ratioMoves = ratioRamp.isSmoothing();
    if (ratioMoves)
        ratioRamp.getNextValue();
    // The ratio step also runs when just the threshold moved, because factor contains the
    // threshold.
    if (ratioMoves || thresholdMoved)
        setRatio (ratioRamp.getCurrentValue());

    if (newAttack != attackRamp.getTargetValue())
        attackRamp.setTargetValue (newAttack);
    if (attackRamp.isSmoothing())
        setAttack (attackRamp.getNextValue());

    if (newRelease != releaseRamp.getTargetValue())
        releaseRamp.setTargetValue (newRelease);
    if (releaseRamp.isSmoothing())
        setRelease (releaseRamp.getNextValue());
}

void NqCompressor::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = std::max ((float) spec.sampleRate, 8000.0f);
    // Holds at least one entry, since process advances by this size and would otherwise never move
    // on.
    gains.assign (std::max<size_t> (spec.maximumBlockSize, 1), 1.0f);
    reset();
}

void NqCompressor::snapParameters() noexcept
{
    for (auto* ramp : { &thresholdRamp, &attackRamp, &releaseRamp, &ratioRamp })
        ramp->setCurrentAndTargetValue (ramp->getTargetValue());

    // Threshold goes first because setRatio reads it.
    setThreshold (thresholdRamp.getTargetValue());
    setRatio (ratioRamp.getTargetValue());
    setAttack (attackRamp.getTargetValue());
    setRelease (releaseRamp.getTargetValue());
}

void NqCompressor::reset() noexcept
{
    // The ramps count blocks, not samples: at 44100 Hz there are 44 steps, so a glide lasts about
    // half a second with blocks of 512 and less with shorter ones.
    const auto steps = (int) std::floor (0.001f * sampleRate);
    for (auto* ramp : { &thresholdRamp, &attackRamp, &releaseRamp, &ratioRamp })
        ramp->reset (steps);
    // Also recomputes the time coefficients, which depend on the sample rate just stored by
    // prepare.
    snapParameters();
    envelope = 0.0f;
    gainState = 1.0f;
    std::fill (gains.begin(), gains.end(), 1.0f);
}

void NqCompressor::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto& out = context.getOutputBlock();
    const auto numChannels = out.getNumChannels();
    const auto numSamples = out.getNumSamples();

    if (passBypassedContext (context))
        return;

    // Before prepare the gain buffer is empty and the audio passes through unchanged.
    if (numChannels == 0 || numSamples == 0 || gains.empty())
        return;

    float* left = out.getChannelPointer (0);
    float* right = numChannels > 1 ? out.getChannelPointer (1) : nullptr;
    float peak = 0.0f, largestGain = 0.0f;
    float env = envelope, s = gainState;
    const float thr = threshold;

    // A block longer than the prepared size is handled in pieces that fit the gain buffer, with
    // the detector running on across them.
    for (size_t start = 0; start < numSamples; start += gains.size())
    {
        const auto n = std::min (gains.size(), numSamples - start);

        for (size_t i = 0; i < n; ++i)
        {
            const auto j = start + i;
            // The louder magnitude of the two channels, so a negative peak on
            // either side is seen as well as a positive one.
            const auto x = right != nullptr ? std::max (std::abs (left[j]), std::abs (right[j])) : std::abs (left[j]);
            peak = std::max (peak, x);

            env = x >= env ? x : x + (env - x) * fastReleaseCoefficient;
            // The threshold is never below a gain of 0.001, so the logarithm is not taken of zero.
            const auto g = env > thr ? fastpow::exp2 (exponent * fastpow::log2 (env)) * factor : 1.0f;
            // A gain that has to fall moves with the attack coefficient, one that recovers with
            // the release coefficient.
            s = g + (s - g) * (s > g ? attackCoefficient : releaseCoefficient);
            // The largest gain marks the sample that was reduced least, which is the figure
            // reported for the block.
            largestGain = std::max (largestGain, s);

            left[j] *= s;
            if (right != nullptr)
                right[j] *= s;
            gains[i] = s;
        }

        // Must run before the next piece overwrites gains. These channels follow the gain of the
        // first two but do not feed the detector.
        for (size_t ch = 2; ch < numChannels; ++ch)
            juce::FloatVectorOperations::multiply (out.getChannelPointer (ch) + start, gains.data(), (int) n);
    }

    blockPeak = peak;
    minimumReduction = std::abs (largestGain);
    // A vanishing level is cut to zero so that the decay does not run on into denormal numbers.
    envelope = std::abs (env) < 1.0e-8f ? 0.0f : env;
    gainState = s;
}
