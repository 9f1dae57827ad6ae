// Reading unit property values as numbers and stored indexes as entries.
#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <iterator>
#include <optional>

// Names are read by StoredName; these are the readers of what a name holds
// and of the indexes a stored state carries.
struct UnitPropertyScheme
{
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
