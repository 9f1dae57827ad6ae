/*
 * Builds two sets of lookup tables by sampling analytic curves once, in the constructors, so that
 * later reads cost an interpolation instead of a power or an exponential. In each set, a static
 * generator holds the formulas by index, the constructor runs it through build for every float
 * table, and get hands out the result. The second set also fills one double-precision table from
 * its own formula. An index outside the range gives table 0 from get but 0.0 from generator.
 */
#include "engine/CurveTables.h"

#include <cmath>

namespace
{
    // e^(ln(base) x), in single precision like the rest of the table maths.
    float expCurve (float base, float x) noexcept
    {
        return std::exp (std::log (base) * x);
    }

    float pow2Curve (float exponent) noexcept
    {
        return std::pow (2.0f, exponent);
    }

    constexpr float shapeSteepness = 5.3f;

    // Scaled to run from 0 to 1, with most of the rise near the end: x = 0.5 gives about 0.137.
    // risingFastFirst is its point mirror, 1 - risingSlowFirst (1 - x), and gives about 0.863
    // there.
    float risingSlowFirst (float x) noexcept
    {
        return (pow2Curve (shapeSteepness * x) - 1.0f) / (pow2Curve (shapeSteepness) - 1.0f);
    }

    float risingFastFirst (float x) noexcept
    {
        return (pow2Curve (-shapeSteepness * x) - 1.0f) / (pow2Curve (-shapeSteepness) - 1.0f);
    }

    template <typename Table>
    void build (Table& table, std::function<float (float)> f, float minInput = 0.0f, float maxInput = 1.0f)
    {
        table.initialise (f, minInput, maxInput, CurveTableSet::numPoints);
    }
} // namespace

//==============================================================================
float CurveTableSet::generator (int index, float x) noexcept
{
    switch (index)
    {
    // Cases 0 to 2 share one exponential and differ in their top value: 20, 10 and 64, each
    // starting at 0.01. In case 0, x = 0.5 gives about 1.1.
    case 0:
        return (expCurve (300.0f, x) - 1.0f) / 299.0f * 19.99f + 0.01f;
    case 1:
        return (expCurve (300.0f, x) - 1.0f) / 299.0f * 9.99f + 0.01f;
    case 2:
        return (expCurve (300.0f, x) - 1.0f) / 299.0f * 63.99f + 0.01f;
    case 3:
        return (expCurve (600.0f, x) - 1.0f) / 599.0f * 0.4999f + 0.0001f;
    case 4:
        return (expCurve (600.0f, x) - 1.0f) / 599.0f * 0.995f + 0.005f;
    case 5:
        return 1.0f - x;
    case 6:
        return 1.0f - risingFastFirst (x);
    case 7:
        return 1.0f - risingSlowFirst (x);
    case 8:
        return x;
    case 9:
        return risingSlowFirst (x);
    case 10:
        return risingFastFirst (x);
    case 11:
        return 0.5f * (1.0f + (x >= 0.0f ? 1.0f : -1.0f) * x * x);
    case 12:
        return std::sqrt (x);
    case 13:
    {
        // A V-shaped factor, lowest (0.67) in the middle and 1.3333 at both ends.
        float g = 1.0f;
        if (x < 0.5f)
            g = 1.0f - std::pow (2.0f * x, 3.0f);
        else if (x > 0.5f)
            g = std::pow (2.0f * x - 1.0f, 3.0f);
        return 0.67f + 0.6633333f * g;
    }
    case 14:
        return std::pow (x, 1.8f);
    case 15:
        return 3.0f * x * x - 2.0f * x * x * x;
    case 16:
        return (expCurve (300.0f, x) - 1.0f) / 299.0f;
    // The approximation is only accurate for arguments from about -6 to 4; here it reaches at most
    // ln 20, about 3.0.
    case 17:
        return (juce::dsp::FastMathApproximations::exp (x * std::log (20.0f)) - 1.0f) / 19.0f;
    case 18:
        return (expCurve (6.0f, x) - 1.0f) / 5.0f * 0.375f + 0.005f;
    default:
        return 0.0f;
    }
}

CurveTableSet::CurveTableSet()
{
    for (int k = 0; k < numTables; ++k)
    {
        // Table 11 is a signed square mapped to 0..1, with 0.5 at x = 0, so it needs the negative
        // half too.
        const auto minInput = (k == 11) ? -1.0f : 0.0f;
        build (
            tables[static_cast<size_t> (k)], [k] (float x) { return generator (k, x); }, minInput);
    }
}

const CurveTableSet::Table& CurveTableSet::get (int index) const noexcept
{
    return tables[static_cast<size_t> ((index >= 0 && index < numTables) ? index : 0)];
}

//==============================================================================
namespace
{
    // Must match case 0 of the float generator below, which repeats the formula.
    double stretchedSmoothstep (double x) noexcept
    {
        return 3.0 * std::pow (x, 2.3) - 2.0 * std::pow (x, 3.3);
    }
} // namespace

float SharedFxCurveTables::generator (int index, float x) noexcept
{
    switch (index)
    {
    // Smoothstep times x^0.3, which lowers the middle: x = 0.5 gives about 0.406.
    case 0:
        return 3.0f * std::pow (x, 2.3f) - 2.0f * std::pow (x, 3.3f);
    case 1:
        return x * x * x;
    case 2:
        return x * x * x * x;
    // Cases 3 and 4 are smoothsteps of a warped input, x^0.8 and x^1.6, giving about 0.61 and 0.25
    // at x = 0.5.
    case 3:
        return 3.0f * std::pow (x, 1.6f) - 2.0f * std::pow (x, 2.4f);
    case 4:
        return 3.0f * std::pow (x, 3.2f) - 2.0f * std::pow (x, 4.8f);
    case 5:
        return (expCurve (256.0f, x) - 1.0f) / 255.0f;
    default:
        return 0.0f;
    }
}

SharedFxCurveTables::SharedFxCurveTables()
{
    for (int k = 0; k < numFloatTables; ++k)
        build (tables[static_cast<size_t> (k)], [k] (float x) { return generator (k, x); });

    doubleTable.initialise ([] (double x) { return stretchedSmoothstep (x); }, 0.0, 1.0, numPoints);
}

const SharedFxCurveTables::Table& SharedFxCurveTables::get (int index) const noexcept
{
    return tables[static_cast<size_t> ((index >= 0 && index < numFloatTables) ? index : 0)];
}
