#include "engine/dsp/StereoBiquad.h"

#include <cmath>
#include <complex>

void StereoBiquad::setCoefficients (const std::array<float, 6>& raw) noexcept
{
    const auto a0 = raw[3];
    if (! (std::abs (a0) > 0.0f))
        return;

    const auto inverse = 1.0f / a0;
    b0 = raw[0] * inverse;
    b1 = raw[1] * inverse;
    b2 = raw[2] * inverse;
    a1 = raw[4] * inverse;
    a2 = raw[5] * inverse;
}

void StereoBiquad::flushSmallStates() noexcept
{
    // Both states of a channel at once: clearing one alone kicks the other,
    // and with short blocks those kicks hold a low, sharp filter at a
    // residue instead of letting it reach 0.
    for (auto& channel : state)
        if (std::abs (channel[0]) <= 1.0e-8f && std::abs (channel[1]) <= 1.0e-8f)
            channel = {};
}

float StereoBiquad::magnitudeAt (double hz, double sampleRate) const noexcept
{
    const auto w = 2.0 * 3.14159265358979323846 * hz / sampleRate;
    const auto z1 = std::polar (1.0, -w);
    const auto z2 = z1 * z1;
    const auto numerator = (double) b0 + (double) b1 * z1 + (double) b2 * z2;
    const auto denominator = 1.0 + (double) a1 * z1 + (double) a2 * z2;
    return (float) std::abs (numerator / denominator);
}
