/*
 * Follows the loudness of a driving signal and turns it into a per-sample gain curve that another
 * signal is multiplied by. The setters and prepare fix the amount and the two smoothing
 * coefficients, computeGain runs the detector over a block and writes the curve, and applyGain
 * reads it back. The curve lives in a buffer shared by those two, so applyGain has to follow
 * computeGain for the same block. The detector level carries over from one block to the next.
 */
#include "engine/effects/common/NqDucker_Engine.h"

#include <algorithm>
#include <cmath>

NqDucker_Engine::NqDucker_Engine()
{
    amountCurve.initialise ([] (float x) { return std::pow (x, 1.3f); }, 0.0f, 1.0f, 128);
}

float NqDucker_Engine::coefficientFor (float timeMs, double rate) noexcept
{
    // As juce::dsp::BallisticsFilter: a time below 1 microsecond follows at once.
    if (timeMs < 1.0e-3f)
        return 0.0f;
    // The rate is in Hz and the time in ms, hence the factor 1000. For 100 ms at 44100 Hz the
    // exponent is about -0.00142 and the coefficient about 0.9986, the share of the old distance
    // kept per sample.
    return static_cast<float> (std::exp (-juce::MathConstants<double>::twoPi * 1000.0 / (rate * timeMs)));
}

void NqDucker_Engine::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = std::max (spec.sampleRate, 1.0);
    attackCoefficient = coefficientFor (attackMs, sampleRate);
    // The release goes back to 500 ms here, so a setRelease made before prepare does not last.
    releaseMs = 500.0f;
    releaseCoefficient = coefficientFor (releaseMs, sampleRate);
    // The curve holds at least one entry and starts at 0, so applyGain before the first
    // computeGain mutes the samples it covers.
    gain.assign (std::max (static_cast<size_t> (spec.maximumBlockSize), static_cast<size_t> (1)), 0.0f);
    level = 0.0f;
}

void NqDucker_Engine::reset() noexcept
{
    level = 0.0f;
    std::fill (gain.begin(), gain.end(), 0.0f);
}

void NqDucker_Engine::setAmount (float x) noexcept
{
    amount = 10.0f * amountCurve (std::clamp (x, 0.0f, 1.0f));
}

void NqDucker_Engine::setRelease (float x) noexcept
{
    // The exponential gives short times most of the travel: x = 0.5 yields about 142 ms, not the
    // 760 ms halfway point.
    const auto ms = (std::pow (124.0f, std::clamp (x, 0.0f, 1.0f)) - 1.0f) / 123.0f * 1479.9f + 20.1f;
    if (ms != releaseMs)
    {
        releaseMs = ms;
        releaseCoefficient = coefficientFor (ms, sampleRate);
    }
}

void NqDucker_Engine::computeGain (const juce::dsp::AudioBlock<float>& driving) noexcept
{
    computeGain (juce::dsp::AudioBlock<const float> (driving));
}

void NqDucker_Engine::computeGain (const juce::dsp::AudioBlock<const float>& driving) noexcept
{
    // Samples past the prepared block size get no gain value, and applyGain leaves them unscaled.
    const auto n = std::min (driving.getNumSamples(), gain.size());
    if (n == 0 || driving.getNumChannels() == 0)
        return;

    const auto* left = driving.getChannelPointer (0);
    const auto* right = driving.getNumChannels() == 2 ? driving.getChannelPointer (1) : nullptr;
    auto y = level;

    for (size_t i = 0; i < n; ++i)
    {
        const auto e = right != nullptr ? (left[i] + right[i]) * 0.707f : left[i];
        const auto square = e * e; // the rectified level, squared for RMS
        const auto cte = square > y ? attackCoefficient : releaseCoefficient;
        y = square + cte * (y - square);
        // The root brings the mean square back to an amplitude. With amount 5 a settled level of
        // 0.1 gives gain 0.5, and from 0.2 upwards the gain is 0.
        gain[i] = 1.0f - std::clamp (std::sqrt (y) * amount, 0.0f, 1.0f);
    }

    // A tail this small is cut to 0 so that the release does not decay on into denormals.
    level = y < 1.0e-15f ? 0.0f : y;
}

void NqDucker_Engine::applyGain (juce::dsp::AudioBlock<float> block) const noexcept
{
    const auto n = std::min (block.getNumSamples(), gain.size());
    for (size_t c = 0; c < block.getNumChannels(); ++c)
        juce::FloatVectorOperations::multiply (block.getChannelPointer (c), gain.data(), static_cast<int> (n));
}
