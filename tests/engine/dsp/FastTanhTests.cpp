/*
 * Measures fastTanh against the double-precision std::tanh over a dense grid, then pins the
 * properties callers can build on: exact limits, odd symmetry, a magnitude of at most one, and NaN
 * passing through.
 */
#include "engine/dsp/FastTanh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (FastTanh, StaysWithinFourTenthsOfAMillionthOfTanhOverPlusMinusTwenty)
{
    double worst = 0.0;
    float worstAt = 0.0f;

    for (int i = -4000000; i <= 4000000; ++i)
    {
        // Four million steps of 5e-6 on either side of zero reach 20.
        const auto x = static_cast<float> (i) * 5.0e-6f;
        const auto error = std::abs (static_cast<double> (NqMath::fastTanh (x)) - std::tanh (static_cast<double> (x)));

        if (error > worst)
        {
            worst = error;
            worstAt = x;
        }
    }

    EXPECT_LE (worst, 4.0e-7) << "at " << worstAt;
}

TEST (FastTanh, IsExactInItsLimitsBoundedOddAndPassesNotANumber)
{
    const auto inf = std::numeric_limits<float>::infinity();

    // At 9.2 the true value is about 2e-8 below one, less than half a float step, so 1.0f is
    // already the nearest float.
    for (const auto x : { 9.2f, 9.5f, 10.0f, 20.0f, 1.0e6f, 3.0e38f, inf })
    {
        EXPECT_EQ (NqMath::fastTanh (x), 1.0f) << x;
        EXPECT_EQ (NqMath::fastTanh (-x), -1.0f) << x;
    }

    EXPECT_EQ (NqMath::fastTanh (0.0f), 0.0f);

    for (int i = 1; i <= 200000; ++i)
    {
        const auto x = static_cast<float> (i) * 1.0e-4f;
        const auto y = NqMath::fastTanh (x);
        ASSERT_LE (std::abs (y), 1.0f) << x;
        ASSERT_EQ (NqMath::fastTanh (-x), -y) << x;
    }

    EXPECT_TRUE (std::isnan (NqMath::fastTanh (std::numeric_limits<float>::quiet_NaN())));
}
