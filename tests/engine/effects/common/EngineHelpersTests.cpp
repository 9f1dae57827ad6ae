/*
 * Checks three small helpers against tables of worked values: a fast exponential curve, the
 * conversion of a ramp time into a count of samples, and a text search over an iterator range. The
 * tests share no state, so they can run in any order.
 */
#include "engine/effects/common/EngineMath.h"
#include "engine/effects/common/StringArraySearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (EngineMath, ExpCurve20FollowsTheNormalisedCurveThroughThePadeExponential)
{
    struct Case
    {
        float x;
        float expected;
        float tolerance;
    };

    // The Pade form lands a little below the exact curve at the top end.
    const Case cases[] = { { 0.0f, 0.0f, 0.0f }, { 0.5f, 0.18274f, 1.0e-5f }, { 1.0f, 0.99896f, 1.0e-5f } };

    for (const auto& c : cases)
        EXPECT_NEAR (expCurve20 (c.x), c.expected, c.tolerance) << c.x;

    // Everywhere in between it rises and stays within a hair of the exact curve.
    for (int i = 1; i <= 100; ++i)
    {
        const auto x = (float) i / 100.0f;
        ASSERT_GT (expCurve20 (x), expCurve20 (x - 0.01f)) << x;
        // At x = 1 the result 0.99896 is about 0.00104 below the exact 1, so the bound of 0.0011
        // leaves little room for a coarser approximation.
        ASSERT_NEAR (expCurve20 (x), (std::pow (20.0f, x) - 1.0f) / 19.0f, 1.1e-3f) << x;
    }
}

TEST (EngineMath, RampStepCountIsTheWholeNumberOfSamplesInTheRamp)
{
    struct Case
    {
        double seconds;
        double sampleRate;
        int expected;
    };

    const auto inf = std::numeric_limits<double>::infinity();
    // Fractions are dropped, not rounded: 0.008 s at 44100 Hz is 352.8 samples and gives 352.
    // Infinity and not-a-number must be caught before the conversion to int, which C++ leaves
    // undefined for them.
    const Case cases[] = {
        { 0.008, 48000.0, 384 }, { 0.008, 44100.0, 352 },    { 0.05, 44100.0, 2205 }, { 0.01, 44100.0, 441 },
        { 0.001, 48000.0, 48 },  { 0.0, 48000.0, 0 },        { -1.0, 48000.0, 0 },    { 0.01, 0.0, 0 },
        { inf, 48000.0, 0 },     { 0.01, std::nan (""), 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (rampStepCount (c.seconds, c.sampleRate), c.expected) << c.seconds << " s at " << c.sampleRate;
}

TEST (StringArraySearch, FindsTheFirstEqualTextOrReturnsTheEnd)
{
    const juce::String texts[] = { "FX:10", "81", "431", "81", "" };
    const auto* first = std::begin (texts);
    const auto* last = std::end (texts);

    struct Case
    {
        const char* text;
        std::ptrdiff_t expectedIndex; // 5 = not found
    };

    // "81" stands at 1 and at 3, so the answer 1 shows that the first match wins. "43" is only the
    // start of "431" and "fx:10" differs in case, so both must miss.
    const Case cases[] = { { "FX:10", 0 }, { "81", 1 }, { "431", 2 }, { "", 4 }, { "43", 5 }, { "fx:10", 5 } };

    for (const auto& c : cases)
        EXPECT_EQ (findStringInArray (first, last, juce::String (c.text)) - first, c.expectedIndex) << c.text;

    EXPECT_EQ (findStringInArray (first, first, texts[0]), first) << "an empty range gives its end";
    EXPECT_EQ (findStringInArray (first + 2, last, texts[1]), first + 3) << "searches only the range";
}
