/*
 * Runs a one- or two-channel state-variable filter whose band-pass state is saturated. The cutoff,
 * the offset and q are stored first, updateOffsetCutoff then derives channel 1's cutoff, and
 * updateCoefficients turns both cutoffs into g, h and k; that order matters, because the
 * coefficients read the derived cutoff. process carries the coefficients and integrator states
 * through the shared step and writes the states back for the next block. setMorph touches just the
 * three tap gains, so morphing needs no new coefficients.
 */
#include "engine/filters/TptSvfKernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void TptSvfKernel::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    sampleRate = static_cast<float> (spec.sampleRate);
    // The floor of 1000 Hz keeps the reciprocal finite if a rate of 0 comes in.
    const auto coefficientRate = std::max (sampleRate, 1000.0f);
    invSampleRate = 1.0f / coefficientRate;
    // The smallest of three bounds wins. At 44100 Hz they are 22050, 22000 and about 22006, so
    // 22000 holds; at 32000 Hz they are 16000, 22000 and 15968, so 15968 holds.
    maxCutoff = std::min ({ 0.5f * sampleRate, 22000.0f, nyquistFraction * coefficientRate });
    // The cached inputs do not include the sample rate. Without this, an unchanged cutoff and q
    // would make updateCoefficients return early and keep g for the old rate.
    coefficientsValid = false;
    reset();
    updateCoefficients();
}

void TptSvfKernel::reset() noexcept
{
    s1.fill (0.0f);
    s2.fill (0.0f);
}

void TptSvfKernel::setParameters (float cutoffHz, float newQ, float offsetOctaves) noexcept
{
    cutoff = cutoffHz;
    q = newQ;
    offset = offsetOctaves;
    updateOffsetCutoff();
    updateCoefficients();
}

void TptSvfKernel::updateOffsetCutoff() noexcept
{
    // A zero offset copies the cutoff unlimited, and coefficientFor bounds it later. Otherwise
    // each octave doubles it: 1000 Hz with an offset of 1 gives 2000 Hz, and with -6 gives 15.6,
    // raised to 20. The inner max keeps the upper limit from falling below the lower one.
    if (offset == 0.0f)
        offsetCutoff = cutoff;
    else
        offsetCutoff = juce::jlimit (20.0f, std::max (20.0f, maxCutoff), cutoff * std::exp2 (offset));
}

float TptSvfKernel::coefficientFor (float hz) const noexcept
{
    // A cutoff at or past the rate's Nyquist (or not a number) would put tan()
    // on or beyond its pole and the filter would run away.
    const auto limited = hz > 0.0f ? std::min (hz, maxCutoff) : 1.0f;
    // The tangent prewarps the cutoff so that the analogue and digital responses meet at that
    // frequency. 1000 Hz at 44100 Hz gives about 0.0714; at the 0.499 limit the result is about
    // 318, large but finite.
    return std::tan (juce::MathConstants<float>::pi * limited * invSampleRate);
}

void TptSvfKernel::updateCoefficients() noexcept
{
    // Owners update once per control sub-block; a cutoff that has arrived
    // costs no tan() calls.
    const bool split = offset != 0.0f;
    // The offset cutoff counts only while the channels are split, since channel 1 otherwise copies
    // channel 0. A NaN cutoff or q compares unequal to itself, so it is recomputed on every call.
    if (coefficientsValid && cutoff == coefficientsCutoff && q == coefficientsQ && split == coefficientsSplit
        && (! split || offsetCutoff == coefficientsOffsetCutoff))
        return;

    coefficientsValid = true;
    coefficientsSplit = split;
    coefficientsCutoff = cutoff;
    coefficientsOffsetCutoff = offsetCutoff;
    coefficientsQ = q;

    // Damping is the inverse of q, so q 0.5 gives 2. A q of zero, below zero or NaN falls back to
    // the square root of 2, the Butterworth value, which also avoids dividing by zero.
    const auto damping = q > 0.0f ? 1.0f / q : juce::MathConstants<float>::sqrt2;
    k.fill (damping);

    g[0] = coefficientFor (cutoff);
    // This is the closed-form solution of the delay-free feedback loop, leaving out the
    // saturation; step multiplies by it to get the high-pass directly. With g 1 and damping 1.414
    // it is 1 / 3.414, about 0.293.
    h[0] = 1.0f / (1.0f + g[0] * damping + g[0] * g[0]);

    if (offset != 0.0f)
    {
        g[1] = coefficientFor (offsetCutoff);
        h[1] = 1.0f / (1.0f + g[1] * damping + g[1] * g[1]);
    }
    else
    {
        // Copying saves the second tan() and gives both channels identical coefficients.
        g[1] = g[0];
        h[1] = h[0];
    }
}

