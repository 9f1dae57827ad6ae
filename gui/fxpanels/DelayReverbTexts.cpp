/*
 * Turns control values into the texts shown on delay and reverb panels. Most functions scale the
 * value to a whole count of the smallest shown step, floor it, and scale back, so a text does not
 * run ahead of its value.
 */
#include "gui/fxpanels/DelayReverbTexts.h"

#include "gui/filterpanels/FilterPageTexts.h"

#include <cmath>

namespace DelayReverbTexts
{
    using FxValueTexts::text;

    namespace
    {
        juce::String signAbove (double x, double centre)
        {
            // Only the plus is added here; a negative number brings its own sign.
            return x > centre ? "+" : "";
        }
    } // namespace

    juce::String delayTime (double x)
    {
        return text (std::floor (1000.5 * FxValueTexts::normalisedExpCurve20 (x) + 1.0)) + " ms";
    }

    juce::String lrOffset (double x)
    {
        // The sign follows x, not the floored number: 0.51 floors to 0 and still gets a plus,
        // while 0.49 floors to -1.
        return signAbove (x, 0.5) + text (std::floor (60.0 * x - 30.0)) + " %";
    }

    juce::String feedbackAmount (double x)
    {
        return juce::String (juce::roundToInt (120.0 * x));
    }

    juce::String inputGain (double x)
    {
        return text (std::floor (660.0 * x - 600.0) * 0.1) + " dB";
    }

    juce::String duckRelease (double x)
    {
        // Held in single precision, as the engine holds it: 0.0201 s falls
        // just below itself and reads 20 ms.
        const auto t = (float) ((std::exp (x * std::log (124.0)) - 1.0) / 123.0 * 1.4799 + 0.0201);

        // Here the step is a tenth of a millisecond: x = 0.5 gives about 0.14205 s, shown as
        // 142ms. From one second on, the step is 0.01 s.
        if (t < 1.0f)
            return text (std::floor ((double) t * 10000.0) * 0.1) + "ms";

        return text ((double) ((float) std::floor ((double) t * 100.0) * 0.01f)) + "s";
    }

    juce::String timeSpread (double x)
    {
        return text (std::floor (99.0 * x + 1.0)) + " %";
    }

    juce::String flooredPercent (double x)
    {
        return FilterPageTexts::percent (x) + " %";
    }

    juce::String noteName (double x)
    {
        static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

        // Limited before the octave split, so a negative or oversized stored
        // value never indexes outside the twelve names.
        const auto n = (int) juce::jlimit (0.0, 72.0, std::isfinite (x) ? x : 0.0);
        // Note 60 gives index 0 and octave 60 / 12 - 1, so "C4". Fractions were truncated above,
        // so 61.9 reads as "C#4".
        return juce::String (names[n % 12]) + juce::String (n / 12 - 1);
    }

    juce::String bandCentre (double x)
    {
        // The interpolation is logarithmic and in hundredths of a hertz: x = 0.5 gives about
        // 105830, shown as 1058.
        const auto f = std::exp (std::log (8000.0) + (std::log (1400000.0) - std::log (8000.0)) * x);
        return text (std::floor (0.01 * f)).paddedRight (' ', 5) + "Hz";
    }

    juce::String preDelay (double x)
    {
        return text (std::floor (FxValueTexts::normalisedExpCurve20 (x) * 0.50053 * 100000.0) * 0.01) + " ms";
    }

    juce::String reverbGain (double x)
    {
        return text (std::floor (2400.0 * x - 1200.0) * 0.01) + " dB";
    }
} // namespace DelayReverbTexts
