#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class ClockTypeButton2;

// The value-to-text functions the effect panels give their knobs and number
// boxes (juce::Slider::textFromValueFunction), from the control's value,
// usually 0..1. Values outside the range extrapolate the same formulas.
// Numbers are floored to the step they show before printing; words at an end
// of a range ("OFF") compare the value exactly.
namespace FxValueTexts
{
    using ValueText = std::function<juce::String (double)>;

    // The shortest decimal form with at most six significant digits ("0.05",
    // "40.01", "2", "1.23457e+06").
    juce::String text (double value);

    // (e^(x ln 20) - 1) / 19 with the [4/4] Pade form of exp: 0 at 0, about
    // 0.18274 at 0.5, about 0.99896 at 1.
    double normalisedExpCurve20 (double x);

    // Rate in Hz on the curve (B^x - 1) / (B - 1): floor(curve x S + O) x 0.01,
    // the number padded with spaces to five characters, then "Hz".
    ValueText expRateText (double base, double scale, double offset);
    // The free rate of the tremolo units (the tremolo/pan and the tremolo
    // reverb): 0.05 to about 20 Hz.
    ValueText tremoloRateText();

    enum class FreqVariant
    {
        oneDecimal,  // below 1 kHz one decimal
        twoDecimals, // below 100 Hz two decimals, below 1 kHz one
        wholeHz      // the frequency floored to whole Hz first
    };

    // A frequency on the log scale lo..hi: "<n> Hz" below 1000 Hz, else
    // "<n> kHz" with two decimals.
    ValueText logFreqText (double lo, double hi, FreqVariant variant = FreqVariant::oneDecimal);

    // roundToInt(100 x) + " %" (halves to even); the same without the unit.
    juce::String percentText (double x);
    juce::String percentValueText (double x);

    // The division name at the synced slider's current value (truncated,
    // limited to the names), then "T" or "D" as the clock row shows index 1
    // or 2. Ignores its argument; slider and row must outlive the function.
    ValueText syncDivisionText (const juce::Slider& divisionSlider, const ClockTypeButton2& clockRow,
                                const juce::StringArray& divisionNames);

    // The 14 divisions of the synced rates: "128/1" .. "1/64".
    const juce::StringArray& noteDivisionNames();
} // namespace FxValueTexts
