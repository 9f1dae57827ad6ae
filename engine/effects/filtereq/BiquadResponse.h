// Knob mappings and coefficient designs of the biquad effect, shared by its engine and display.
#pragma once

#include <array>

namespace BiquadResponse
{
    // LP, BP, HP, NOTCH, LO (shelf), BELL, HI (shelf).
    constexpr int numTypes = 7;

    // 20 Hz .. 20 kHz over the knob, exponential.
    float cutoffHz (float position) noexcept;
    // 20 Hz .. 22 kHz: the display's wider top.
    float displayCutoffHz (float position) noexcept;
    // (128^q - 1) / 127 x 9.9 + 0.1: 0.1 .. 10, 0.904 at the middle.
    float qFromPosition (float position) noexcept;
    // -12 .. +12 dB as a factor; exactly 1 at the middle.
    float gainFactor (float position) noexcept;

    // Raw b0, b1, b2, a0, a1, a2 of a response type, or false for a type
    // outside 0..6. The frequency is limited below Nyquist.
    bool design (int type, double sampleRate, float hz, float q, float gain, std::array<float, 6>& raw) noexcept;
} // namespace BiquadResponse
