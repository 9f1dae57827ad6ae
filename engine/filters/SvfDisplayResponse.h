// Message-thread side of the SVF display: the biquad that approximates the filter's response.
#pragma once

#include <array>

class FilterEngineData;

// The display always assumes 44100 Hz and a cutoff of 10 x 2000^x Hz, so the
// curve looks the same at every host rate.
struct SvfDisplayResponse
{
    // b0, b1, b2, a0, a1, a2 of the LP/BP/HP blend for the given knob values.
    static std::array<float, 6> computeCoefficients (float cutoff, float reso, float morph) noexcept;

    // The same blend for a cutoff knob and a biquad Q: morph 0 is the
    // low-pass, 0.5 the band-pass, 1 the high-pass, linear blends between.
    static std::array<float, 6> blendCoefficients (float cutoff, float q, float morph) noexcept;

    // Message thread: when the engine published new values, writes their
    // coefficients into svfDisplayCurve, raises svfDisplayChanged and returns
    // true. The display calls it from its timer.
    static bool refresh (FilterEngineData& data);
};
