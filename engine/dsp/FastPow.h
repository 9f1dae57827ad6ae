// Branch-free base-2 logarithm and exponential for per-sample gain curves.
#pragma once

#include <cstdint>
#include <cstring>

// Both are inline so the compiler can keep them in a vectorised loop; the
// gain computers of the dynamics units call them once per sample instead of
// std::pow. Relative error of fastExp2 and absolute error of fastLog2 stay
// below 1e-4 over the ranges the callers use (checked by the tests).
namespace fastpow
{
    // log2(x) for x > 0 (normal floats); a polynomial on the mantissa.
    inline float log2 (float x) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        const auto exponent = static_cast<float> (static_cast<int> ((bits >> 23) & 0xffu) - 127);
        bits = (bits & 0x007fffffu) | 0x3f800000u; // mantissa in [1, 2)
        float m;
        std::memcpy (&m, &bits, sizeof (m));

        // log2(m) on [1, 2) through t = (m - 1) / (m + 1), log2(m) = 2/ln2 (t + t^3/3 + t^5/5 + t^7/7)
        const auto t = (m - 1.0f) / (m + 1.0f);
        const auto t2 = t * t;
        const auto series = t * (2.8853900817779268f
                                 + t2 * (0.9617966939259756f + t2 * (0.5770780163555854f + t2 * 0.4121985831111324f)));
        return exponent + series;
    }

    // 2^x, limited to about 2^-126 .. 2^127.
    inline float exp2 (float x) noexcept
    {
        x = x < -126.0f ? -126.0f : (x > 127.0f ? 127.0f : x);
        // Nearest whole number (x + 127.5 is positive here), so f stays in [-0.5, 0.5].
        const auto whole = static_cast<float> (static_cast<int> (x + 127.5f) - 127);
        const auto f = x - whole;

        // 2^f on [-0.5, 0.5]: Taylor series of e^(f ln2) to degree 5.
        const auto p = 1.0f
                       + f * (0.6931472f
                              + f * (0.2402265f + f * (0.05550411f + f * (0.009618129f + f * 0.001333356f))));

        const auto exponentBits = static_cast<std::uint32_t> (static_cast<int> (whole) + 127) << 23;
        float scale;
        std::memcpy (&scale, &exponentBits, sizeof (scale));
        return p * scale;
    }

    // base^exponent for base > 0.
    inline float pow (float base, float exponent) noexcept { return exp2 (exponent * log2 (base)); }
} // namespace fastpow
