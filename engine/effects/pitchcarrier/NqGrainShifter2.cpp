#include "engine/effects/pitchcarrier/NqGrainShifter2.h"

#include <cmath>

namespace
{
    constexpr float grainOffsets[2] = { 0.0f, 0.5f };
    constexpr float windowClosed = 0.05f; // below this a grain may take a new length
    constexpr double lengthRampSeconds = 0.001;
    constexpr double pitchRampSeconds = 0.0001;
    constexpr float semitoneExponent = 0.083333f;
} // namespace

NqGrainShifter2::NqGrainShifter2()
{
    window.initialise ([] (float x) { return windowShape (x); }, 0.0f, 1.0f, 256);
    clearGrains();
}

NqGrainShifter2::~NqGrainShifter2() = default;

float NqGrainShifter2::windowShape (float x) noexcept
{
    return std::pow (std::abs (std::sin (juce::MathConstants<float>::pi * x)), 0.6f);
}

float NqGrainShifter2::lengthFor (float position) const noexcept
{
    return juce::jlimit (0.0f, 1.0f, position) * grainRangeSeconds + shortestGrainSeconds;
}

void NqGrainShifter2::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    sampleRate = static_cast<float> (spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0);

    // A quarter second holds the longest grain (150 ms) with room for the
    // interpolator's second tap; everything is sized here, reset only clears.
    bufferLength = std::max (static_cast<int> (bufferSeconds * sampleRate), 2);
    buffer.setSize (maxChannels, bufferLength + 1);
    phaseBlock.setSize (1, static_cast<int> (std::max<juce::uint32> (spec.maximumBlockSize, 1)));
    phasor.prepare (spec);

    lengthRamp.reset (static_cast<double> (sampleRate), lengthRampSeconds);
    pitchRamp.reset (static_cast<double> (sampleRate), pitchRampSeconds);
    reset();
}

void NqGrainShifter2::clearGrains() noexcept
{
    for (size_t g = 0; g < grains.size(); ++g)
    {
        auto& grain = grains[g];
        grain.offset = grainOffsets[g];
        grain.length = currentLength;
        grain.armed = false;
        for (auto& read : grain.reads)
            read = ChannelRead{};
    }
}

void NqGrainShifter2::reset() noexcept
{
    buffer.clear();
    phaseBlock.clear();
    writePositions.fill (0);
    lengthRamp.setCurrentAndTargetValue (lengthRamp.getTargetValue());
    pitchRamp.setCurrentAndTargetValue (pitchRamp.getTargetValue());
    currentLength = lengthFor (lengthRamp.getCurrentValue());
    clearGrains();
    blockLength = 0;

    // The phasor starts at the rate of the landed settings. Otherwise the
    // first block after a reset would glide its rate in from the one before
    // (set at another sample rate, or midway along the length ramp), and a
    // restarted unit would sound different from a new one.
    phasor.setFrequency (pitchRamp.getCurrentValue() / std::max (currentLength, shortestGrainSeconds));
    phasor.reset();

    // The random grain lengths start over with the rest, so a reset unit
    // plays the same as a new one (a render from the song start repeats).
    random.setSeed (1);
}

void NqGrainShifter2::setPitch (float semitones) noexcept
{
    if (std::isfinite (semitones))
        pitchRamp.setTargetValue (std::exp2 (semitones * semitoneExponent) - 1.0f);
}

void NqGrainShifter2::setGrainLength (float position) noexcept
{
    if (std::isfinite (position))
        lengthRamp.setTargetValue (juce::jlimit (0.0f, 1.0f, position));
}

void NqGrainShifter2::setPitchRandom (float position) noexcept
{
    const auto x = std::isfinite (position) ? juce::jlimit (0.0f, 1.0f, position) : 0.0f;
    pitchRandomness = x * x * 0.1f;
}

void NqGrainShifter2::beginBlock (int numSamples) noexcept
{
    currentLength = lengthFor (lengthRamp.getNextValue());
    const auto ratioMinusOne = pitchRamp.getNextValue();

    // Negative for a downward shift: the phase, and with it the delay, runs backwards.
    phasor.setFrequency (ratioMinusOne / std::max (currentLength, shortestGrainSeconds));

    blockLength = juce::jlimit (0, phaseBlock.getNumSamples(), numSamples);
    if (blockLength > 0)
    {
        juce::dsp::AudioBlock<float> phases (phaseBlock);
        auto part = phases.getSubBlock (0, static_cast<size_t> (blockLength));
        phasor.process (juce::dsp::ProcessContextReplacing<float> (part));
    }

    for (auto& grain : grains)
        grain.armed = true;
}

