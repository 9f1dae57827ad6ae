/*
 * Runs one or two channels through four saturating one-pole stages with feedback and mixes the
 * five stage values into the chosen response. The setters turn controls into coefficients; a new
 * cutoff or spread is heard only after updateCutoff has refilled the transforms that process
 * reads. Both channels share one resonance glide, which must advance once per sample, not once per
 * channel.
 */
#include "engine/filters/LadderFilterCore.h"

#include "engine/filters/FilterModelHelpers.h"

#include <algorithm>
#include <cmath>

namespace
{
    // comp is the share of the driven input that tick takes out of the feedback. At 0.5 and full
    // resonance the input enters as dx + 4 x 0.5 x dx = 3 dx, which offsets the level that
    // feedback takes from the passband; the high-pass rows use 0.
    struct ModeWeights
    {
        int mode;
        std::array<float, 5> weights;
        float comp;
    };

    // Output weights of the five states per mode, before the common gain.
    constexpr ModeWeights modeTable[] = {
        { LadderFilterCore::lowPass12, { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f }, 0.5f },
        { LadderFilterCore::highPass12, { 1.0f, -2.0f, 1.0f, 0.0f, 0.0f }, 0.0f },
        { LadderFilterCore::bandPass12, { 0.0f, 0.0f, -1.0f, 1.0f, 0.0f }, 0.5f },
        { LadderFilterCore::lowPass18, { 0.0f, 0.0f, 0.0f, 1.0f, 0.0f }, 0.5f },
        { LadderFilterCore::highPass18, { 1.0f, -3.0f, 3.0f, -1.0f, 0.0f }, 0.0f },
        { LadderFilterCore::lowPass24, { 0.0f, 0.0f, 0.0f, 0.0f, 1.0f }, 0.5f },
        { LadderFilterCore::highPass24, { 1.0f, -4.0f, 6.0f, -4.0f, 1.0f }, 0.0f },
        { LadderFilterCore::bandPass24, { 0.0f, 0.0f, 1.0f, -2.0f, 1.0f }, 0.5f },
    };

    constexpr float outputGain = 1.2f;
    constexpr double resonanceGlideSeconds = 0.05;

    // Falls from about 1 at a drive of 1 towards 0.3903 for large drives; 1.2 gives about 0.767.
    float gainCompensation (float d) noexcept
    {
        return std::pow (d, -2.642f) * 0.6103f + 0.3903f;
    }
} // namespace

LadderFilterCore::LadderFilterCore()
{
    // Inputs beyond -5..5 read the ends of the table, where tanh is already within 0.0001 of its
    // limits.
    saturation.initialise ([] (float x) { return std::tanh (x); }, -5.0f, 5.0f, 128);
    setSampleRate (1000.0f);
    setResonance (0.0f);
    setDrive (1.2f);

    // Starts from a mode other than the first so that setting it takes effect.
    mode = lowPass24;
    setMode (lowPass12);
}

void LadderFilterCore::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    const auto rate = static_cast<float> (spec.sampleRate);
    // Set before setSampleRate, which ends in updateCutoff and so already needs the new limit. A
    // 32000 Hz rate gives 16000, 48000 Hz gives 22000.
    upperCutoffLimit = std::min (0.5f * rate, 22000.0f);
    setSampleRate (rate);
    reset();
}

void LadderFilterCore::setSampleRate (float newRate) noexcept
{
    // A rate that is no rate would turn every cutoff into a NaN transform.
    sampleRate = newRate > 0.0f ? newRate : 1000.0f;
    cutoffScaler = -juce::MathConstants<float>::twoPi / sampleRate;
    resonanceSmoother.reset (static_cast<int> (std::floor (sampleRate * resonanceGlideSeconds)));
    resonanceSmoother.setCurrentAndTargetValue (resonanceSmoother.getTargetValue());
    scaledResonanceValue = resonanceSmoother.getCurrentValue();
    updateCutoff();
}

void LadderFilterCore::reset() noexcept
{
    for (auto& s : state)
        s.fill (0.0f);

    resonanceSmoother.setCurrentAndTargetValue (resonanceSmoother.getTargetValue());
    scaledResonanceValue = resonanceSmoother.getCurrentValue();
}

