/*
 * Maps note lengths and knob positions to delay times in seconds, with no state kept between
 * calls.
 */
#include "engine/effects/delays/DelayTiming.h"

#include "engine/effects/common/EngineMath.h"

#include <cmath>

float noteLengthToSeconds (int division, int kind, float inverseTempo) noexcept
{
    // Seconds per note at 1 BPM: 1/128 of a whole note (four beats) is 1.875 s.
    static constexpr float lengths[] = { 1.875f, 3.75f, 7.5f, 15.0f, 30.0f, 60.0f, 120.0f, 240.0f, 480.0f, 960.0f };

    if (division < 0 || division > 9)
        return 0.0f;

    // Division 5, kind 2 at 120 BPM gives 60 x 1.5 / 120 = 0.75 s.
    const auto factor = kind == 1 ? 0.666667f : (kind == 2 ? 1.5f : 1.0f);
    return lengths[division] * factor * inverseTempo;
}

float logInterpolate (float position, float low, float high) noexcept
{
    const auto lowLog = std::log (low);
    return padeExp (lowLog + position * (std::log (high) - lowLog));
}
