// Finding a text in a range of strings.
#pragma once

#include <juce_core/juce_core.h>

// The first element of [first, last) with the same text, or last when there
// is none.
const juce::String* findStringInArray (const juce::String* first, const juce::String* last,
                                       const juce::String& text) noexcept;
