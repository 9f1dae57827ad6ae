/*
 * Turns control positions into the texts for smoothing and Q.
 */
#include "gui/fxpanels/filtereq/LadderBiquadTexts.h"

#include <cmath>

namespace FilterDrivePitchTexts
{
    juce::String smoothText (double x)
    {
        return juce::String (juce::roundToInt (100.0 * x)) + "%";
    }

    juce::String biquadQText (double x)
    {
        // For x = 0.5 this is about 0.9048, floored to 0.90.
        const auto q = (std::pow (128.0, x) - 1.0) / 127.0 * 9.91 + 0.1;
        return FxValueTexts::text (std::floor (q * 100.0) * 0.01);
    }
} // namespace FilterDrivePitchTexts
