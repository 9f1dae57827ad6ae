#include "engine/effects/dynamics/NqGate.h"
#include "engine/effects/common/BypassCopy.h"

#include "engine/dsp/FastPow.h"

#include <cmath>

NqGate::NqGate()
{
    depthTable.initialise ([] (float x) { return x < 1.0f ? 1.0f / (1.0f + 9.0f * x) : 1.0e-8f; }, 0.0f, 1.0f, 128);
}

float NqGate::depthDb (float knob) const noexcept
{
    const auto h = depthTable (knob);
    return h > 0.0f ? std::max (20.0f * std::log10 (h), -100.0f) : -100.0f;
}

float NqGate::timeMs (float knob, float longest) noexcept
{
    return 1.0f + (longest - 1.0f) * (std::pow (128.0f, juce::jlimit (0.0f, 1.0f, knob)) - 1.0f) / 127.0f;
}

// The coefficient of juce::dsp::BallisticsFilter for a time in ms.
float NqGate::ballisticsCoefficient (float ms) const noexcept
{
    return ms < 1.0e-3f ? 0.0f : std::exp (-juce::MathConstants<float>::twoPi * 1000.0f / sampleRate / ms);
}

void NqGate::setParameters (float t, float d, float a, float r) noexcept
{
    threshold =
        thresholdOfKnob ([] (float knob) { return juce::Decibels::decibelsToGain (thresholdDb (knob), -100.0f); }, t);
    // The knob's lowest setting is exactly 0 dB, so a gate at depth 0 leaves the signal untouched.
    depth = depthOfKnob ([this] (float knob) { return knob <= 1.0e-5f ? 0.0f : depthDb (knob); }, d);

    const auto newAttack = attackOfKnob ([] (float knob) { return timeMs (knob, 1000.0f); }, a);
    const auto newRelease = releaseOfKnob ([] (float knob) { return timeMs (knob, 3000.0f); }, r);
    if (newAttack != attackMs)
        attackCoefficient = ballisticsCoefficient (attackMs = newAttack);
    if (newRelease != releaseMs)
        releaseCoefficient = ballisticsCoefficient (releaseMs = newRelease);
}

void NqGate::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = std::max ((float) spec.sampleRate, 8000.0f);
    rmsCoefficient = 1.0f - std::exp (-1.0f / (0.01f * (float) spec.sampleRate));
    gains.assign (std::max<size_t> (spec.maximumBlockSize, 1), 1.0f);
    attackMs = releaseMs = -1.0f; // coefficients follow the new rate at the next settings
    reset();
}

void NqGate::reset() noexcept
{
    threshold = 1.0f;
    decision = 0.0f;
    meanSquare = 0.0f;
    std::fill (gains.begin(), gains.end(), 1.0f);
}

void NqGate::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto& out = context.getOutputBlock();
    const auto numChannels = out.getNumChannels();
    const auto numSamples = out.getNumSamples();

    if (passBypassedContext (context))
        return;

    if (numChannels == 0 || numSamples == 0 || gains.empty())
        return;

    float* left = out.getChannelPointer (0);
    float* right = numChannels > 1 ? out.getChannelPointer (1) : nullptr;
    float m = meanSquare, y = decision, envMax = 0.0f, firstEnvelope = 0.0f, largestGain = 0.0f;
    const float a = rmsCoefficient, thr = threshold;
    // 10^(y D / 20) = 2^(y D log2(10) / 20)
    const float depthLog2 = depth * 0.16609640474f;

    const float attack = attackCoefficient, release = releaseCoefficient, gateDepth = depth;
    auto* gain = gains.data();

    // Passes over each chunk: the detector and the decision recursions (serial,
    // run together so the processor overlaps them), then the gain curve,
    // whose samples do not wait on one another, then the gain applied. Each sample
    // gets exactly the arithmetic of a single sample-by-sample loop.
    for (size_t start = 0; start < numSamples; start += gains.size())
    {
        const auto n = std::min (gains.size(), numSamples - start);
        const auto* l = left + start;
        const auto* r = right != nullptr ? right + start : nullptr;

        for (size_t i = 0; i < n; ++i)
        {
            const auto x = r != nullptr ? std::max (std::abs (l[i]), std::abs (r[i])) : std::abs (l[i]);
            m = a * x * x + (1.0f - a) * m;
            const auto env = std::sqrt (m);
            envMax = std::max (envMax, env);
            if (start + i == 0)
                firstEnvelope = env;

            const auto closed = env < thr ? 1.0f : 0.0f;
            y = closed + (y - closed) * (closed > y ? attack : release);
            // Land on the decision once within 1e-6: in float the recursion stops one step short of 1,
            // which would keep a fully closed gate at -100 dB instead of silent.
            y = std::abs (y - closed) < 1.0e-6f ? closed : y;
            gain[i] = y;
        }

        for (size_t i = 0; i < n; ++i)
        {
            const auto decided = gain[i];
            const auto opened = fastpow::exp2 (decided * depthLog2);
            gain[i] = decided * gateDepth <= -100.0f ? 0.0f : opened;
        }

        for (size_t i = 0; i < n; ++i)
            largestGain = std::max (largestGain, gain[i]);

        for (size_t ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::multiply (out.getChannelPointer (ch) + start, gain, (int) n);
    }

    detectorMaximum = envMax;
    if (numSamples > 1)
        meterGain = firstEnvelope > 0.001f ? largestGain : 1.0f;

    meanSquare = std::abs (m) < 1.0e-8f ? 0.0f : m;
    decision = y < 1.0e-8f ? 0.0f : y;
}
