#pragma once

#include "gui/fxpanels/FxValueTexts.h"

#include <juce_dsp/juce_dsp.h>

// The value texts of the filter, drive, EQ and pitch units, from the
// control's value (0..1 unless said). Gains floor to the tenth of a dB they
// show; "+" stands before values above the centre, a negative number brings
// its own "-".
namespace FxValueTexts
{
    enum class CutoffForm
    {
        highPass, // "OFF" at exactly 0
        lowPass   // "OFF" at exactly 1
    };

    // A cutoff box on lo..hi: one decimal below 100 Hz, whole Hz above, then
    // "Hz" without a space (the three-band EQ, tilt EQ and clipper boxes).
    ValueText cutoffOffText (CutoffForm form, double lo, double hi);

    // -10 .. +10 dB (EQ gains, formant gain, drive tone boxes).
    juce::String signedDbText (double x);
    // -12 .. +12 dB (output gain of the drives).
    juce::String outputGainText (double x);
    // 0 .. 12 dB without sign (clipper drive).
    juce::String driveDbText (double x);

    // Tilt EQ: centre 30.05 .. 12000.1 Hz, never in kHz; tilt amount without
    // sign ("0dB" at the centre); Q 0.38 .. 0.9.
    juce::String tiltCenterText (double x);
    juce::String tiltAmountText (double x);
    juce::String tiltQText (double x);

    // The name at the truncated value, limited to the names.
    ValueText vowelLetterText (const juce::StringArray& names);

    // Ring modulation: the frequency curve 1 .. 10001 Hz, its 128-point table
    // over 0..1, and the text read from that table.
    double ringFreqCurve (double x);
    void initialiseRingFreqTable (juce::dsp::LookupTableTransform<double>& table);
    ValueText ringFreqText (const juce::dsp::LookupTableTransform<double>& table);

    // -100 .. +100 without unit.
    juce::String bipolarValueText (double x);

    // Pitch shifter: whole semitones (the value itself), fine tune -50 ..
    // +50 cents, grain size 5 .. 150 ms.
    juce::String semitoneText (double x);
    juce::String fineTuneText (double x);
    juce::String grainSizeText (double x);

    // Frequency shifter: shift -1 .. +1 kHz, fine -50 .. +50 Hz, left-right
    // offset -30 .. +30 %; each "0 Hz" or "0 %" at exactly the centre.
    juce::String shiftFreqText (double x);
    juce::String shiftFineText (double x);
    juce::String offsetPercentText (double x);

    // Lo-fi: effective sample rate 100 Hz .. 44.1 kHz and bit depth 1 .. 16.
    ValueText lofiSampleRateText();
    juce::String bitText (double x);
} // namespace FxValueTexts
