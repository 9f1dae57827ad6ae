/*
 * Rounds samples to a coarse grid of levels in one of three quantiser loops. prepare allocates the
 * dither and sets the ramp lengths before it resets. Each process call refills the dither where
 * the mode reads it, takes one step of the bits ramp, looks up the scale for that depth and runs
 * the loop, then lets the loop states leak or clears them. The states and gain ramps carry over
 * from block to block.
 */
#include "engine/effects/drives/NqBitCrusher.h"

#include "engine/effects/drives/DriveOversampler.h"
#include "engine/effects/common/EngineMath.h"

#include <cmath>

namespace
{
    // Knob 0 gives 1 bit, 0.5 gives floor (8.75) = 8 and 1 gives floor (16.5) = 16.
    float bitDepth (float knob) noexcept { return std::floor (15.5f * knob + 1.0f); }

    // floor for the quantiser, without a library call: the magnitude is first
    // limited so the integer conversion is always defined.
    inline float fastFloor (float x) noexcept
    {
        constexpr float limit = 1.0e9f;
        x = std::min (std::max (x, -limit), limit);
        const auto truncated = (float) (int) x;
        // The conversion truncates toward zero, which is too high for negative fractions: -2.3
        // becomes -2, which is above x, so 1 is taken off to give -3. 2.3 becomes 2 and stays.
        return truncated - (truncated > x ? 1.0f : 0.0f);
    }
} // namespace

NqBitCrusher::NqBitCrusher() : random (juce::Time::currentTimeMillis())
{
    // At 8 bits the first table holds 128 levels per unit and the second a step of 1/256. The
    // tables interpolate, so a knob close to a change of depth can read a value between two
    // depths.
    halfLevelsTable.initialise ([] (float x) { return std::pow (2.0f, bitDepth (x) - 1.0f); }, 0.0f, 1.0f, 128);
    stepTable.initialise ([] (float x) { return std::pow (0.5f, bitDepth (x)); }, 0.0f, 1.0f, 128);
}

NqBitCrusher::~NqBitCrusher() = default;

void NqBitCrusher::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = (float) spec.sampleRate;
    ditherLength = std::max<size_t> (spec.maximumBlockSize, 1);
    dither.calloc (ditherLength);

    const auto steps = rampStepCount (0.01, sampleRate);
    inputGain.reset (steps);
    outputGain.reset (steps);
    reset();
}

void NqBitCrusher::reset() noexcept
{
    bitsRamp.reset (rampStepCount (0.0001, sampleRate));
    snapBits();
    inputGain.setCurrentAndTargetValue (1.0f);
    outputGain.setCurrentAndTargetValue (1.0f);
    errors = {};
    integrators = {};
    lastOutputs = {};
}

void NqBitCrusher::setQuality (float knob) noexcept
{
    const auto v = juce::jlimit (0.00001f, 1.0f, knob);
    // The floor keeps d away from 0, so 1 / d stays finite. Knob 0.25 gives 0.125 * 0.67 + 0.33 =
    // about 0.414 in mode 0, with about 2.42 after the quantiser. The mode is read only here, so
    // after setMode the gains follow at the next setQuality.
    const auto floorGain = mode == 2 ? 0.85f : 0.33f;
    const auto d = v * std::sqrt (v) * (1.0f - floorGain) + floorGain;
    inputGain.setTargetValue (d);
    outputGain.setTargetValue (1.0f / d);
}

