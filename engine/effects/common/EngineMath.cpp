#include "engine/effects/common/EngineMath.h"

#include <cmath>

float padeExp (float y) noexcept
{
    return (1680.0f + y * (840.0f + y * (180.0f + y * (20.0f + y)))) /
           (1680.0f + y * (-840.0f + y * (180.0f + y * (-20.0f + y))));
}

float expCurve20 (float x) noexcept
{
    static constexpr float ln20 = 2.9957322735539909f;
    return (padeExp (x * ln20) - 1.0f) / 19.0f;
}

int rampStepCount (double seconds, double sampleRate) noexcept
{
    const auto steps = seconds * sampleRate;

    if (! (steps > 0.0) || ! std::isfinite (steps))
        return 0;

    // A relative tolerance far below one sample, so only rounding noise moves
    // the result up to the whole number it stands for.
    return static_cast<int> (std::floor (steps * (1.0 + 1.0e-12)));
}
