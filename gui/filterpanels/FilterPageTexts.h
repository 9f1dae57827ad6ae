#pragma once

#include <juce_core/juce_core.h>

// The value texts of the crossover and formant pages' controls, as shown for
// a control value v. Numbers are written in their shortest form with at most
// six significant digits ("237", "1885.6", "-2.4", "0").
namespace FilterPageTexts
{
    juce::String number (double value);

    // floor(100 v): crossover band knobs, Q, Smooth, rotary width.
    juce::String percent (double v);
    // "+" above the centre, then floor(200 v - 100): the pad's X and Y.
    juce::String bipolarPercent (double v);
    // "+" above the centre, then floor(240 v - 120) x 0.1 and " dB": formant gain.
    juce::String gainDb (double v);
    // "A", "E", "I", "O", "U" for the truncated value, limited to 0..4.
    juce::String vowelName (double v);
    // The rotary motion's free speed: 0.01 .. 10 Hz, the number padded to five
    // characters, then "Hz".
    juce::String rotarySpeedHz (double v);
    // The rotary motion's synced speed: a division name, then "T" or "D" for
    // clock types 1 and 2.
    juce::String syncDivision (double v, int clockType);
    // The rotary motion's start phase: "Rnd" at exactly 0, else floor(360 v).
    juce::String phase (double v);

    extern const juce::StringArray vowelNames;
    extern const juce::StringArray divisionNames;
}
