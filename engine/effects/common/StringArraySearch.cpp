/*
 * Compares strings one by one from the front, so an empty range returns last at once.
 */
#include "engine/effects/common/StringArraySearch.h"

const juce::String* findStringInArray (const juce::String* first, const juce::String* last,
                                       const juce::String& text) noexcept
{
    for (; first != last; ++first)
        if (*first == text)
            return first;

    return last;
}