template <int quantiserMode>
void NqBitCrusher::quantise (const juce::dsp::AudioBlock<float>& block, float scale) noexcept
{
    const auto n = block.getNumSamples();
    const auto channels = std::min<size_t> (block.getNumChannels(), maxChannels);
    const auto inverseScale = 1.0f / scale;

    // The loop states, gain ramps and dither in locals: the compiler cannot
    // prove the block's pointers apart from members, and would store and
    // reload them every sample.
    auto error = errors;
    auto integrator = integrators;
    auto lastOutput = lastOutputs;
    auto gainInRamp = inputGain;
    auto gainOutRamp = outputGain;
    const auto* const noiseIn = dither.get();

    for (size_t i = 0; i < n; ++i)
    {
        // Stepped once per sample outside the channel loop, so both channels get the same gain and
        // silent samples still advance the ramps.
        const auto gainIn = gainInRamp.getNextValue();
        const auto gainOut = gainOutRamp.getNextValue();

        for (size_t c = 0; c < channels; ++c)
        {
            auto& sample = block.getChannelPointer (c)[i];

            // Digital silence in gives silence out: no dither, and nothing of
            // the loops' memory, which with faint or no input can settle into
            // a cycle of one step either way and sound for ever at -90 dBFS.
            if (sample == 0.0f)
            {
                error[c] = integrator[c] = lastOutput[c] = 0.0f;
                continue;
            }

            auto x = gainIn * sample;
            float y;

            if constexpr (quantiserMode == 0)
            {
                // scale = levels per unit; error feedback with dither.
                auto noise = noiseIn[i];
                if (std::abs (x) < 0.005f)
                    x = noise = 0.0f;
                // The running error pushes the average output toward the input. With scale 2, a
                // steady 0.3 and no noise, v runs 0.3, 0.1, 0.4, 0.2, 0.5 and y runs 0.5, 0, 0.5,
                // 0, 0.5, whose mean is 0.3.
                const auto v = x - lastOutput[c] + error[c];
                error[c] = v;
                y = fastFloor ((v + noise) * scale + 0.5f) * inverseScale;
                lastOutput[c] = y;
            }
            else if constexpr (quantiserMode == 1)
            {
                if (std::abs (x) < 0.009f)
                    x = 0.0f;
                // Both sums subtract the output of the sample before, so lastOutput may be
                // replaced only after y is known.
                error[c] += x - lastOutput[c];
                integrator[c] += error[c] - lastOutput[c];
                y = fastFloor (integrator[c] * scale + 0.5f) * inverseScale;
                lastOutput[c] = y;
            }
            else
            {
                // scale = step size; plain rounding with dither.
                y = fastFloor (x * inverseScale + 0.5f + noiseIn[i]) * scale;
            }

            // Restores the level, which also widens the grid: at d = 0.414 a step of 1/128 leaves
            // as about 0.019.
            sample = gainOut * y;
        }
    }

    errors = error;
    integrators = integrator;
    lastOutputs = lastOutput;
    inputGain = gainInRamp;
    outputGain = gainOutRamp;
}

void NqBitCrusher::keepStatesSmall() noexcept
{
    const auto flush = [] (float& s) {
        if (std::abs (s) <= 1.0e-8f)
            s = 0.0f;
    };

    for (size_t c = 0; c < maxChannels; ++c)
    {
        flush (errors[c]);
        flush (integrators[c]);
        flush (lastOutputs[c]);

        // The leak runs once per block and only while the last output is near 0. At 0.98 an error
        // takes about 34 blocks to halve, at 0.9 about 7.
        if (std::abs (lastOutputs[c]) < 0.01f)
        {
            errors[c] *= mode == 0 ? 0.98f : 0.9f;
            integrators[c] *= 0.9f;
        }
    }

    // Mode 2 has no loop, so a later switch to mode 0 or 1 starts from zero states.
    if (mode == 2)
    {
        errors = {};
        integrators = {};
        lastOutputs = {};
    }
}

void NqBitCrusher::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    if (passWhenBypassed (context))
        return;

    const auto& block = context.getOutputBlock();
    if (context.usesSeparateInputAndOutputBlocks())
        block.copyFrom (context.getInputBlock());

    const auto n = std::min (block.getNumSamples(), ditherLength);
    if (n == 0)
        return;

    if (mode != 1)
        for (size_t i = 0; i < n; ++i)
            dither[i] = (random.nextFloat() - 0.5f) * 2.0f * ditherScale;

    // setBits does not limit its knob, so the value is held here to the range the tables were
    // built over.
    const auto bits = juce::jlimit (0.0f, 1.0f, bitsRamp.getNextValue());
    const auto part = block.getSubBlock (0, n);

    switch (mode)
    {
    case 0:
        quantise<0> (part, halfLevels (bits));
        break;
    case 1:
        quantise<1> (part, halfLevels (bits));
        break;
    default:
        quantise<2> (part, stepSize (bits));
        break;
    }

    keepStatesSmall();
}