void TptSvfKernel::setMorph (float m) noexcept
{
    // NaN is the one value that differs from itself, so a NaN morph lands on the low-pass instead
    // of reaching the gains.
    if (m <= 0.0f || ! (m == m))
    {
        lowpassGain = 1.0f;
        bandpassGain = 0.0f;
        highpassGain = 0.0f;
    }
    else if (m < 0.5f)
    {
        // The lower half fades low-pass into band-pass: a morph of 0.25 gives 0.5 of each.
        lowpassGain = juce::jlimit (0.0f, 1.0f, 1.0f - 2.0f * m);
        bandpassGain = juce::jlimit (0.0f, 1.0f, 2.0f * m);
        highpassGain = 0.0f;
    }
    else if (m == 0.5f)
    {
        lowpassGain = 0.0f;
        bandpassGain = 1.0f;
        highpassGain = 0.0f;
    }
    else if (m < 1.0f)
    {
        // Rescales the upper half to 0..1, so a morph of 0.75 gives 0.5 band-pass and 0.5
        // high-pass.
        const auto a = 2.0f * (m - 0.5f);
        lowpassGain = 0.0f;
        bandpassGain = juce::jlimit (0.0f, 1.0f, 1.0f - a);
        highpassGain = juce::jlimit (0.0f, 1.0f, a);
    }
    else
    {
        lowpassGain = 0.0f;
        bandpassGain = 0.0f;
        highpassGain = 1.0f;
    }
}

void TptSvfKernel::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& input = context.getInputBlock();
    const auto& output = context.getOutputBlock();

    if (context.isBypassed)
    {
        // The states do not advance while bypassed, so the filter later resumes from where it
        // stopped.
        if (input.getChannelPointer (0) != output.getChannelPointer (0))
            output.copyFrom (input);
        return;
    }

    const auto numChannels = std::min (output.getNumChannels(), static_cast<size_t> (maxChannels));
    const auto numSamples = output.getNumSamples();
    const float* in[maxChannels] = {};
    float* out[maxChannels] = {};

    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        in[ch] = input.getChannelPointer (ch);
        out[ch] = output.getChannelPointer (ch);
    }

    // The channel count is a template argument, which gives the inner loop a fixed length.
    if (numChannels == 2)
        processChannels<2> (in, out, numSamples);
    else if (numChannels == 1)
        processChannels<1> (in, out, numSamples);

    flushSmallStates();
}

template <size_t numChannels>
void TptSvfKernel::processChannels (const float* const* in, float* const* out, size_t numSamples) noexcept
{
    // The same step as processSample, with the coefficients and states in
    // locals so the channels' independent chains overlap in one loop.
    float cg[numChannels], ck[numChannels], ch[numChannels], z1[numChannels], z2[numChannels];

    for (size_t c = 0; c < numChannels; ++c)
    {
        cg[c] = g[c];
        ck[c] = k[c];
        ch[c] = h[c];
        z1[c] = s1[c];
        z2[c] = s2[c];
    }

    // Gains are read once, so a morph change takes effect from the next block.
    const float lpGain = lowpassGain, bpGain = bandpassGain, hpGain = highpassGain;

    for (size_t i = 0; i < numSamples; ++i)
    {
        for (size_t c = 0; c < numChannels; ++c)
            out[c][i] = step (in[c][i], cg[c], ck[c], ch[c], z1[c], z2[c], lpGain, bpGain, hpGain);
    }

    // Without this write-back the next block would start again from the old states.
    for (size_t c = 0; c < numChannels; ++c)
    {
        s1[c] = z1[c];
        s2[c] = z2[c];
    }
}

bool TptSvfKernel::holdsTheSameBitsAs (const TptSvfKernel& other) const noexcept
{
    // Comparing bytes differs from ==: a NaN matches a NaN with the same bits, while +0 and -0
    // count as different.
    const auto same = [] (const auto& a, const auto& b) { return std::memcmp (&a, &b, sizeof (a)) == 0; };

    return same (g, other.g) && same (h, other.h) && same (k, other.k) && same (s1, other.s1) && same (s2, other.s2) &&
           same (sampleRate, other.sampleRate) && same (invSampleRate, other.invSampleRate) &&
           same (maxCutoff, other.maxCutoff) && same (cutoff, other.cutoff) &&
           same (offsetCutoff, other.offsetCutoff) && same (q, other.q) && same (offset, other.offset) &&
           same (lowpassGain, other.lowpassGain) && same (bandpassGain, other.bandpassGain) &&
           same (highpassGain, other.highpassGain) && coefficientsValid == other.coefficientsValid &&
           coefficientsSplit == other.coefficientsSplit && same (coefficientsCutoff, other.coefficientsCutoff) &&
           same (coefficientsOffsetCutoff, other.coefficientsOffsetCutoff) && same (coefficientsQ, other.coefficientsQ);
}
