#include "shared/TempoSyncRate.h"

#include <cmath>

namespace
{
    bool isDivision (int division) noexcept
    {
        return division >= 0 && division < TempoSyncRate::numDivisions;
    }

    // Bars per note of a division: 2^(7 - d).
    float barsOfDivision (int division) noexcept
    {
        return std::ldexp (1.0f, 7 - division);
    }
} // namespace

float TempoSyncRate::kindFactor (int kind) noexcept
{
    switch (kind)
    {
    case 1:
        return tripletFactor;
    case 2:
        return dottedFactor;
    default:
        return 1.0f;
    }
}

float getSyncedRateHz (int division, int kind, float bpm) noexcept
{
    if (! isDivision (division))
        return 1.0f;

    // Written so that a tempo that is not a number also falls back to 10 bpm.
    const auto tempo = bpm > TempoSyncRate::minimumTempo ? bpm : TempoSyncRate::minimumTempo;
    const auto barSeconds = 240.0f / tempo;

    return 1.0f / (barSeconds * barsOfDivision (division) * TempoSyncRate::kindFactor (kind));
}

float getSyncedStepRate (int division, int kind, float bpm) noexcept
{
    if (! isDivision (division))
        return 0.0625f;

    const auto barSeconds = 240.0f / bpm;
    return 1.0f / (barSeconds * barsOfDivision (division) * TempoSyncRate::kindFactor (kind)) * 0.0625f;
}
