#pragma once

#include "gui/fxpanels/FxValueTexts.h"

#include <juce_dsp/juce_dsp.h>

// The value texts of the dynamics and utility units that no other family
// shows, from the knob's value 0..1. Numbers floor to the step they show.
namespace FxValueTexts
{
    // Limiter threshold -6 .. 0 dB in tenths, never with "+".
    juce::String limiterThresholdText (double x);
    // Limiter release 0.1 .. about 3001 ms on the curve (256^x - 1) / 255:
    // two decimals below 100 ms, one below 1000 ms, whole ms above.
    juce::String limiterReleaseText (double x);
    // Utility pan: "C" at exactly the centre, else "L: n" or "R: n", n 0..100.
    juce::String panText (double x);
    // Utility width 0 .. 200 %, rounded.
    juce::String widthText (double x);
    // Haas delay: "---" at exactly the centre, else the delayed side and
    // 0 .. 40 ms.
    juce::String haasDelayText (double x);
    // Bass-mono crossover 50.09 .. 500.1 Hz on a log scale: one decimal
    // below 100 Hz, whole Hz above.
    juce::String bassMonoFreqText (double x);

    // The compressor and gate: the time curve T is normalisedExpCurve20 in a
    // 128-point table over 0..1, read with the value limited to 0..1.
    using TimeCurve = juce::dsp::LookupTableTransform<double>;
    void initialiseTimeCurve (TimeCurve& table);

    // Compressor threshold -60 .. +6 dB on x^0.7; gate threshold -60 .. 0 dB.
    juce::String compThresholdText (double x);
    juce::String gateThresholdText (double x);
    // Compressor output gain -12 .. +12 dB in hundredths.
    juce::String compOutGainText (double x);
    // Ratio 1 .. 10 on the time curve, then "  :  1"; with infAtTop, exactly
    // 1 shows "Inf".
    ValueText dynamicsRatioText (const TimeCurve& table, bool infAtTop);
    // Attack 1 .. 500.6 ms and release 10 .. 1201.5 ms on the time curve.
    ValueText dynamicsAttackText (const TimeCurve& table);
    ValueText dynamicsReleaseText (const TimeCurve& table);
} // namespace FxValueTexts
