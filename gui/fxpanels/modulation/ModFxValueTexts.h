#pragma once

#include "gui/fxpanels/FxValueTexts.h"

// The value texts only the modulation-effect panels show.
namespace ModFxValueTexts
{
    // The chorus delay, 2 to 20 ms on the exp curve.
    juce::String chorusDelayText (double x);

    // The flanger delay, 0.5 to 7 ms on the exp curve.
    juce::String flangerDelayText (double x);

    // The band-pass flanger's rate, 0.05 to 10 Hz on the exp curve, padded
    // like the other rate texts.
    juce::String bbpRateText (double x);

    // An output gain, -12 to +12 dB in tenths, "+" above the centre.
    juce::String gainText (double x);

    // The phaser's stage count: 4, 6, 8, 10 or 12 for 0..4.
    juce::String phaserStageText (double x);

    // The dual comb's tone, -100 to +100 without a unit.
    juce::String toneText (double x);

    // A delay range in seconds.
    struct DelayRange
    {
        double low, high;
    };

    // A comb delay in ms on the exp curve over the long range while the
    // toggle is on, else the short one; the toggle is read each time the
    // text is made, so it must outlive the function.
    FxValueTexts::ValueText combDelayText (const juce::Button& longToggle, DelayRange shortRange, DelayRange longRange);
} // namespace ModFxValueTexts
