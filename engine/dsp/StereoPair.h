// Two channels' samples side by side, for loops that run a serial filter on both at once.
#pragma once

#include <juce_dsp/juce_dsp.h>

// Lane 0 is the left channel, lane 1 the right. Every operation works on each
// lane as the same float operation would (IEEE single precision, no fused
// multiply-add), so code written once for float and for StereoPair gives the
// same numbers to the bit in both lanes (write it with unqualified min and
// max after `using std::min; using std::max;`). min and max pick exactly as
// std::min and std::max do (the first argument when the two are equal or either is
// not a number). On x86-64 both lanes go through one SSE instruction;
// elsewhere two floats do the same. 32-bit x86 takes the floats too: a
// 32-bit Windows host may call in on a stack aligned to only 4 bytes, where
// an SSE register the compiler spills to an aligned slot would fault.
#ifndef NQ_STEREO_PAIR_SSE // a build may choose the floats
#if defined(__SSE2__) && (defined(__x86_64__) || defined(_M_X64))
#define NQ_STEREO_PAIR_SSE 1
#else
#define NQ_STEREO_PAIR_SSE 0
#endif
#endif

struct StereoPair
{
#if NQ_STEREO_PAIR_SSE
    __m128 v;

    StereoPair() noexcept = default;

    // Not explicit: a float in an expression stands for both lanes.
    StereoPair (float both) noexcept
        : v (_mm_set1_ps (both))
    {
    }
    StereoPair (float left, float right) noexcept
        : v (_mm_setr_ps (left, right, 0.0f, 0.0f))
    {
    }

    float left() const noexcept
    {
        return _mm_cvtss_f32 (v);
    }
    float right() const noexcept
    {
        return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1)));
    }

    friend StereoPair operator+ (StereoPair a, StereoPair b) noexcept
    {
        return StereoPair (_mm_add_ps (a.v, b.v));
    }
    friend StereoPair operator- (StereoPair a, StereoPair b) noexcept
    {
        return StereoPair (_mm_sub_ps (a.v, b.v));
    }
    friend StereoPair operator* (StereoPair a, StereoPair b) noexcept
    {
        return StereoPair (_mm_mul_ps (a.v, b.v));
    }
    friend StereoPair operator/ (StereoPair a, StereoPair b) noexcept
    {
        return StereoPair (_mm_div_ps (a.v, b.v));
    }

    // std::min (a, b) is (b < a ? b : a), which is minps with b first; std::max likewise.
    friend StereoPair min (StereoPair a, StereoPair b) noexcept
    {
        return StereoPair (_mm_min_ps (b.v, a.v));
    }
    friend StereoPair max (StereoPair a, StereoPair b) noexcept
    {
        return StereoPair (_mm_max_ps (b.v, a.v));
    }

private:
    explicit StereoPair (__m128 value) noexcept
        : v (value)
    {
    }
#else
    float l, r;

    StereoPair() noexcept = default;

    // Not explicit: a float in an expression stands for both lanes.
    StereoPair (float both) noexcept
        : l (both)
        , r (both)
    {
    }
    StereoPair (float left, float right) noexcept
        : l (left)
        , r (right)
    {
    }

    float left() const noexcept
    {
        return l;
    }
    float right() const noexcept
    {
        return r;
    }

    friend StereoPair operator+ (StereoPair a, StereoPair b) noexcept
    {
        return { a.l + b.l, a.r + b.r };
    }
    friend StereoPair operator- (StereoPair a, StereoPair b) noexcept
    {
        return { a.l - b.l, a.r - b.r };
    }
    friend StereoPair operator* (StereoPair a, StereoPair b) noexcept
    {
        return { a.l * b.l, a.r * b.r };
    }
    friend StereoPair operator/ (StereoPair a, StereoPair b) noexcept
    {
        return { a.l / b.l, a.r / b.r };
    }
    friend StereoPair min (StereoPair a, StereoPair b) noexcept
    {
        return { std::min (a.l, b.l), std::min (a.r, b.r) };
    }
    friend StereoPair max (StereoPair a, StereoPair b) noexcept
    {
        return { std::max (a.l, b.l), std::max (a.r, b.r) };
    }
#endif
};
