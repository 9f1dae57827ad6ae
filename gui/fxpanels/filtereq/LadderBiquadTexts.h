#pragma once

#include "gui/fxpanels/FxValueTexts.h"

// The value texts only the ladder and biquad panels show.
namespace FilterDrivePitchTexts
{
    // The ladder's cutoff smoothing: roundToInt(100 x) and "%" without a space.
    juce::String smoothText (double x);

    // The biquad's Q, 0.1 .. 10.01 on the curve (128^x - 1) / 127, floored
    // to hundredths, without a unit.
    juce::String biquadQText (double x);
} // namespace FilterDrivePitchTexts
