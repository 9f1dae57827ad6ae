/*
 * Converts between a stored block's text and its three numbers, and builds the names under which
 * blocks are stored. parse either gives an entry that lies wholly inside the grid or gives
 * nothing. readSlot passes each property of a slot through it, so its callers get only such
 * entries.
 */
#include "model/TrigSeqPatternEntry.h"

namespace
{
    // An optional sign and decimal digits; anything else (a damaged state) is
    // not a number. Nine digits at most, so no sum of two can overflow an int.
    std::optional<int> parseNumber (const juce::String& token)
    {
        const auto text = token.trim();
        const auto negative = text.startsWithChar ('-');
        const auto digits = (negative || text.startsWithChar ('+')) ? text.substring (1) : text;

        // The empty test matters because containsOnly accepts an empty string: a lone "-" would
        // otherwise read as 0. Only one sign was removed, so "+-5" fails here too.
        if (digits.isEmpty() || digits.length() > 9 || ! digits.containsOnly ("0123456789"))
            return std::nullopt;

        const auto magnitude = digits.getIntValue();
        return negative ? -magnitude : magnitude;
    }
} // namespace

std::optional<TrigSeqPatternEntry> TrigSeqPatternEntry::parse (const juce::var& storedValue)
{
    const auto parts = juce::StringArray::fromTokens (storedValue.toString(), "_", "\"");

    if (parts.size() != 3)
        return std::nullopt;

    const auto track = parseNumber (parts[0]);
    const auto start = parseNumber (parts[1]);
    const auto length = parseNumber (parts[2]);

    // Tests whether each number was read, not its value, so track 0 and start 0 pass.
    if (! (track && start && length))
        return std::nullopt;

    if (! juce::isPositiveAndBelow (*track, numTracks) || ! juce::isPositiveAndBelow (*start, numSteps) || *length < 1)
        return std::nullopt;

    // With start 30 and length 5 the length becomes 2 and end() is 32. As start is at most 31, at
    // least one step remains.
    return TrigSeqPatternEntry{ *track, *start, juce::jmin (*length, numSteps - *start) };
}

juce::String TrigSeqPatternEntry::toText() const
{
    return juce::String (track) + "_" + juce::String (start) + "_" + juce::String (length);
}

juce::Identifier TrigSeqPatternEntry::slotType (int patternIndex)
{
    return "gridptrn" + juce::String (patternIndex + 1);
}

juce::Identifier TrigSeqPatternEntry::propertyName (int number)
{
    return "G_" + juce::String (number);
}

std::vector<TrigSeqPatternEntry> TrigSeqPatternEntry::readSlot (const juce::ValueTree& slot)
{
    std::vector<TrigSeqPatternEntry> entries;

    // Goes by value and ignores the property's name. A skipped entry leaves no gap, so an index in
    // the result need not match the number in "G_1", "G_2".
    for (int i = 0; i < slot.getNumProperties(); ++i)
        if (const auto entry = parse (slot.getProperty (slot.getPropertyName (i))))
            entries.push_back (*entry);

    return entries;
}
