// A cheap tanh for saturators inside per-sample feedback loops.
#pragma once

#include <algorithm>

// The [7/6] Pade approximant of tanh, its input held to +-4.97 where it
// reaches 1 (to 1e-6): within 1e-4 of std::tanh everywhere, odd, monotonic
// (to float rounding), never beyond +-1, and exact 0 for 0, so a silent loop
// stays silent. Written with min and max only, so it compiles without
// branches.
inline float fastTanh (float x) noexcept
{
    constexpr float limit = 4.97f;
    const float u = std::min (std::max (x, -limit), limit);
    const float u2 = u * u;
    const float p = u * (135135.0f + u2 * (17325.0f + u2 * (378.0f + u2)));
    const float q = 135135.0f + u2 * (62370.0f + u2 * (3150.0f + u2 * 28.0f));
    return std::min (std::max (p / q, -1.0f), 1.0f);
}
