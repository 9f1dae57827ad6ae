/*
 * Turns knob positions into display texts, mostly by scaling to whole tenths or hundredths,
 * flooring, and scaling back.
 */
#include "gui/fxpanels/modulation/ModFxValueTexts.h"

#include <cmath>

namespace ModFxValueTexts
{
    using FxValueTexts::normalisedExpCurve20;
    using FxValueTexts::text;

    juce::String chorusDelayText (double x)
    {
        // The half in 180.5 lets the top reach 200 tenths, 20 ms, even if the curve ends a hair
        // below 1.
        return text (std::floor (normalisedExpCurve20 (x) * 180.5 + 20.0) * 0.1) + " ms";
    }

    juce::String flangerDelayText (double x)
    {
        return text (0.1 * std::floor (65.5 * normalisedExpCurve20 (x) + 5.0)) + " ms";
    }

    juce::String bbpRateText (double x)
    {
        // Padding to five characters puts a space before "Hz" after a four-character number and
        // none after a five-character one.
        return text (0.01 * std::floor (997.0 * normalisedExpCurve20 (x) + 5.0)).paddedRight (' ', 5) + "Hz";
    }

    juce::String gainText (double x)
    {
        // The sign follows x, not the floored figure: 0.75 gives +6 dB, while 0.499 floors -0.24
        // tenths down to -1, or -0.1 dB.
        return juce::String (x > 0.5 ? "+" : "") + text (std::floor (240.0 * x - 120.0) * (double) 0.1f) + " dB";
    }

    juce::String phaserStageText (double x)
    {
        return text (std::floor ((x + 2.0) * 2.0));
    }

    juce::String toneText (double x)
    {
        return juce::String (x > 0.5 ? "+" : "") + text (juce::roundToInt (200.0 * x - 100.0));
    }

    FxValueTexts::ValueText combDelayText (const juce::Button& longToggle, DelayRange shortRange, DelayRange longRange)
    {
        return [&longToggle, shortRange, longRange] (double x)
        {
            const auto range = longToggle.getToggleState() ? longRange : shortRange;
            const auto seconds = range.low + (range.high - range.low) * normalisedExpCurve20 (x);
            // Floors to hundredths of a millisecond: 0.0123456 s becomes 1234, shown as 12.34 ms.
            return text (0.01 * std::floor (100000.0 * seconds)) + " ms";
        };
    }
} // namespace ModFxValueTexts
