/*
 * Turns stored knob and choice values into bounded ones. A knob that is not a number reads as the
 * end that filters least: 20 Hz for the high-pass, 20000 Hz for the low-pass.
 */
#include "engine/effects/common/ModFxKnobs.h"

#include <algorithm>
#include <cmath>

float ModFxKnobs::highPassHz (float knob) noexcept
{
    return 20.0f * std::pow (50.0f, std::clamp (knob == knob ? knob : 0.0f, 0.0f, 1.0f));
}

float ModFxKnobs::lowPassHz (float knob) noexcept
{
    return 800.0f * std::pow (25.0f, std::clamp (knob == knob ? knob : 1.0f, 0.0f, 1.0f));
}

int ModFxKnobs::choice (int stored, int count) noexcept
{
    return std::clamp (stored, 0, std::max (count - 1, 0));
}

int ModFxKnobs::truncatedChoice (float stored, int count) noexcept
{
    // Written as a negation so that NaN also gives 0 and never reaches the integer cast.
    if (! (stored >= 1.0f))
        return 0;

    return static_cast<int> (std::min (stored, static_cast<float> (std::max (count - 1, 0))));
}
