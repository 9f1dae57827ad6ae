/*
 * Builds the number, rate, frequency, percent and note-division strings that sliders show. Every
 * number printed here passes through text(), which leaves the formatting to FilterPageTexts. The
 * factories fix their constants when called and return a lambda that computes from the control
 * value. syncDivisionText() differs: its lambda reads the live slider and clock row, so the result
 * can change while the argument does not.
 */
#include "gui/fxpanels/FxValueTexts.h"

#include "gui/filterpanels/FilterPageTexts.h"
#include "gui/widgets/SelectorButtonRows.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace FxValueTexts
{
    juce::String text (double value)
    {
        return FilterPageTexts::number (value);
    }

    double normalisedExpCurve20 (double x)
    {
        return (juce::dsp::FastMathApproximations::exp (x * std::log (20.0)) - 1.0) / 19.0;
    }

    ValueText expRateText (double base, double scale, double offset)
    {
        return [base, scale, offset] (double x)
        {
            const auto curve = (std::exp (x * std::log (base)) - 1.0) / (base - 1.0);
            // The floor works in hundredths of a Hz. For the tremolo, x = 0 gives 5, so "0.05"
            // gains one space before "Hz".
            return text (std::floor (curve * scale + offset) * 0.01).paddedRight (' ', 5) + "Hz";
        };
    }

    ValueText tremoloRateText()
    {
        return expRateText (96.0, 1996.0, 5.0);
    }

    ValueText logFreqText (double lo, double hi, FreqVariant variant)
    {
        return [lo, hi, variant] (double x)
        {
            auto f = 0.0;
            if (variant == FreqVariant::wholeHz)
                f = std::floor (std::pow (10.0, std::log10 (lo) + x * (std::log10 (hi) - std::log10 (lo))));
            else
                f = std::exp (std::log (lo) + x * (std::log (hi) - std::log (lo)));

            // The unit is chosen before the last flooring, so 999.97 stays "999.9 Hz" and never
            // shows as 1000 Hz.
            if (f >= 1000.0)
                return text (std::floor (0.1 * f) * 0.01) + " kHz";
            if (variant == FreqVariant::twoDecimals && f < 100.0)
                return text (std::floor (100.0 * f) * 0.01) + " Hz";
            return text (std::floor (10.0 * f) * 0.1) + " Hz";
        };
    }

    juce::String percentValueText (double x)
    {
        return text (juce::roundToInt (100.0 * x));
    }

    juce::String percentText (double x)
    {
        return percentValueText (x) + " %";
    }

    ValueText syncDivisionText (const juce::Slider& divisionSlider, const ClockTypeButton2& clockRow,
                                const juce::StringArray& divisionNames)
    {
        return [&divisionSlider, &clockRow, divisionNames] (double)
        {
            // Without names the upper limit stays 0 rather than -1; the name is then empty and
            // only the clock letter can appear.
            const auto index =
                juce::jlimit (0, juce::jmax (0, divisionNames.size() - 1), (int) divisionSlider.getValue());
            auto name = divisionNames[index];
            const auto clock = clockRow.getSelectedIndex();
            if (clock == 1)
                name << "T";
            else if (clock == 2)
                name << "D";
            return name;
        };
    }

    const juce::StringArray& noteDivisionNames()
    {
        return FilterPageTexts::divisionNames;
    }
} // namespace FxValueTexts
