/*
 * Shapes a signal into a vowel by setting each piece of input aside, clearing the output and
 * summing three resonant bands into it. A vowel, or a blend of two neighbouring morph vowels,
 * becomes a frequency and gain target per band, while the two knobs give the bands a common Q
 * target and glide coefficient. The setters only store these; the bands move towards them inside
 * processAdding, unless snapToTargets makes them land at once. prepare has to run first because it
 * sizes the copy buffer, and process leaves the block alone until then.
 */
#include "engine/filters/NqVowelFilter2.h"

#include "engine/effects/common/EngineMath.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Per vowel: F1 F2 F3 for sizes 0, 1, 2, then the three formant levels
    // (-1/-5/-28 dB for A and so on).
    constexpr float formantData[VowelFormantTable::numVowels][12] = {
        { 730, 1090, 2440, 850, 1220, 2810, 1030, 1370, 3170, 0.891251f, 0.562341f, 0.039811f },
        { 530, 1840, 2480, 610, 2330, 2990, 690, 2610, 3570, 0.841395f, 0.149624f, 0.066834f },
        { 390, 1990, 2550, 430, 2480, 3070, 530, 2730, 3600, 0.841395f, 0.084140f, 0.053088f },
        { 570, 840, 2410, 590, 920, 2710, 680, 1060, 3180, 1.0f, 0.446684f, 0.019953f },
        { 440, 1020, 2240, 470, 1160, 2680, 560, 1410, 3310, 0.891251f, 0.251189f, 0.019953f },
    };

    constexpr float bandSumScale = 0.4f;
    constexpr float preparedQ = 0.08f; // until the owner sets the resonance
} // namespace

VowelFormantTable::Formants VowelFormantTable::select (int vowel, int size) noexcept
{
    const auto& row = formantData[limitVowel (vowel)];
    // Each size owns three neighbouring columns: size 2 starts at column 6, so F2 of vowel 0 is
    // row[7], 1370 Hz. The gains in columns 9 to 11 are shared by all sizes.
    const auto column = limitSize (size) * numFormants;
    Formants f{};

    for (size_t k = 0; k < numFormants; ++k)
    {
        f.frequencies[k] = row[static_cast<size_t> (column) + k];
        f.gains[k] = row[9 + k];
    }

    return f;
}

//==============================================================================
float FormantBandFilter::tangent (float x) noexcept
{
    const auto x2 = x * x;
    const auto numerator = x * (135135.0f + x2 * (-17325.0f + x2 * (378.0f - x2)));
    // The denominator reaches zero close to pi/2, where tan has its pole, so x must stay below
    // that. updateCoefficients passes at most 0.45 pi, about 1.414.
    const auto denominator = 135135.0f + x2 * (-62370.0f + x2 * (3150.0f - 28.0f * x2));
    return numerator / denominator;
}

void FormantBandFilter::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    sampleRate = std::max (static_cast<float> (spec.sampleRate), 1000.0f);
    inverseSampleRate = 1.0f / sampleRate;
    gainRamp.reset (rampStepCount (0.05, sampleRate));
    // updateCoefficients takes one step of this ramp per sub-block, so its length counts
    // sub-blocks, while the gain ramp above counts samples.
    qRamp.reset (rampStepCount (0.0009, sampleRate));
    reset();
}

void FormantBandFilter::reset() noexcept
{
    gainRamp.setCurrentAndTargetValue (gainRamp.getTargetValue());
    qRamp.setCurrentAndTargetValue (qRamp.getTargetValue());
    resetTo (0.0f);
}

void FormantBandFilter::snapToTargets() noexcept
{
    glidedFrequency = targetFrequency;
    gainRamp.setCurrentAndTargetValue (gainRamp.getTargetValue());
    qRamp.setCurrentAndTargetValue (qRamp.getTargetValue());
}

void FormantBandFilter::resetTo (float value) noexcept
{
    s1.fill (value);
    s2.fill (value);
}

void FormantBandFilter::snapToZero() noexcept
{
    for (auto* states : { &s1, &s2 })
        for (auto& s : *states)
            if (! (std::abs (s) > 1.0e-8f))
                s = 0.0f; // also clears a state that is not a number
}

void FormantBandFilter::setFrequencyAndGain (float frequencyHz, float gain) noexcept
{
    // glidedFrequency is left alone, so a new vowel starts its glide from wherever the band is
    // now, even in the middle of an earlier glide.
    targetFrequency = frequencyHz;
    gainRamp.setTargetValue (gain);
}

