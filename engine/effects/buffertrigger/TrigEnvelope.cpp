/*
 * Produces an envelope sample by sample, with its own update rule for each stage. The setters only
 * store values; recalculate turns them into coefficients, so it has to follow them before trigger.
 * render then moves the level through the stages and uses up holdCount, which must be set anew for
 * each note that is to hold.
 */
#include "engine/effects/buffertrigger/TrigEnvelope.h"

#include <algorithm>
#include <cmath>

void TrigEnvelope::setTimes (float a, float d, float s, float r) noexcept
{
    attackTime = a;
    decayTime = d;
    sustainLevel = s;
    releaseTime = r;
}

// Over the segment the distance to the aim shrinks to r / (1 + r) of itself. With r = 1 and 4
// samples the result is about 0.841: an attack from 0 aimed at 2 narrows its distance from 2 to 1
// and so ends at level 1. A zero or NaN time gives 0, which the callers read as no segment.
float TrigEnvelope::coefficient (float seconds) const noexcept
{
    const auto samples = (double) seconds * sampleRate;
    if (! (samples > 0.0))
        return 0.0f;
    return (float) std::exp (-std::log ((1.0 + (double) shape) / (double) shape) / samples);
}

void TrigEnvelope::recalculate() noexcept
{
    attackCoefficient = coefficient (attackTime);
    attackBase = (1.0f - attackCoefficient) * (1.0f + shape);
    decayCoefficient = coefficient (decayTime);
    decayBase = (1.0f - decayCoefficient) * (0.0f - shape);
    releaseStep = releaseTime > 0.0f ? sustainLevel / (releaseTime * (float) sampleRate) : -1.0f;

    if ((stage == attackStage && attackCoefficient <= 0.0f) || (stage == holdStage && holdCount <= 0)
        || (stage == decayStage && (decayCoefficient <= 0.0f || sustainLevel >= level))
        || (stage == releaseStage && releaseStep <= 0.0f))
        advanceStage();
}

// With an attack, level is not reset, so a retrigger climbs from where the envelope stands and
// reaches 1 sooner than the attack time.
void TrigEnvelope::trigger() noexcept
{
    if (attackCoefficient > 0.0f)
    {
        stage = attackStage;
        return;
    }

    level = 1.0f;
    stage = holdCount > 0 ? holdStage : (decayCoefficient > 0.0f ? decayStage : releaseStage);
}

void TrigEnvelope::release() noexcept
{
    if (stage == idle)
        return;

    if (releaseTime > 0.0f)
    {
        stage = releaseStage;
        // Measured from the current level, so the fade lasts releaseTime from whatever height: 0.5
        // over 240 samples falls by about 0.0021 each.
        releaseStep = level / (releaseTime * (float) sampleRate);
    }
    else
    {
        level = 0.0f;
        stage = idle;
    }
}

void TrigEnvelope::advanceStage() noexcept
{
    switch (stage)
    {
    case attackStage:
        stage = holdCount >= 1 ? holdStage : (decayCoefficient > 0.0f ? decayStage : releaseStage);
        break;
    case holdStage:
        stage = decayStage;
        break;
    case decayStage:
    case sustainStage:
        stage = releaseStage;
        break;
    case releaseStage:
        stage = idle;
        level = 0.0f;
        break;
    default:
        break;
    }
}

void TrigEnvelope::render (float* dest, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        switch (stage)
        {
        case attackStage:
            level = attackCoefficient * level + attackBase;
            if (level >= 1.0f)
            {
                level = 1.0f;
                advanceStage();
            }
            break;
        case decayStage:
            level = decayCoefficient * level + decayBase;
            // Rounding may leave the curve just above 0 at its end, so a small margin counts as
            // arrived.
            if (level - 0.00011f <= 0.0f)
            {
                level = sustainLevel;
                advanceStage();
            }
            break;
        case holdStage:
            // A count of 3 gives 3 held samples, as the one that ends the hold is still written at
            // the held level.
            if (--holdCount < 1)
                advanceStage();
            break;
        case sustainStage:
            level = sustainLevel;
            break;
        case releaseStage:
            level -= releaseStep;
            if (level <= 0.0f)
                advanceStage();
            break;
        default:
            level = 0.0f;
            break;
        }

        dest[i] = std::max (level, 0.0f);
    }
}
