/*
 * Turns a parameter's raw value into the text a host displays. The static text functions do the
 * arithmetic, and the make functions wrap them as callables that ignore the maximum length
 * argument. PluginParameterIds::buildTable stores one such callable per table row, so a function's
 * expected input range must agree with the range written in that row. Functions that pick a word
 * or entry go through a threshold or a bounded truncation, never a raw cast.
 */
#include "processor/ParamValueTexts.h"

#include <cmath>

namespace
{
    // Truncation toward zero that stays defined for any float a host might pass
    // (NaN or a value far outside the int range), since the result picks texts.
    int truncateToInt (float value)
    {
        // NaN must be caught first: jlimit compares false on both sides and would hand it through
        // to the cast, which is undefined for NaN.
        if (std::isnan (value))
            return 0;

        // Limiting before the cast keeps the conversion in int range; 2.9 gives 2 and -0.9 gives
        // 0.
        return (int) juce::jlimit (-1.0e6f, 1.0e6f, value);
    }

    // Only the "+" is added here, since a negative number brings its own minus sign.
    juce::String withSign (bool positive, float number)
    {
        return (positive ? "+" : "") + juce::String (number);
    }

    // Captures a plain function pointer, so the callable holds no state that could expire.
    ParamValueTexts::TextFunction wrap (juce::String (*text) (float))
    {
        return [text] (float value, int) { return text (value); };
    }
} // namespace

juce::String ParamValueTexts::percentText (float value)
{
    return juce::String (std::floor (value * 100.0f));
}

juce::String ParamValueTexts::centredTenthsText (float value)
{
    // 0.75 gives 50 and then +5. Floor works downward, so 0.4996 gives -0.08, then -1, and shows
    // -0.1, while 0.501 floors to zero but keeps its "+".
    return withSign (value > 0.5f, std::floor (value * 200.0f - 100.0f) * 0.1f);
}

juce::String ParamValueTexts::decibelText (float value)
{
    return withSign (value > 0.5f, std::floor (value * 240.0f - 120.0f) * 0.1f);
}

juce::String ParamValueTexts::panText (float value)
{
    // Only the exact centre reads "C"; 0.501 already reads as right with a distance of 0.
    if (value == 0.5f)
        return "C";

    return (value > 0.5f ? "R: " : "L: ") + juce::String (std::floor (std::abs (value * 200.0f - 100.0f)));
}

juce::String ParamValueTexts::cutoffText (float value)
{
    const auto low = std::log (20.05f);
    const auto high = std::log (22001.0f);
    // Interpolating between logarithms makes equal knob steps equal frequency ratios: 0.5 gives
    // about 664 Hz, the geometric mean of the ends. Both ends lie slightly above round numbers, so
    // a small rounding error in exp does not floor them to 19.9 or 21.99k.
    const auto frequency = std::exp (low + (high - low) * value);

    if (frequency < 1000.0f)
        return juce::String (std::floor (frequency * 10.0f) * 0.1f);

    return juce::String (std::floor (frequency * 0.1f) * 0.01f) + "k";
}

juce::String ParamValueTexts::freeRateText (float value)
{
    // The exponential is rescaled to 1..200 hundredths before flooring, which gives fine control
    // at slow rates: 0.5 yields 11.86, floored to 11, thus 0.11.
    const auto rate = std::floor ((std::exp (value * std::log (300.0f)) - 1.0f) / 299.0f * 199.0f + 1.0f) * 0.01f;
    auto text = juce::String (rate);

    // Hosts lay the texts out in columns; a fixed minimum width keeps the rate from jumping.
    while (text.length() < 5)
        text << " ";

    return text;
}

juce::String ParamValueTexts::shuffleText (float value)
{
    const auto percent = juce::roundToInt (juce::jlimit (-1.0f, 1.0f, value) * 100.0f);
    // The sign follows the rounded percent, so 0.004 shows a bare 0.
    return (percent > 0 ? "+" : "") + juce::String (percent);
}

juce::String ParamValueTexts::pairText (float value, const juce::String& first, const juce::String& second)
{
    return value > 0.5f ? second : first;
}