void FormantBandFilter::updateCoefficients() noexcept
{
    // Each call closes a fixed fraction of the remaining distance. With a coefficient of 0.0168, a
    // band at 500 Hz heading for 1000 Hz first moves 8.4 Hz, then about 8.3 Hz.
    glidedFrequency += (targetFrequency - glidedFrequency) * glideCoefficient;

    const auto limit = maxFrequencyFraction * sampleRate;
    // Only the frequency used for the coefficients is limited; the glide itself still runs to the
    // full target. The lower bound matters for a new band, whose glide starts at 0 Hz.
    const auto frequency = juce::jlimit (1.0f, limit, glidedFrequency);
    g = tangent (juce::MathConstants<float>::pi * frequency * inverseSampleRate);
    r2 = 1.0f / std::max (qRamp.getNextValue(), 0.01f);
    h = static_cast<float> (1.0 / (1.0 + static_cast<double> (r2) * g + static_cast<double> (g) * g));
}

template <size_t numChannels>
void FormantBandFilter::runSubBlock (const float* const* input, float* const* output, int start, int end,
                                     float scale) noexcept
{
    // Local copies of the states, so both channels run in one loop in registers.
    std::array<float, numChannels> a1, a2;
    for (size_t c = 0; c < numChannels; ++c)
    {
        a1[c] = s1[c];
        a2[c] = s2[c];
    }

    const auto gc = g, hc = h, k = g + r2;
    // Read once per sub-block. A ramp that ends partway keeps returning its target, so the
    // remaining samples still get the right gain.
    const bool ramping = gainRamp.isSmoothing();
    const auto steadyGain = gainRamp.getTargetValue() * scale;

    for (int i = start; i < end; ++i)
    {
        const auto gain = ramping ? gainRamp.getNextValue() * scale : steadyGain;

        for (size_t c = 0; c < numChannels; ++c)
        {
            // hc is 1 / (1 + g r2 + g g), which solves the feedback loop in closed form: the
            // high-pass depends on this sample's own band-pass and low-pass, without a one-sample
            // delay.
            const auto hp = hc * (input[c][i] - k * a1[c] - a2[c]);
            const auto bp = gc * hp + a1[c];
            a1[c] = gc * hp + bp;
            // Same as forming the low-pass gc * bp + a2 and then storing gc * bp + low-pass; the
            // low-pass itself is not needed.
            a2[c] += 2.0f * gc * bp;
            output[c][i] += gain * bp;
        }
    }

    for (size_t c = 0; c < numChannels; ++c)
    {
        s1[c] = a1[c];
        s2[c] = a2[c];
    }
}

void FormantBandFilter::processAdding (const float* const* input, float* const* output, int numChannels, int numSamples,
                                       float scale) noexcept
{
    const auto channels = std::min (numChannels, maxChannels);

    for (int start = 0; start < numSamples; start += subBlockSize)
    {
        // Sub-blocks restart with every call: 40 samples are worked as 32 and 8, with two
        // coefficient updates.
        const auto end = std::min (numSamples, start + subBlockSize);
        updateCoefficients();

        // The channel count is a template argument, so the inner loop has a fixed length. With no
        // channels the gain ramp still skips ahead, so the level keeps time.
        if (channels == 2)
            runSubBlock<2> (input, output, start, end, scale);
        else if (channels == 1)
            runSubBlock<1> (input, output, start, end, scale);
        else if (gainRamp.isSmoothing())
            gainRamp.skip (end - start);
    }

    snapToZero();
}

//==============================================================================
NqVowelFilter2::NqVowelFilter2()
{
    selected.frequencies.fill (0.0f);
    selected.gains.fill (0.0f);
}

void NqVowelFilter2::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = std::max (static_cast<float> (spec.sampleRate), 8000.0f);
    inputCopy.setSize (FormantBandFilter::maxChannels,
                       static_cast<int> (std::max<juce::uint32> (spec.maximumBlockSize, 1)));
    inputCopy.clear();

    for (auto& band : bands)
    {
        band.prepare (spec);
        band.setQTarget (preparedQ);
    }

    // The glide coefficient depends on the rate: the last knob applies again.
    const auto bandwidth = lastBandwidthKnob;
    // -1 means no knob value yet. Here it also gets the old value past the equality test in
    // setBandwidthRate, so the coefficient is worked out for the new rate.
    lastBandwidthKnob = -1.0f;
    if (bandwidth >= 0.0f)
        setBandwidthRate (bandwidth);
    // The loop above replaced the Q targets, so the remembered knob no longer describes them.
    // Forgetting it lets the next setResonance through even if the knob has not moved.
    lastResonanceKnob = -1.0f;
}

void NqVowelFilter2::reset() noexcept
{
    for (auto& band : bands)
        band.reset();
}

void NqVowelFilter2::snapToTargets() noexcept
{
    for (auto& band : bands)
        band.snapToTargets();
}

