/*
 * Defines eight LFO waveforms as functions of phase and samples each once into the lookup table
 * with the same index.
 */
#include "gui/widgets/LfoDisplayCurveSet.h"

#include <cmath>

std::function<float (float)> LfoDisplayShapes::makeLfoDisplayShape (int waveform) const
{
    constexpr auto twoPi = juce::MathConstants<float>::twoPi;

    switch (waveform)
    {
    case 0: // bell: zero at both ends, one in the middle
        // At x = 0 the terms give 0.46 - 0.5 + 0.04 = 0 and at 0.5 they give 1; the limits catch
        // rounding beyond that.
        return [] (float x)
        { return juce::jlimit (0.0f, 1.0f, 0.46f - 0.5f * std::cos (twoPi * x) + 0.04f * std::cos (2.0f * twoPi * x)); };
    case 1: // triangle
        return [] (float x) { return 2.0f * x <= 1.0f ? 2.0f * x : 2.0f - 2.0f * x; };
    case 2: // ramp
        return [] (float x) { return x; };
    case 3: // S-curve: two power halves meeting at (0.5, 0.5)
        return [] (float x)
        {
            // k is about 3.48, which makes k * 0.5^2.8 equal to 0.5, so the halves meet without a
            // step.
            const auto k = std::pow (0.5, -1.8);
            const auto xd = (double) x;
            return (float) (xd < 0.5 ? k * std::pow (xd, 2.8) : 1.0 - k * std::pow (1.0 - xd, 2.8));
        };
    case 4: // bent ramp: up to 0.65, down to 0.35, up to 1
        return [] (float x)
        {
            // The outer pieces have the slope 0.65 / 0.35, about 1.85714, so they meet the middle
            // piece at heights 0.65 and 0.35.
            if (x < 0.35f)
                return 1.85714f * x;
            if (x < 0.65f)
                return 1.0f - x;
            return 1.85714f * x - 0.85714f;
        };
    case 5: // square
        return [] (float x) { return x <= 0.5f ? 0.0f : 1.0f; };
    case 6: // three steps
        return [] (float x)
        {
            if (x <= 0.333333f)
                return 0.0f;
            return x <= 0.666666f ? 0.5f : 1.0f;
        };
    case 7: // four steps
        return [] (float x)
        {
            if (x <= 0.25f)
                return 0.0f;
            if (x <= 0.5f)
                return 0.333333f;
            return x <= 0.75f ? 0.666666f : 1.0f;
        };
    default:
        return [] (float) { return 0.0f; };
    }
}

LfoDisplayCurveSet::LfoDisplayCurveSet()
{
    // Points lie 1/127 apart, so a jump such as the square's at 0.5 becomes a steep slope between
    // points 63 and 64.
    for (int i = 0; i < LfoDisplayShapes::numShapes; ++i)
        tables[(size_t) i].initialise (shapeFactory->makeLfoDisplayShape (i), 0.0f, 1.0f, (size_t) numPoints);
}
