// Message-thread side of the Dual display: one biquad per filter that is on.
#pragma once

#include "model/FilterEngineData.h"

#include <array>
#include <vector>

// Like the SVF display it assumes 44100 Hz and a cutoff of 10 x 2000^x Hz.
struct DualDisplayResponse
{
    // Six coefficients of one filter: its morph blend in SVF mode, the
    // biquad of its type (LP, BP, HP) in ladder mode.
    static std::array<float, 6> computeCoefficients (int mode, int type, float cutoff, float reso,
                                                     float morph) noexcept;

    // The list the display draws for a set of inputs: 12 values with both
    // filters on, 6 and a marker (0 F1, 1 F2) with one, none with neither.
    static std::vector<float> coefficientList (const FilterEngineData::DualDisplayInputs& inputs);

    // Message thread: the inputs as the stored knob values give them,
    // without modulation, for when the engine publishes nothing (no audio).
    static FilterEngineData::DualDisplayInputs storedInputs (const FilterEngineData& data) noexcept;

    // Message thread: when the engine published new values, rebuilds
    // dualDisplayCurve, raises dualDisplayChanged and returns true.
    static bool refresh (FilterEngineData& data);
};
