/*
 * Turns control values into display texts by scaling, rounding down and formatting through
 * number(). Signs follow the control value and not the rounded result, so bipolarPercent (0.502)
 * gives "+0".
 */
#include "gui/filterpanels/FilterPageTexts.h"

#include <cmath>
#include <cstdio>

namespace FilterPageTexts
{
    const juce::StringArray vowelNames { "A", "E", "I", "O", "U" };
    const juce::StringArray divisionNames { "128/1", "64/1", "32/1", "16/1", "8/1", "4/1", "2/1",
                                            "1/1",   "1/2",  "1/4",  "1/8",  "1/16", "1/32", "1/64" };

    juce::String number (double value)
    {
        // Negative zero also gives "0", while infinities and NaN give an empty text.
        if (value == 0.0 || ! std::isfinite (value))
            return std::isfinite (value) ? "0" : juce::String();

        char buffer[32];
        std::snprintf (buffer, sizeof (buffer), "%.6g", value);
        return buffer;
    }

    juce::String percent (double v) { return number (std::floor (100.0 * v)); }

    juce::String bipolarPercent (double v)
    {
        return (v > 0.5 ? "+" : "") + number (std::floor (v * 200.0 - 100.0));
    }

    juce::String gainDb (double v)
    {
        // The step is the single-precision 0.1 of the shown tenth of a dB.
        const auto tenths = std::floor (v * 240.0 - 120.0);
        const auto db = (double) (float) (tenths * (double) 0.1f);
        return (v > 0.5 ? "+" : "") + number (db) + " dB";
    }

    juce::String vowelName (double v) { return vowelNames[juce::jlimit (0, 4, (int) v)]; }

    juce::String rotarySpeedHz (double v)
    {
        // An exponential curve in steps of 0.01: v = 0 gives 0.01, 0.5 gives 0.55 and 1 gives 10.
        // The extra 0.1 in 999.1 keeps a small rounding error at the top from flooring to 9.99.
        const auto rate = std::floor ((std::exp (v * std::log (300.0)) - 1.0) / 299.0 * 999.1 + 1.0) * 0.01;
        return number (rate).paddedRight (' ', 5) + "Hz";
    }

    juce::String syncDivision (double v, int clockType)
    {
        // For example, 9.7 picks index 9, "1/4", and clock type 1 makes it "1/4T".
        const auto name = divisionNames[juce::jlimit (0, divisionNames.size() - 1, (int) v)];
        return name + (clockType == 1 ? "T" : clockType == 2 ? "D" : "");
    }

    juce::String phase (double v) { return v == 0.0 ? juce::String ("Rnd") : number (std::floor (360.0 * v)); }
}
