/*
 * Formats control positions as the strings that knobs and number boxes display, and supplies the
 * ring modulator's frequency curve. The formatters here map the position to a physical value, cut
 * it to the digits shown and print it through text(). The plain functions need only their
 * argument. The factories return a lambda holding its own copies of range or names, except
 * ringFreqText(), which refers to the caller's table: fill that with initialiseRingFreqTable()
 * before a text is asked for, and keep it alive as long as the function.
 */
#include "gui/fxpanels/FxUnitValueTexts.h"

#include "gui/filterpanels/FilterPageTexts.h"

#include <cmath>

namespace FxValueTexts
{
    namespace
    {
        // The tenth of a dB as the drive panels scale it.
        constexpr double tenth = (double) 0.1f;

        juce::String plusAbove (double x, double centre)
        {
            return x > centre ? "+" : "";
        }

        // Whole Hz from 100 Hz on, one decimal below.
        juce::String cutoffNumber (double f)
        {
            return text (f < 100.0 ? std::floor (10.0 * f) * 0.1 : std::floor (f));
        }
    } // namespace

    ValueText cutoffOffText (CutoffForm form, double lo, double hi)
    {
        const auto offAt = form == CutoffForm::highPass ? 0.0 : 1.0;
        return [offAt, lo, hi] (double x) -> juce::String
        {
            if (x == offAt)
                return "OFF";
            // Interpolates between the logarithms, so equal knob steps multiply the frequency by
            // equal ratios: with 20..20000, 0.5 gives 632.46 and shows "632Hz".
            return cutoffNumber (std::exp (std::log (lo) + (std::log (hi) - std::log (lo)) * x)) + "Hz";
        };
    }

    juce::String signedDbText (double x)
    {
        // Floor goes towards minus infinity: -49.5 tenths become -50 and show "-5 dB".
        return plusAbove (x, 0.5) + text (std::floor (200.0 * x - 100.0) * tenth) + " dB";
    }

    juce::String outputGainText (double x)
    {
        return FilterPageTexts::gainDb (x);
    }

    juce::String driveDbText (double x)
    {
        return text (std::floor (120.0 * x) * tenth) + " dB";
    }

    juce::String tiltCenterText (double x)
    {
        const auto f = 30.05 * std::pow (12000.1 / 30.05, x);
        return text (f < 100.0 ? std::floor (100.0 * f) * 0.01 : std::floor (10.0 * f) * 0.1) + " Hz";
    }

    juce::String tiltAmountText (double x)
    {
        if (x == 0.5)
            return "0dB";
        // Both branches measure the distance from the centre, so flooring is symmetrical: 0.25 and
        // 0.75 each give 60 tenths, "6 dB".
        const auto tenths = x > 0.5 ? std::floor (240.0 * x - 120.0) : std::floor (120.0 - 240.0 * x);
        return text (tenths * 0.1) + " dB";
    }

    juce::String tiltQText (double x)
    {
        return text (std::floor ((0.52 * x + 0.38) * 100.0) * 0.01);
    }

    ValueText vowelLetterText (const juce::StringArray& names)
    {
        // The names are copied into the lambda. With an empty list the upper limit stays 0 instead
        // of -1, and StringArray returns an empty string for that index.
        return [names] (double x) { return names[juce::jlimit (0, juce::jmax (0, names.size() - 1), (int) x)]; };
    }

    double ringFreqCurve (double x)
    {
        return (std::exp (x * std::log (7500.0)) - 1.0) / 7499.0 * 10000.0 + 1.0;
    }

    void initialiseRingFreqTable (juce::dsp::LookupTableTransform<double>& table)
    {
        table.initialise ([] (double x) { return ringFreqCurve (x); }, 0.0, 1.0, 128);
    }

    ValueText ringFreqText (const juce::dsp::LookupTableTransform<double>& table)
    {
        return [&table] (double x)
        {
            const auto f = table (juce::jlimit (0.0, 1.0, x));
            if (f < 1000.0)
                return text (std::floor (10.0 * f) * 0.1) + " Hz";
            // Flooring tens of Hz leaves hundredths of a kHz: 2345.6 gives 234, then "2.34 kHz".
            return text (std::floor (0.1 * f) * 0.01) + " kHz";
        };
    }

    juce::String bipolarValueText (double x)
    {
        return FilterPageTexts::bipolarPercent (x);
    }

    juce::String semitoneText (double x)
    {
        return plusAbove (x, 0.0) + text (juce::roundToInt (x)) + " st";
    }

    juce::String fineTuneText (double x)
    {
        return plusAbove (x, 0.5) + text (std::floor ((x - 0.5) * 100.0)) + " ct";
    }

    juce::String grainSizeText (double x)
    {
        return text (juce::roundToInt (145.0 * x + 5.0)) + " ms";
    }

    juce::String shiftFreqText (double x)
    {
        if (x == 0.5)
            return "0 Hz";

        const juce::String sign = x > 0.5 ? "+" : "-";
        const auto a = x > 0.5 ? 2.0 * x - 1.0 : 1.0 - 2.0 * x;
        // The curve starts at 1 Hz beside the centre, hence the separate "0 Hz" above. For x =
        // 0.75, a is 0.5 and f about 183.76, shown as "+183.7Hz".
        const auto f = normalisedExpCurve20 (a) * 1000.1 + 1.0;

        if (f < 100.0)
            return sign + text (std::floor (100.0 * f) * 0.01) + "Hz";
        if (f < 1000.0)
            return sign + text (std::floor (10.0 * f) * 0.1) + "Hz";
        return sign + text (std::floor (0.1 * f) * 0.01) + "kHz";
    }

    juce::String shiftFineText (double x)
    {
        if (x == 0.5)
            return "0 Hz";

        const juce::String sign = x > 0.5 ? "+" : "-";
        const auto a = x > 0.5 ? 2.0 * x - 1.0 : 1.0 - 2.0 * x;
        return sign + text (std::floor (a * 50.15)) + " Hz";
    }

    juce::String offsetPercentText (double x)
    {
        if (x == 0.5)
            return "0 %";
        return plusAbove (x, 0.5) + text (std::floor (600.0 * x - 300.0) * 0.1) + " %";
    }

    ValueText lofiSampleRateText()
    {
        // The extra hertz protects the top: with 44100, a result a hair low would floor to 44.09
        // kHz.
        return logFreqText (100.0, 44101.0, FreqVariant::twoDecimals);
    }

    juce::String bitText (double x)
    {
        // The range ends at 16.5, so 16 fills a stretch of the knob from about 0.968 up, not just
        // its end point.
        return text (std::floor (15.5 * x + 1.0)) + " Bit";
    }
} // namespace FxValueTexts
