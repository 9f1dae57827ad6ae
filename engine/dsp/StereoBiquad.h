// Biquad (transposed direct form II) for up to two channels, inlined per sample.
#pragma once

#include <array>
#include <cstddef>

// Takes the six raw coefficients of juce::dsp::IIR::ArrayCoefficients
// (b0, b1, b2, a0, a1, a2) and normalises them by a0, so coefficients can be
// recomputed on the audio thread without the allocation that
// juce::dsp::IIR::Coefficients makes. Starts as a unity pass-through.
class StereoBiquad
{
public:
    static constexpr int maxChannels = 2;

    void setCoefficients (const std::array<float, 6>& raw) noexcept;

    void reset() noexcept { state = {}; }

    // A channel whose two states are both within 1e-8 of 0 is cleared, so a
    // tail ends in exact silence.
    void flushSmallStates() noexcept;

    float processSample (int channel, float x) noexcept
    {
        auto& s = state[(std::size_t) channel];
        const auto y = b0 * x + s[0];
        s[0] = b1 * x - a1 * y + s[1];
        s[1] = b2 * x - a2 * y;
        return y;
    }

    // Magnitude of the response at a frequency, for tests and displays.
    float magnitudeAt (double hz, double sampleRate) const noexcept;

private:
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    std::array<std::array<float, 2>, maxChannels> state{};
};
