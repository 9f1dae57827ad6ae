// Branch-free scalar helpers of the drive and lo-fi units' per-sample loops.
#pragma once

#include <algorithm>
#include <cmath>

namespace DriveMath
{
    constexpr float pi = 3.14159265358979f;
    constexpr float halfPi = 1.57079632679490f;

    inline float clamp (float x, float low, float high) noexcept { return std::min (std::max (x, low), high); }

    // sin(r) for |r| <= pi/2: the odd Taylor series to r^11, whose truncation
    // error there is below 6e-8; with float rounding the result lies within
    // 3e-7 of the exact sine.
    inline float sineHalfPi (float r) noexcept
    {
        const auto r2 = r * r;
        return r *
               (1.0f +
                r2 * (-1.666666667e-1f +
                      r2 * (8.333333333e-3f + r2 * (-1.984126984e-4f + r2 * (2.755731922e-6f + r2 * -2.505210839e-8f)))));
    }

    // sin(t) for |t| <= 3 pi/2, folded onto the half-period around 0:
    // sin(t) = sign(t) sin(min(|t|, pi - |t|)).
    inline float sineFolded (float t) noexcept
    {
        const auto a = std::abs (t);
        return std::copysign (1.0f, t) * sineHalfPi (std::min (a, pi - a));
    }

    // sin(t) for any finite t: |t| is limited to 1e5 (the reduction then
    // still keeps the result a sine value in -1..1), the nearest multiple of
    // 2 pi is removed in two parts to keep the remainder exact, and the rest
    // is folded. Rounding to the nearest integer uses the 1.5 * 2^23 trick,
    // valid for the |t / 2 pi| < 2^22 that the limit ensures.
    inline float sine (float t) noexcept
    {
        constexpr float limit = 1.0e5f;
        constexpr float inverseTwoPi = 0.159154943091895f;
        constexpr float twoPiHigh = 6.28125f;
        constexpr float twoPiLow = 1.9353071795864769e-3f;
        constexpr float roundingBias = 12582912.0f;

        t = clamp (t, -limit, limit);
        const auto k = (t * inverseTwoPi + roundingBias) - roundingBias;
        const auto reduced = (t - k * twoPiHigh) - k * twoPiLow;
        return sineFolded (reduced);
    }
} // namespace DriveMath
