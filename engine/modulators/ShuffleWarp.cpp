/*
 * Turns a shuffle amount into a skew factor and applies the matching warp curve to a block of
 * cycle phases.
 */
#include "engine/modulators/ShuffleWarp.h"

#include <cmath>

ShuffleWarp::ShuffleWarp()
{
    curve.skew = 1.0f;
    curve.builtSkew = 1.0f;
    buildStepBreakpoints (curve);
}

void ShuffleWarp::setAmount (float shuffle) noexcept
{
    const auto bend = curveTables->get (shuffleCurveTable) (std::isfinite (shuffle) ? shuffle : 0.0f);
    // The middle is set to exactly 1, free of rounding; a bend of 0.75 gives 1.245.
    const auto factor = bend == 0.5f ? 1.0f : lowestFactor + (highestFactor - lowestFactor) * bend;

    if (factor == curve.builtSkew)
        return;

    curve.skew = factor;
    curve.builtSkew = factor;
    buildStepBreakpoints (curve);
}

void ShuffleWarp::apply (juce::dsp::AudioBlock<float>& phases, int numSamples) const noexcept
{
    applyCurveToBlock (curve, phases, numSamples);
}
