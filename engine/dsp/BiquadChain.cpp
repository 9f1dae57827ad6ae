/*
 * Runs a stereo or mono block through a series of biquad stages, in place, so each active stage
 * filters the output of the one before. Coefficients are kept twice, raw for display and magnitude
 * calculations and inside the stage for filtering.
 */
#include "engine/dsp/BiquadChain.h"

#include <cmath>
#include <complex>

BiquadChain::BiquadChain (int numStagesToUse) noexcept
    : numStages (juce::jlimit (1, maxStages, numStagesToUse))
{
    // b0 = a0 = 1 and the rest 0 describe a filter that passes its input unchanged.
    for (auto& r : raw)
        r = { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
    active.fill (true);
}

void BiquadChain::setCoefficients (int stage, const std::array<float, 6>& rawToUse) noexcept
{
    // The index is not checked here: stage must lie in 0..maxStages - 1.
    raw[(size_t) stage] = rawToUse;
    stages[(size_t) stage].setCoefficients (rawToUse);
}

void BiquadChain::setFirstOrderCoefficients (int stage, const std::array<float, 4>& firstOrder) noexcept
{
    setCoefficients (stage, { firstOrder[0], firstOrder[1], 0.0f, firstOrder[2], firstOrder[3], 0.0f });
}

void BiquadChain::reset() noexcept
{
    for (auto& s : stages)
        s.reset();
}

void BiquadChain::process (const juce::dsp::AudioBlock<float>& block, size_t start, size_t n) noexcept
{
    const auto channels = juce::jmin ((int) block.getNumChannels(), StereoBiquad::maxChannels);
    if (channels == 0 || n == 0)
        return;

    auto* left = block.getChannelPointer (0) + start;
    auto* right = channels > 1 ? block.getChannelPointer (1) + start : nullptr;

    for (int s = 0; s < numStages; ++s)
    {
        // A skipped stage keeps its old state, so it resumes from that state unless resetStage is
        // called first.
        if (! active[(size_t) s])
            continue;

        stages[(size_t) s].process (left, right, n);
    }
}

void BiquadChain::flushSmallStates() noexcept
{
    for (auto& s : stages)
        s.flushSmallStates();
}

double biquadMagnitude (const std::array<float, 6>& raw, double hz, double sampleRate) noexcept
{
    const auto w = juce::MathConstants<double>::twoPi * hz / sampleRate;
    // z1 is one sample of delay at this frequency: a quarter of the sample rate gives w = pi/2 and
    // z1 = -j.
    const auto z1 = std::polar (1.0, -w);
    const auto z2 = z1 * z1;
    const auto numerator = (double) raw[0] + (double) raw[1] * z1 + (double) raw[2] * z2;
    const auto denominator = (double) raw[3] + (double) raw[4] * z1 + (double) raw[5] * z2;
    const auto d = std::abs (denominator);
    return d > 0.0 ? std::abs (numerator) / d : 0.0;
}