void LadderFilterCore::setMode (int newMode) noexcept
{
    if (newMode == mode)
        return;

    // Nothing is written until a row matches, so 5, which has no row, leaves weights, comp and
    // states alone.
    for (const auto& entry : modeTable)
    {
        if (entry.mode != newMode)
            continue;

        for (size_t i = 0; i < A.size(); ++i)
            A[i] = entry.weights[i] * outputGain;

        comp = entry.comp;
        mode = newMode;
        reset();
        return;
    }
}

void LadderFilterCore::setDrive (float newDrive) noexcept
{
    drive = std::max (newDrive, 1.0f);
    gain = gainCompensation (drive);
    // The feedback path gets only a 25th of the extra drive: a drive of 6 makes this 1.2.
    drive2 = drive * 0.04f + 0.96f;
    gain2 = gainCompensation (drive2);
}

void LadderFilterCore::setResonance (float newResonance) noexcept
{
    resonance = newResonance >= 0.0f ? std::min (newResonance, 1.0f) : 0.0f;
    resonanceSmoother.setTargetValue (0.1f + 0.9f * resonance);
}

// The inner maximum matters below a 40 Hz rate, where half the rate falls under the 20 Hz lower
// limit.
float LadderFilterCore::limitCutoff (float hz) const noexcept
{
    // Not-a-number reads as the lower limit.
    return hz >= lowerCutoffLimit ? std::min (hz, std::max (upperCutoffLimit, lowerCutoffLimit)) : lowerCutoffLimit;
}

void LadderFilterCore::updateCutoff() noexcept
{
    // The pole coefficient is exp(-2 pi f / rate): 1000 Hz at 48000 gives about 0.877, and higher
    // cutoffs give smaller values.
    cutoffTransform[0] = std::exp (limitCutoff (cutoff) * cutoffScaler);

    // The spread acts on the cutoff as set, before limiting: 30000 Hz with a spread of -1 runs
    // channel 0 at 22000 and channel 1 at 15000.
    if (spread != 0.0f)
        cutoffTransform[1] = std::exp (limitCutoff (cutoff * std::exp2 (spread)) * cutoffScaler);
    else
        cutoffTransform[1] = cutoffTransform[0];
}

float LadderFilterCore::getChannelCutoff (int channel) const noexcept
{
    return std::log (cutoffTransform[static_cast<size_t> (channel)]) / cutoffScaler;
}

void LadderFilterCore::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& input = context.getInputBlock();
    const auto& output = context.getOutputBlock();

    if (FilterModelHelpers::passIfBypassed (context))
        return;

    const auto numChannels = std::min (output.getNumChannels(), static_cast<size_t> (maxChannels));
    const auto numSamples = output.getNumSamples();

    if (numChannels == 0)
        return;

    const auto a0 = cutoffTransform[0];
    const auto a1 = cutoffTransform[1];
    const auto* in0 = input.getChannelPointer (0);
    auto* out0 = output.getChannelPointer (0);

    if (numChannels == 2)
    {
        const auto* in1 = input.getChannelPointer (1);
        auto* out1 = output.getChannelPointer (1);

        if (resonanceSmoother.isSmoothing())
        {
            for (size_t i = 0; i < numSamples; ++i)
            {
                const auto r = resonanceSmoother.getNextValue();
                out0[i] = tick (in0[i], state[0], a0, r);
                out1[i] = tick (in1[i], state[1], a1, r);
            }
            // Kept in step with the smoother so that a later processSample or getScaledResonance
            // carries on from the same value.
            scaledResonanceValue = resonanceSmoother.getCurrentValue();
        }
        else
        {
            // Both channels in one loop with the resonance held: the usual case.
            const auto r = resonanceSmoother.getTargetValue();
            scaledResonanceValue = r;
            auto s0 = state[0];
            auto s1 = state[1];
            for (size_t i = 0; i < numSamples; ++i)
            {
                out0[i] = tick (in0[i], s0, a0, r);
                out1[i] = tick (in1[i], s1, a1, r);
            }
            state[0] = s0;
            state[1] = s1;
        }
    }
    else
    {
        for (size_t i = 0; i < numSamples; ++i)
        {
            // A settled smoother just returns its target, so the single-channel loop needs no
            // separate held case.
            advanceSmoothers();
            out0[i] = tick (in0[i], state[0], a0, scaledResonanceValue);
        }
    }

    flushSmallStates();
}

// process calls this once per block; loops built on processSample do not get it.
void LadderFilterCore::flushSmallStates() noexcept
{
    for (auto& s : state)
        for (auto& v : s)
            if (std::abs (v) <= 1.0e-8f)
                v = 0.0f;
}
