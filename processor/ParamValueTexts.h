#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The value-to-text functions of the host parameters. Each family is a pure
// function of the value in the parameter's own range; the factories wrap them
// in the (value, maximum length) form JUCE's parameters take, capturing any
// words or lists by value so the result may be called from any thread.
// All arithmetic is single precision, so the texts match the knob maths.
class ParamValueTexts
{
public:
    using TextFunction = std::function<juce::String (float, int)>;

    // 0..1 as a whole percent, floored: 0.999 shows "99".
    static juce::String percentText (float value);
    // 0..1 as -10..+10 in tenths; the "+" follows the value, not the rounded number.
    static juce::String centredTenthsText (float value);
    // 0..1 as -12..+12 dB in tenths, signed like centredTenthsText.
    static juce::String decibelText (float value);
    // 0..1 as "L: 100" .. "C" .. "R: 100".
    static juce::String panText (float value);
    // 0..1 on a logarithmic sweep from 20.05 Hz to 22001 Hz, "k" from 1000 Hz up.
    static juce::String cutoffText (float value);
    // 0..1 as a free-running rate of 0.01 to 2 Hz, padded with blanks to 5 characters.
    static juce::String freeRateText (float value);
    // -1..1 as a signed whole percent rounded to nearest ("-100" .. "0" .. "+100"):
    // the shuffle control is bipolar, so it reads like the other centred texts
    // with a "+" on the late side, and rounding keeps both sides symmetric.
    static juce::String shuffleText (float value);
    static juce::String pairText (float value, const juce::String& first, const juce::String& second);
    static juce::String tripleText (float value, const juce::String& first, const juce::String& second,
                                    const juce::String& third);
    // The entry at the truncated value, held to the list's first and last entries.
    static juce::String listText (float value, const juce::StringArray& list);
    static juce::String offsetNumberText (float value, int offset);
    // 0..48 as -24..+24 semitones.
    static juce::String semitoneText (float value);
    // prefix, number, suffix with no blanks added between them.
    static juce::String labelledNumberText (float number, const juce::String& prefix, const juce::String& suffix);

    static juce::StringArray filterModelNames();
    static juce::StringArray vowelNames();

    static TextFunction makePercentText();
    static TextFunction makeCentredTenthsText();
    static TextFunction makeDecibelText();
    static TextFunction makePanText();
    static TextFunction makeCutoffText();
    static TextFunction makeFreeRateText();
    static TextFunction makeShuffleText();
    static TextFunction makePairText (const juce::String& first, const juce::String& second);
    static TextFunction makeTripleText (const juce::String& first, const juce::String& second,
                                        const juce::String& third);
    static TextFunction makeListText (const juce::StringArray& list);
    static TextFunction makeOffsetNumberText (int offset);
    static TextFunction makeSemitoneText();
    // prefix + (value + offset) + suffix, as "Mode1" or "1Oct".
    static TextFunction makeLabelledNumberText (const juce::String& prefix, float offset, const juce::String& suffix);
    // "Step Val " + floor (value) + "st"; positive steps carry no "+".
    static TextFunction makeStepValueText();
};
