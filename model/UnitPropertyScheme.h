// Reading unit property names by character position and property values as numbers.
#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <iterator>
#include <optional>

// Unit properties are named prefix plus suffix ("M_A3_k2", "F_B0_c0", "A1_c0").
// The handlers never split names into tokens: they read single characters at
// fixed positions, so every reader here tolerates short or damaged names by
// reading a missing or non-digit character as 0.
struct UnitPropertyScheme
{
    // Character positions inside a rack unit property such as "M_A3_k2".
    static constexpr int rackLetterPos = 0;
    static constexpr int kindLetterPos = 2;
    static constexpr int unitIndexPos = 3;
    static constexpr int suffixLetterPos = 5;

    // Character positions inside a filter-section property such as "A1_c0".
    static constexpr int filterModelPos = 1;
    static constexpr int filterFieldPos = 3;

    //==========================================================================
    // The value of a property as the handlers see it: the tree's value
    // (0 when missing) as text, parsed as a decimal number, narrowed to float.
    // A bool stored as true reads 1, a text reads as its leading number.
    static float unitControlValue (const juce::ValueTree& tree, const juce::Identifier& property);
    static float unitControlValue (const juce::var& value);

    static bool toBool (float value) noexcept { return value > 0.5f; }

    // Truncated toward zero. NaN reads 0 and values beyond the int range are
    // limited to it, because converting those to int is undefined.
    static int toInt (float value) noexcept;

    //==========================================================================
    // The decimal digit at a position; a missing or non-digit character reads 0.
    static int digitAt (const juce::String& name, int position) noexcept;

    // The character at a position, 0 when the name is shorter.
    static juce::juce_wchar charAt (const juce::String& name, int position) noexcept;

    static int lastDigit (const juce::String& name) noexcept;

    static int unitIndex (const juce::String& name) noexcept { return digitAt (name, unitIndexPos); }
    static juce::juce_wchar kindLetter (const juce::String& name) noexcept { return charAt (name, kindLetterPos); }
    static juce::juce_wchar suffixLetter (const juce::String& name) noexcept { return charAt (name, suffixLetterPos); }
    static int filterModelDigit (const juce::String& name) noexcept { return digitAt (name, filterModelPos); }
    static juce::juce_wchar filterFieldLetter (const juce::String& name) noexcept
    {
        return charAt (name, filterFieldPos);
    }

    //==========================================================================
    // The one range check for every index that comes from stored state (unit
    // digits, table digits, counts): the index when it lies in [0, size),
    // nothing otherwise. Out-of-range indexes are ignored by their callers.
    static std::optional<int> checkedIndex (int index, int size) noexcept
    {
        if (index >= 0 && index < size)
            return index;

        return std::nullopt;
    }

    // The element of a fixed array or container at a stored index, or nullptr.
    template <typename Container> static auto* recordAt (Container& records, int index) noexcept
    {
        using std::size;
        const auto checked = checkedIndex (index, static_cast<int> (size (records)));
        decltype (&records[0]) result = nullptr;

        if (checked.has_value())
            result = &records[static_cast<std::size_t> (*checked)];

        return result;
    }
};
