// Message-thread side of the Dual display: one biquad per filter that is on.
#pragma once

#include <array>
#include <vector>

class FilterEngineData;

// Like the SVF display it assumes 44100 Hz and a cutoff of 10 x 2000^x Hz.
struct DualDisplayResponse
{
    // Six coefficients of one filter: its morph blend in SVF mode, the
    // biquad of its type (LP, BP, HP) in ladder mode.
    static std::array<float, 6> computeCoefficients (int mode, int type, float cutoff, float reso,
                                                     float morph) noexcept;

    // Message thread: when the engine published new values, rebuilds
    // dualDisplayCurve, raises dualDisplayChanged and returns true.
    static bool refresh (FilterEngineData& data);
};
