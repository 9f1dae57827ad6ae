/*
 * Turns a knob position and an update rate into a one-pole smoothing coefficient.
 */
#include "engine/filters/HalfLifeRate.h"

#include <algorithm>

float halfLifeRateFromKnob (float x, float rate) noexcept
{
    const double knob = x >= 0.0000001f ? std::min (static_cast<double> (x), 0.999999) : 0.0000001;

    // (x^12 - 1) / (x - 1) summed directly, which stays exact near x = 1.
    double sum = 0.0, power = 1.0;
    for (int i = 0; i < 12; ++i)
    {
        sum += power;
        power *= knob;
    }

    const double seconds = 2.0e-6 + 7.8e-5 * sum;
    // A rate of 0 gives 0 steps; the floor of 0.1 then yields 6.9, held to 1.
    const double steps = rate > 0.0f ? seconds * static_cast<double> (rate) : 0.0;
    return static_cast<float> (std::min (1.0, 0.693147 / std::max (0.1, steps)));
}
