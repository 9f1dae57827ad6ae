// Two-channel state-variable band-pass of the 3BP model.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

// A topology-preserving state-variable filter that gives only its band-pass
// output; its peak gain equals Q. Both channels share one set of
// coefficients, computed once per control sub-block by the owner.
class ResoBandPassFilter
{
public:
    static constexpr int maxChannels = 2;

    // Every cutoff is held this fraction of the rate below it, so tan() stays
    // far from its pole at low host rates.
    static constexpr float nyquistFraction = 0.49f;

    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;

    // Cutoff (Hz) and Q; call updateCoefficients afterwards.
    void setCutoffAndResonance (float cutoffHz, float q) noexcept
    {
        cutoff = cutoffHz;
        Q = q;
    }

    void updateCoefficients() noexcept;

    float processSample (int channel, float x) noexcept
    {
        const auto c = static_cast<size_t> (channel);
        const auto hp = h * (x - (g + R2) * s1[c] - s2[c]);
        const auto bp = g * hp + s1[c];
        s1[c] = g * hp + bp;
        const auto lp = g * bp + s2[c];
        s2[c] = g * bp + lp;
        return bp;
    }

    // In place on channels 0 and 1 (both in one loop); states within 1e-8 of
    // 0 are set to 0 afterwards, so a silent tail ends in exact zeros.
    void process (float* left, float* right, size_t numSamples) noexcept;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    void snapToZero() noexcept;
    void reset() noexcept { resetTo (0.0f); }
    void resetTo (float value) noexcept;

    float getCutoff() const noexcept { return cutoff; }
    float getQ() const noexcept { return Q; }
    float getG() const noexcept { return g; }

private:
    float g = 0.0f, h = 1.0f, R2 = 1.41421356f;
    std::array<float, maxChannels> s1{}, s2{};
    float sampleRate = 44100.0f;
    float inverseSampleRate = 1.0f / 44100.0f;
    float cutoff = 1000.0f;
    float Q = 0.70710678f;
};
