#include "engine/dsp/FastTanh.h"
#include "engine/dsp/StereoPair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    bool sameBits (float a, float b)
    {
        return std::memcmp (&a, &b, sizeof (float)) == 0 || (std::isnan (a) && std::isnan (b));
    }
} // namespace

// Code written once for float and for StereoPair must give the same numbers;
// min and max are where a pair of lanes could pick differently (equal values
// of opposite zero sign, not-a-number on either side).
TEST (StereoPair, MinAndMaxPickAsStdMinAndMax)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = { 0.0f, -0.0f, 1.0f, -1.0f, 3.0f, -3.0f, inf, -inf, nan, 1.0e-40f };

    for (const auto a : values)
        for (const auto b : values)
        {
            const StereoPair pa (a, b), pb (b, a);
            const auto lo = min (pa, pb), hi = max (pa, pb);
            EXPECT_TRUE (sameBits (lo.left(), std::min (a, b))) << a << " " << b;
            EXPECT_TRUE (sameBits (lo.right(), std::min (b, a))) << a << " " << b;
            EXPECT_TRUE (sameBits (hi.left(), std::max (a, b))) << a << " " << b;
            EXPECT_TRUE (sameBits (hi.right(), std::max (b, a))) << a << " " << b;
        }
}

TEST (StereoPair, FastTanhOnPairsIsTheScalarOneInEachLane)
{
    // Across the fit, its clamps and beyond, with the two lanes apart.
    for (float x = -12.0f; x <= 12.0f; x += 0.000731f)
    {
        const auto pair = NqMath::fastTanhOf (StereoPair (x, -0.5f * x));
        ASSERT_TRUE (sameBits (pair.left(), NqMath::fastTanh (x))) << x;
        ASSERT_TRUE (sameBits (pair.right(), NqMath::fastTanh (-0.5f * x))) << x;
    }
}