void NqVowelFilter2::setVowel (int vowel, int size, bool morph, const std::array<int, 3>& vowels, float amount) noexcept
{
    morphOn = morph;
    voiceSize = VowelFormantTable::limitSize (size);
    morphVowels = vowels;
    // Written so that an amount that is not a number becomes 0.
    morphAmount = amount > 0.0f ? std::min (amount, 1.0f) : 0.0f;

    if (morphOn)
    {
        applyMorph();
        return;
    }

    // Updated only without morph: while morphing, getSelected keeps returning the last vowel
    // chosen directly.
    selected = VowelFormantTable::select (vowel, voiceSize);
    for (size_t k = 0; k < bands.size(); ++k)
        bands[k].setFrequencyAndGain (selected.frequencies[k], selected.gains[k]);
}

void NqVowelFilter2::applyMorph() noexcept
{
    const auto t = morphAmount;
    int from = 0, to = 1;
    float u = 0.0f;

    // An amount of 0.25 gives u = 0.5 between the first two vowels: for vowels 0 and 1 at size 0,
    // F1 is (730 + 530) / 2 = 630 Hz. At exactly 0.5 the second branch starts with u = 0, the pure
    // second vowel, so the halves join without a jump.
    if (t < 0.5f)
    {
        u = 2.0f * t;
    }
    else
    {
        from = 1;
        to = 2;
        u = 2.0f * t - 1.0f;
    }

    const auto a = VowelFormantTable::select (morphVowels[static_cast<size_t> (from)], voiceSize);
    const auto b = VowelFormantTable::select (morphVowels[static_cast<size_t> (to)], voiceSize);

    for (size_t k = 0; k < bands.size(); ++k)
        bands[k].setFrequencyAndGain ((1.0f - u) * a.frequencies[k] + u * b.frequencies[k],
                                      (1.0f - u) * a.gains[k] + u * b.gains[k]);
}

void NqVowelFilter2::setResonance (float x) noexcept
{
    if (x == lastResonanceKnob)
        return;

    lastResonanceKnob = x;
    // The exponent bends the curve slightly upwards: a knob at 0.5 gives a Q of about 6.9 rather
    // than 6.5.
    const auto q = 11.0f * std::pow (juce::jlimit (0.0f, 1.0f, x), 0.9f) + 1.0f;
    for (auto& band : bands)
        band.setQTarget (q);
}

float NqVowelFilter2::glideHalfLife (float x) noexcept
{
    // Both curves meet at 0.03 s in the middle (0.0291 + 0.0009 from below). This half has no
    // upper limit of its own, so setBandwidthRate limits x to 1 first.
    if (x > 0.5f)
        return 0.57f * std::pow (2.0f * (x - 0.5f), 1.9f) + 0.03f;
    if (x < 0.5f)
        return 0.0291f * std::pow (2.0f * std::max (x, 0.0f), 1.3f) + 0.0009f;
    return 0.03f;
}

void NqVowelFilter2::setBandwidthRate (float x) noexcept
{
    if (x == lastBandwidthKnob)
        return;

    lastBandwidthKnob = x;
    const auto steps =
        glideHalfLife (std::min (x, 1.0f)) * sampleRate / static_cast<float> (FormantBandFilter::subBlockSize);
    // ln 2 over the half-life counted in sub-blocks. At 44100 Hz a knob at 0.5 gives 0.03 * 44100
    // / 32 = 41.3 steps and a coefficient of about 0.0168. Holding steps at 1 or more keeps the
    // coefficient below 0.7, so the glide cannot overshoot its target.
    const auto coefficient = 0.693147f / std::max (1.0f, steps);
    for (auto& band : bands)
        band.setGlideCoefficient (coefficient);
}

void NqVowelFilter2::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto channels = static_cast<int> (std::min<size_t> (block.getNumChannels(), FormantBandFilter::maxChannels));
    const auto total = static_cast<int> (block.getNumSamples());
    const auto chunk = inputCopy.getNumSamples();

    // The chunk test is needed for the loop below: before prepare the copy has no samples, and a
    // step of 0 would never end.
    if (channels == 0 || total == 0 || chunk == 0)
        return;

    // A block longer than prepared is worked in prepared-size pieces.
    for (int start = 0; start < total; start += chunk)
    {
        const auto n = std::min (chunk, total - start);
        float* out[FormantBandFilter::maxChannels] = {};
        const float* in[FormantBandFilter::maxChannels] = {};

        for (int ch = 0; ch < channels; ++ch)
        {
            out[ch] = block.getChannelPointer (static_cast<size_t> (ch)) + start;
            // Copy before clearing: the bands add into the output, and the second and third must
            // still read the unfiltered input.
            inputCopy.copyFrom (ch, 0, out[ch], n);
            in[ch] = inputCopy.getReadPointer (ch);
            juce::FloatVectorOperations::clear (out[ch], n);
        }

        for (auto& band : bands)
            band.processAdding (in, out, channels, n, bandSumScale);
    }
}