float NqGrainShifter2::grainRead (Grain& grain, float phase, int channel, int writePosition) noexcept
{
    auto& read = grain.reads[static_cast<size_t> (channel)];
    const auto d = (1.0f - phase) * grain.length;

    if (d != read.lastDelaySeconds)
    {
        const auto h = std::max (d * sampleRate, 0.0f);
        auto whole = static_cast<float> (static_cast<int> (h));
        auto fraction = h - whole;

        // A whole-sample delay is read as one sample less plus a full
        // fraction: the same delay, but the all-pass coefficient is 0
        // instead of 1, whose pole on the unit circle would keep any
        // rounding error ringing at Nyquist for ever.
        if (fraction <= 0.0f && whole > 1.0f)
        {
            whole -= 1.0f;
            fraction = 1.0f;
        }

        read.delay = std::max (static_cast<int> (whole), 1);
        read.fraction = std::min (fraction, 1.0f);
        read.lastDelaySeconds = d;
    }

    const auto* ring = buffer.getReadPointer (channel);
    auto i0 = writePosition - read.delay;
    if (i0 < 0)
        i0 += bufferLength;
    const auto i1 = i0 > 0 ? i0 - 1 : bufferLength - 1;

    const auto a = 1.0f - read.fraction;
    const auto y = a * ring[i0] + ring[i1] - a * read.allpass;
    read.allpass = y;
    return y;
}

float NqGrainShifter2::processSample (float x, int sampleIndex, int channel) noexcept
{
    if (bufferLength == 0)
        return x;

    const auto c = static_cast<size_t> (juce::jlimit (0, maxChannels - 1, channel));
    const auto w = writePositions[c];
    buffer.getWritePointer (static_cast<int> (c))[w] = x;

    const auto j = juce::jlimit (0, std::max (blockLength - 1, 0), sampleIndex);
    const auto phase = phaseBlock.getSample (0, j);

    float out = 0.0f;
    for (auto& grain : grains)
    {
        // The phase lies in 0..1 and the offset is 0 or 0.5.
        auto phi = phase + grain.offset;
        if (phi >= 1.0f)
            phi -= 1.0f;
        const auto weight = window.processSampleUnchecked (phi);

        if (weight < windowClosed && grain.armed)
        {
            // The window is nearly shut: the jump to a new length goes unheard.
            auto u = random.nextFloat();
            if (u >= 1.0f)
                u = 0.9999999f;
            grain.length = lengthFor (u * pitchRandomness + lengthRamp.getNextValue());
            currentLength = grain.length;
            grain.armed = false;
        }

        out += grainRead (grain, phi, static_cast<int> (c), w) * weight;
    }

    writePositions[c] = w + 1 < bufferLength ? w + 1 : 0;
    return out;
}

void NqGrainShifter2::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    if (context.isBypassed)
    {
        if (context.usesSeparateInputAndOutputBlocks())
            block.copyFrom (context.getInputBlock());
        return;
    }

    const auto channels = static_cast<int> (std::min<size_t> (block.getNumChannels(), maxChannels));
    const auto n = static_cast<int> (block.getNumSamples());
    if (channels == 0)
        return;

    const auto& input = context.getInputBlock();
    float* out[maxChannels] = { block.getChannelPointer (0), block.getChannelPointer ((size_t) channels - 1) };
    const float* in[maxChannels] = { input.getChannelPointer (0), input.getChannelPointer ((size_t) channels - 1) };

    for (int j = 0; j < n; ++j)
        for (int c = 0; c < channels; ++c)
            out[c][j] = processSample (in[c][j], j, c);

    endBlock();
}

void NqGrainShifter2::endBlock() noexcept
{
    // Interpolator states that fell to nothing are cleared, so a silent tail ends in exact zeros.
    for (auto& grain : grains)
        for (auto& read : grain.reads)
            if (std::abs (read.allpass) <= 1.0e-8f)
                read.allpass = 0.0f;
}
