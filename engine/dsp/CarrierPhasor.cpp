/*
 * Generates a phase ramp in cycles, keeping the size of the frequency apart from its direction.
 * setFrequency stores both, renderPhases steps the phase with them, and process writes the ramp
 * into a block. The static functions turn such phases into sine and cosine.
 */
#include "engine/dsp/CarrierPhasor.h"

#include "engine/dsp/DriveMath.h"

#include <cmath>

namespace
{
    // Brings a phase back into 0..1. A single step covers every finite
    // increment below one cycle; the floor handles anything further out.
    inline float wrapPhase (float p) noexcept
    {
        if (p > 1.0f)
            p -= 1.0f;
        else if (p < 0.0f)
            p += 1.0f;

        // A phase of 2.5 is still 1.5 after the single step and becomes 0.5 here. An infinite
        // phase turns into NaN in the subtraction, which the negated test catches and sets to 0.
        if (p > 1.0f || p < 0.0f)
        {
            p -= std::floor (p);
            if (! (p >= 0.0f && p <= 1.0f))
                p = 0.0f;
        }
        return p;
    }
} // namespace

CarrierPhasor::CarrierPhasor() noexcept
{
    glide.reset (static_cast<int> (0.01f * sampleRate));
}

void CarrierPhasor::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    sampleRate = static_cast<float> (spec.sampleRate);
    // The lower limit of 1000 keeps the division finite when the sample rate is 0.
    inverseRate = 1.0f / std::max (sampleRate, 1000.0f);
    glide.reset (std::max (0, static_cast<int> (std::floor (0.01f * std::max (sampleRate, 0.0f)))));
    glide.setCurrentAndTargetValue (glide.getTargetValue());
    increment = std::abs (frequency) * inverseRate;
}

void CarrierPhasor::reset() noexcept
{
    phase = 0.0f;
    glide.setCurrentAndTargetValue (glide.getTargetValue());
}

void CarrierPhasor::setFrequency (float hz) noexcept
{
    frequency = std::isfinite (hz) ? hz : 0.0f;
    backwards = frequency < 0.0f;

    const auto magnitude = std::abs (frequency);
    // Going from 100 to -100 Hz leaves the magnitude as it was, so no glide starts and only the
    // direction flips.
    if (magnitude != glide.getTargetValue())
        glide.setTargetValue (magnitude);

    increment = magnitude * inverseRate;
}

void CarrierPhasor::renderPhases (float* destination, int numSamples) noexcept
{
    const auto direction = backwards ? -1.0f : 1.0f;
    auto p = phase;
    auto i = 0;

    // Samples inside the glide take their step from the smoother. With 441 glide steps left, a
    // block of 512 spends 441 samples here and 71 in the loop below.
    for (; i < numSamples && glide.isSmoothing(); ++i)
    {
        destination[i] = p;
        p = wrapPhase (p + glide.getNextValue() * inverseRate * direction);
    }

    // increment already belongs to the target frequency, so the steady part needs no smoother.
    // Running backwards, phase 0.1 with step -0.2 wraps from -0.1 to 0.9.
    const auto step = increment * direction;
    for (; i < numSamples; ++i)
    {
        destination[i] = p;
        p = wrapPhase (p + step);
    }

    phase = p;
}

void CarrierPhasor::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto& block = context.getOutputBlock();
    if (block.getNumChannels() == 0)
        return;

    const auto n = static_cast<int> (block.getNumSamples());
    auto* first = block.getChannelPointer (0);
    renderPhases (first, n);

    if (block.getNumChannels() > 1)
        std::copy (first, first + n, block.getChannelPointer (1));
}

void CarrierPhasor::phasesToSine (const float* phases, float* sine, int numSamples) noexcept
{
    // sin(2 pi p) = -sin(2 pi (p - 1/2)), an argument within +-pi for p in 0..1.
    for (int i = 0; i < numSamples; ++i)
        sine[i] = -DriveMath::sineFolded (DriveMath::pi * 2.0f * (phases[i] - 0.5f));
}

void CarrierPhasor::phasesToSineCosine (const float* phases, float* sine, float* cosine, int numSamples) noexcept
{
    // cos(2 pi p) = -sin(2 pi (p - 1/4)), an argument within -pi/2 .. 3 pi/2.
    for (int i = 0; i < numSamples; ++i)
    {
        // Read before either output is written, because sine or cosine may be the same array as
        // phases.
        const auto p = phases[i];
        cosine[i] = -DriveMath::sineFolded (DriveMath::pi * 2.0f * (p - 0.25f));
        sine[i] = -DriveMath::sineFolded (DriveMath::pi * 2.0f * (p - 0.5f));
    }
}
