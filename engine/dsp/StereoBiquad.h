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

    // The same as processSample over n samples of one channel, or of two in
    // step (right may be null), with the coefficients and states held in
    // locals: a loop over samples the compiler cannot prove apart from the
    // states would store and reload them every sample.
    void process (float* left, float* right, std::size_t n) noexcept
    {
        const auto c0 = b0, c1 = b1, c2 = b2, d1 = a1, d2 = a2;
        const auto step = [=] (float x, float& s0, float& s1) noexcept
        {
            const auto y = c0 * x + s0;
            s0 = c1 * x - d1 * y + s1;
            s1 = c2 * x - d2 * y;
            return y;
        };

        auto l0 = state[0][0], l1 = state[0][1];
        if (right == nullptr)
        {
            for (std::size_t i = 0; i < n; ++i)
                left[i] = step (left[i], l0, l1);
        }
        else
        {
            auto r0 = state[1][0], r1 = state[1][1];
            for (std::size_t i = 0; i < n; ++i)
            {
                left[i] = step (left[i], l0, l1);
                right[i] = step (right[i], r0, r1);
            }
            state[1] = { r0, r1 };
        }
        state[0] = { l0, l1 };
    }

    // Magnitude of the response at a frequency, for tests and displays.
    float magnitudeAt (double hz, double sampleRate) const noexcept;

private:
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    std::array<std::array<float, 2>, maxChannels> state{};
};
