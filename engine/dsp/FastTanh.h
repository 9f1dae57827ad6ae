// A clamped rational tanh for per-sample saturation in hot loops.
#pragma once

#include <algorithm>

namespace NqMath
{
    // The fraction of fastTanhOf on its clamped input u and u's square u2,
    // clamped to -1..1: for callers that have the square by another road.
    template <typename T> inline T fastTanhFraction (T u, T u2) noexcept
    {
        using std::max;
        using std::min;
        const T u4 = u2 * u2;
        const T u8 = u4 * u4;

        const T p = ((4.89352455891786e-03f + 6.37261928875436e-04f * u2) +
                     u4 * (1.48572235717979e-05f + 5.12229709037114e-08f * u2)) +
                    u8 * ((-8.60467152213735e-11f + 2.00018790482477e-13f * u2) + u4 * -2.76076847742355e-16f);
        const T q = (4.89352518554385e-03f + 2.26843463243900e-03f * u2) +
                    u4 * (1.18534705686654e-04f + 1.19825839466702e-06f * u2);

        return min (max (u * p / q, T (-1.0f)), T (1.0f));
    }

    constexpr float fastTanhLimit = 9.5f;

    // A 13/6 rational fit of tanh (the coefficients of Eigen's fast float
    // tanh), within 4e-7 of the exact value everywhere. The polynomials are
    // evaluated by Estrin's scheme rather than Horner's, which halves the
    // chain of dependent operations: in a filter whose next sample waits for
    // this one, that chain is the cost. In single precision the fraction
    // first reaches 1 at |x| = 7.94 and stays within 4e-7 of it up to 9.5
    // (reaching 1 there), so with the input clamped to +-9.5 and the result
    // to -1..1 it is exactly +-1 for every larger input (infinities
    // included) and never leaves -1..1. Not a number stays not a
    // number. Branch-free, so loops over it vectorise.
    // Written once for float and for a pair of lanes (StereoPair), which
    // give the same numbers.
    template <typename T> inline T fastTanhOf (T x) noexcept
    {
        using std::max;
        using std::min;
        const T u = min (max (x, T (-fastTanhLimit)), T (fastTanhLimit));
        return fastTanhFraction (u, u * u);
    }

    inline float fastTanh (float x) noexcept
    {
        return fastTanhOf (x);
    }
} // namespace NqMath
