/*
 * Formats control values of dynamics and utility effects as texts. Simple texts compute their
 * number directly, while the ratio, attack and release formatters are returned as callables that
 * read a shared curve table. That table must be filled by initialiseTimeCurve before they run.
 */
#include "gui/fxpanels/DynamicsUtilityValueTexts.h"

#include <cmath>

namespace FxValueTexts
{
    namespace
    {
        // The tenth these texts step by is the single-precision 0.1.
        constexpr double tenth = (double) 0.1f;

        juce::String sideText (double x, double offset)
        {
            // The side comes from x and the size from the absolute offset, so both sides floor
            // toward the centre: pan 0.25 gives an offset of -50 and reads "L: 50".
            return (x > 0.5 ? "R: " : "L: ") + text (std::floor (std::abs (offset)));
        }
    } // namespace

    juce::String limiterThresholdText (double x)
    {
        return text (std::floor (60.0 * x - 60.0) * tenth) + " dB";
    }

    juce::String limiterReleaseText (double x)
    {
        // An exponential curve from 0.1 to 3001 ms; x = 0.5 gives 15 / 255 x 3000.9 + 0.1, about
        // 176.62, shown as 176.6.
        const auto t = (std::exp (x * std::log (256.0)) - 1.0) / 255.0 * 3000.9 + 0.1;
        const auto shown =
            t < 100.0 ? std::floor (100.0 * t) * 0.01 : (t < 1000.0 ? std::floor (10.0 * t) * 0.1 : std::floor (t));
        return text (shown) + " ms";
    }

    juce::String panText (double x)
    {
        // Only the exact centre reads "C"; the slightest offset shows a side.
        if (x == 0.5)
            return "C";
        return sideText (x, 200.0 * x - 100.0);
    }

    juce::String widthText (double x)
    {
        return text (juce::roundToInt (200.0 * x)) + " %";
    }

    juce::String haasDelayText (double x)
    {
        if (x == 0.5)
            return "---";
        return sideText (x, 80.0 * x - 40.0) + " ms";
    }

    juce::String bassMonoFreqText (double x)
    {
        const auto lo = std::log (50.09), hi = std::log (500.1);
        // Equal steps of x multiply the frequency equally, so x = 0.5 gives about 158 Hz.
        const auto f = std::exp ((hi - lo) * x + lo);
        return text (f < 100.0 ? std::floor (10.0 * f) * tenth : std::floor (f)) + " Hz";
    }

    void initialiseTimeCurve (TimeCurve& table)
    {
        table.initialise ([] (double x) { return normalisedExpCurve20 (x); }, 0.0, 1.0, 128);
    }

    namespace
    {
        double curveAt (const TimeCurve& table, double x)
        {
            // The table covers 0..1 only, so x is limited before the lookup.
            return table (juce::jlimit (0.0, 1.0, x));
        }

        // Two decimals below 100, one below 1000, whole numbers above.
        double millisecondsShown (double d)
        {
            if (d < 100.0)
                return std::floor (100.0 * d) * 0.01;
            return d < 1000.0 ? std::floor (10.0 * d) * 0.1 : std::floor (d);
        }
    } // namespace

    juce::String compThresholdText (double x)
    {
        // The power 0.7 spreads the upper levels over more of the travel: x = 0.5 gives about
        // -19.38 dB, where a straight line would give -27.
        return text (std::floor (std::pow (x, 0.7) * 6600.0 - 6000.0) * 0.01) + " dB";
    }

    juce::String gateThresholdText (double x)
    {
        return text (std::floor (x * 6000.0 - 6000.0) * 0.01) + " dB";
    }

    juce::String compOutGainText (double x)
    {
        return (x > 0.5 ? "+" : "") + text (std::floor (x * 2400.0 - 1200.0) * 0.01) + " dB";
    }

    ValueText dynamicsRatioText (const TimeCurve& table, bool infAtTop)
    {
        // The table is captured by reference, so it must outlive the returned callable.
        return [&table, infAtTop] (double x)
        {
            if (infAtTop && x == 1.0)
                return juce::String ("Inf  :  1");
            // A curve value of 0 gives a ratio of 1, and a curve value of 1 gives 10.01.
            return text (std::floor (curveAt (table, x) * 901.0 + 100.0) * 0.01) + "  :  1";
        };
    }

    ValueText dynamicsAttackText (const TimeCurve& table)
    {
        return [&table] (double x)
        {
            // The attack never reaches 1000 ms, so at most the one-decimal form shows.
            return text (millisecondsShown (curveAt (table, x) * 499.6 + 1.0)) + " ms";
        };
    }

    ValueText dynamicsReleaseText (const TimeCurve& table)
    {
        // A curve value of 1 gives 1201.5 ms, so unlike the attack this can reach the whole-number
        // form.
        return [&table] (double x) { return text (millisecondsShown (curveAt (table, x) * 1191.5 + 10.0)) + " ms"; };
    }
} // namespace FxValueTexts
