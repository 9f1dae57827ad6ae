/*
 * Builds a stepped curve as a lookup table and sends blocks of phase values through it. The
 * constructor fills a straight line, buildStepBreakpoints replaces it from the curve's fields, and
 * applyCurveToBlock only reads the result. The build does not touch scale, so a change of
 * numPoints also needs scale set to numPoints - 1 if a phase of 0..1 is to span the table.
 */
#include "engine/effects/common/StepWarpCurve.h"

#include <algorithm>
#include <cmath>

StepWarpCurve::StepWarpCurve()
{
    // Until the first build the curve is the straight line of skew 1.
    table.resize (numPoints + 1);

    for (int i = 0; i < numPoints; ++i)
        table.set (i, (float) i / (float) (numPoints - 1));

    table.set (numPoints, table[numPoints - 1]);
    work.resize (numPoints);
}

void buildStepBreakpoints (StepWarpCurve& curve)
{
    // At least two points keep the division by n - 1 from dividing by zero, and at least two steps
    // give one stair.
    const auto n = std::max (curve.numPoints, 2);
    const auto steps = std::max (curve.stepCount, 2);
    const auto stairs = (float) (steps / 2);
    const auto low = curve.lowLevel;
    const auto mid = curve.midLevel;
    const auto high = curve.highLevel;
    const auto k = curve.skew;

    curve.work.resize (n);

    for (int i = 0; i < n; ++i)
    {
        // With the default fields, i = 96 gives x = 1.503, so the second stair: u = 1.006, base =
        // 2, g = 1.006, and the entry is 3.006 / 16 = 0.188, equal to 96 / 511 as a straight line
        // needs. The last point has f = 0 and base = 16, which gives 1.
        const auto x = (float) i / (float) (n - 1) * stairs;
        const auto f = std::fmod (x, 1.0f);
        const auto u = 2.0f * f;
        const auto base = 2.0f * (x - f);

        // Two straight pieces per stair: (low..k) rises to mid, (k..high) to high.
        const auto g = u < k ? low + (mid - low) * (u - low) / (k - low) : mid + (high - mid) * (u - k) / (high - k);

        curve.work.set (i, (g + base) / (float) steps);
    }

    // Element by element, so that a rebuild of the same size allocates nothing.
    curve.table.resize (n + 1);

    for (int i = 0; i < n; ++i)
        curve.table.set (i, curve.work[i]);

    // At the upper limit the interpolation reads this guard entry with weight 0, so it must exist
    // but does not affect the output.
    curve.table.set (n, curve.work[0]);
}

void applyCurveToBlock (const StepWarpCurve& curve, juce::dsp::AudioBlock<float>& block, int numSamples) noexcept
{
    const auto lastEntry = curve.table.size() - 1;

    if (lastEntry < 1 || block.getNumChannels() == 0)
        return;

    const auto n = std::min ((size_t) std::max (numSamples, 0), block.getNumSamples());
    const auto* table = curve.table.begin();
    const auto limit = (float) (lastEntry - 1);
    auto* samples = block.getChannelPointer (0);

    for (size_t j = 0; j < n; ++j)
    {
        const auto v = samples[j];
        // The input is bounded before scaling; a NaN fails both comparisons and becomes 0. With
        // scale 511 a phase of 0.5 gives p = 255.5, halfway between entries 255 and 256.
        auto p = v >= (float) lastEntry ? (float) lastEntry : (v > 0.0f ? v : 0.0f);
        p = std::min (p * curve.scale, limit);
        p = p > 0.0f ? p : 0.0f;

        const auto i = (int) p;

        samples[j] = curve.interpolate ? table[i] + (table[i + 1] - table[i]) * (p - (float) i) : table[i];
    }
}
