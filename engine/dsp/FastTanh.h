// Inline tanh for per-sample saturation in feedback loops.
#pragma once

#include <algorithm>

// The [7/6] Pade approximation of tanh with the input clamped to +-4.97,
// where it reaches 1: within 2e-4 of std::tanh everywhere, odd, monotonic and
// never above 1 in magnitude, so a loop it saturates stays bounded. Branch
// free, so loops that call it can vectorise.
inline float fastTanh (float x) noexcept
{
    const auto u = std::clamp (x, -4.97f, 4.97f);
    const auto u2 = u * u;
    const auto numerator = u * (135135.0f + u2 * (17325.0f + u2 * (378.0f + u2)));
    const auto denominator = 135135.0f + u2 * (62370.0f + u2 * (3150.0f + u2 * 28.0f));
    return std::clamp (numerator / denominator, -1.0f, 1.0f);
}