juce::String ParamValueTexts::tripleText (float value, const juce::String& first, const juce::String& second,
                                          const juce::String& third)
{
    const auto index = truncateToInt (value);
    // Anything other than 0 or 1 selects the third text, negative indices included.
    return index == 0 ? first : (index == 1 ? second : third);
}

juce::String ParamValueTexts::listText (float value, const juce::StringArray& list)
{
    // An empty list would give jlimit an upper bound of -1, below its lower bound.
    if (list.isEmpty())
        return {};

    return list[juce::jlimit (0, list.size() - 1, truncateToInt (value))];
}

juce::String ParamValueTexts::offsetNumberText (float value, int offset)
{
    // Rounds rather than truncates, so 14.999 with offset 1 still reads 16.
    return juce::String (juce::roundToInt (value) + offset);
}

juce::String ParamValueTexts::semitoneText (float value)
{
    // Truncation follows the subtraction, so values within one semitone of 24 on either side read
    // 0; 36 reads +12.
    const auto semitones = truncateToInt (value - 24.0f);
    return (semitones > 0 ? "+" : "") + juce::String (semitones);
}

juce::String ParamValueTexts::labelledNumberText (float number, const juce::String& prefix, const juce::String& suffix)
{
    return prefix + juce::String (number) + suffix;
}

juce::StringArray ParamValueTexts::filterModelNames()
{
    // The order is the meaning of the "Filter Type" values 0 to 5, so reordering would relabel
    // saved settings.
    return { "SVF", "3BP", "Dual", "Xover", "Formant", "Resonator" };
}

juce::StringArray ParamValueTexts::vowelNames()
{
    return { "A", "E", "I", "O", "U" };
}

ParamValueTexts::TextFunction ParamValueTexts::makePercentText()
{
    return wrap (percentText);
}
ParamValueTexts::TextFunction ParamValueTexts::makeCentredTenthsText()
{
    return wrap (centredTenthsText);
}
ParamValueTexts::TextFunction ParamValueTexts::makeDecibelText()
{
    return wrap (decibelText);
}
ParamValueTexts::TextFunction ParamValueTexts::makePanText()
{
    return wrap (panText);
}
ParamValueTexts::TextFunction ParamValueTexts::makeCutoffText()
{
    return wrap (cutoffText);
}
ParamValueTexts::TextFunction ParamValueTexts::makeFreeRateText()
{
    return wrap (freeRateText);
}
ParamValueTexts::TextFunction ParamValueTexts::makeShuffleText()
{
    return wrap (shuffleText);
}
ParamValueTexts::TextFunction ParamValueTexts::makeSemitoneText()
{
    return wrap (semitoneText);
}

ParamValueTexts::TextFunction ParamValueTexts::makePairText (const juce::String& first, const juce::String& second)
{
    return [first, second] (float value, int) { return pairText (value, first, second); };
}

ParamValueTexts::TextFunction ParamValueTexts::makeTripleText (const juce::String& first, const juce::String& second,
                                                               const juce::String& third)
{
    return [first, second, third] (float value, int) { return tripleText (value, first, second, third); };
}

ParamValueTexts::TextFunction ParamValueTexts::makeListText (const juce::StringArray& list)
{
    return [list] (float value, int) { return listText (value, list); };
}

ParamValueTexts::TextFunction ParamValueTexts::makeOffsetNumberText (int offset)
{
    return [offset] (float value, int) { return offsetNumberText (value, offset); };
}

ParamValueTexts::TextFunction ParamValueTexts::makeLabelledNumberText (const juce::String& prefix, float offset,
                                                                       const juce::String& suffix)
{
    // The offset is added before formatting, so a stored 0 with offset 1 reads as 1.
    return [prefix, offset, suffix] (float value, int) { return labelledNumberText (value + offset, prefix, suffix); };
}

ParamValueTexts::TextFunction ParamValueTexts::makeStepValueText()
{
    return [] (float value, int) { return labelledNumberText (std::floor (value), "Step Val ", "st"); };
}
