#include "engine/dsp/StereoOnePole.h"

#include <algorithm>
#include <cmath>

void StereoOnePole::setCutoff (float hz, double sampleRate) noexcept
{
    const auto rate = std::max (sampleRate, 1.0);
    const auto limited = std::clamp ((double) hz, 1.0, 0.49 * rate);
    const auto g = std::tan (3.14159265358979323846 * limited / rate);
    cutoff = hz;
    coefficient = (float) (g / (1.0 + g));
}

void StereoOnePole::flushSmallStates() noexcept
{
    for (auto& s : state)
        if (std::abs (s) <= 1.0e-8f)
            s = 0.0f;
}
