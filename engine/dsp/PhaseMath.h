// Small inline helpers shared by the phase generators.
#pragma once

#include <algorithm>
#include <cmath>

namespace PhaseMath
{
    // An increment of 0..1 cycles per sample; NaN and negative read 0 and
    // anything above one cycle per sample reads 1, so the once-per-sample
    // wrap keeps every phase within 0..1 whatever the rate.
    inline float limitIncrement (float inc) noexcept
    {
        return inc > 0.0f ? std::min (inc, 1.0f) : 0.0f;
    }

    // The fractional part of a phase that may have run past 1 (NaN reads 0).
    inline float wrapUnit (float p) noexcept
    {
        const auto f = p - std::floor (p);
        return f >= 0.0f && f < 1.0f ? f : 0.0f;
    }

    inline int usableSamples (size_t blockSamples, int numSamples) noexcept
    {
        return std::max (0, std::min (numSamples, static_cast<int> (blockSamples)));
    }
} // namespace PhaseMath
