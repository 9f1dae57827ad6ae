#pragma once

#include "gui/fxpanels/FxValueTexts.h"

// The value texts of the delay and reverb panels that no other family shares,
// from the control's value (0..1 unless said otherwise). Numbers are floored
// to the step they show before printing.
namespace DelayReverbTexts
{
    // Free delay time: floor(1000.5 e(x) + 1) ms on the exp-20 curve, 1 .. 1000 ms.
    juce::String delayTime (double x);
    // Left/right time offset, -30 .. +30 %, signed above the centre.
    juce::String lrOffset (double x);
    // Feedback as roundToInt(120 x), no unit.
    juce::String feedbackAmount (double x);
    // Input gain, -60 .. 6 dB in steps of 0.1.
    juce::String inputGain (double x);
    // Ducking release, 20 ms .. 1.5 s ("ms" below a second, else "s", no blank).
    juce::String duckRelease (double x);

    // Tap time spread, 1 .. 100 %.
    juce::String timeSpread (double x);

    // floor(100 x) and " %" (where rounding would show 100 too early).
    juce::String flooredPercent (double x);

    // The note of a semitone number 0 .. 72: "C-1" .. "C5". Values outside
    // the range read as its nearest end.
    juce::String noteName (double x);

    // Band centre of the filter delay, 80 .. 14000, padded to five characters before "Hz".
    juce::String bandCentre (double x);
    // Reverb pre-delay, 0 .. 500 ms on the exp-20 curve.
    juce::String preDelay (double x);
    // Reverb output gain, -12 .. 12 dB with two decimals.
    juce::String reverbGain (double x);
} // namespace DelayReverbTexts
