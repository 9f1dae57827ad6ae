// Limit rows keyed by family, letter and digit, for names outside the records' own tables.
#pragma once

#include "model/RecordFields.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <iterator>

// A state, a whole preset, a unit preset or a property change can carry any
// number: "inf", "nan", 1e10, a row far past the source table. Every record
// limits its values by its own rows (RecordFields.h); the load's cleaning
// (StoredPropertyQuery) reads those, and rows of this kind for the few names
// no record holds (the header every rack unit carries, the racks' scroll
// position).
//
// A row names one field by (family, letter, digit): the family is what the
// handler already reads from the name (effect type, filter-model digit or
// modulator kind letter), the letter the field's suffix or field letter, the
// digit the name's last character (anyDigit for fields that ignore it).
struct StoredValueLimits
{
    enum class Kind : unsigned char
    {
        plain, // a switch, an int or a float: the value itself is limited
        slot,  // an FxModSlot: digit 0 is limited like a plain value, 1..4 are rows and amounts
        text   // a name the editor shows; no record reads it as a number
    };

    static constexpr int anyFamily = -1;
    static constexpr int anyDigit = -1;

    struct Row
    {
        int family;
        juce::juce_wchar letter;
        int digit;
        Kind kind;
        float low, high; // inclusive
        float fallback;  // the field's default, taken for a non-finite value
    };

    // The records' own rows keep the same limits (see FieldLimits).
    static constexpr int maxSourceRow = FieldLimits::maxSourceRow;
    static constexpr float maxOpenChoice = FieldLimits::maxOpenChoice;

    //==========================================================================
    // Non-finite gives the fallback, anything else is clamped to [low, high].
    static float limit (float value, float low, float high, float fallback) noexcept;

    // A slot's row (digits 1 and 3): outside 0..maxSourceRow, or not finite,
    // it names no source (0). An amount (digits 2 and 4): non-finite is 0,
    // otherwise clamped to -1..+1. Other digits are left to the caller.
    static float limitSlotMember (int digit, float value) noexcept;

    // The row of a family's table that names the field, or nullptr. Rows of
    // anyFamily are shared by all families (the unit header) and are looked
    // at after the family's own rows.
    static const Row* find (const Row* begin, const Row* end, int family, juce::juce_wchar letter, int digit) noexcept;

    // The value as the record may store it: by the row that names the field;
    // a field no row names keeps a finite value and takes 0 for a non-finite
    // one (the records ignore letters they do not list).
    static float apply (const Row* begin, const Row* end, int family, juce::juce_wchar letter, int digit,
                        float value) noexcept;

    template <typename Table>
    static float apply (const Table& table, int family, juce::juce_wchar letter, int digit, float value) noexcept
    {
        return apply (std::begin (table), std::end (table), family, letter, digit, value);
    }

    // The value as the given row (or no row) lets the record store it.
    static float applyRow (const Row* row, int digit, float value) noexcept;

    // The same rule for a stored number read at full precision: a finite
    // value beyond float's range is limited like any other, instead of
    // overflowing to infinity and taking the default.
    static double applyRow (const Row* row, int digit, double value) noexcept;

    // A family table's rows sorted by family and letter, rows of the same
    // family and letter kept in table order. find and apply then give what
    // the table's own find and apply give, by a binary search instead of a
    // scan of the whole table for every property change (host automation
    // calls them on the audio thread). Built once, before any lookup.
    template <std::size_t size> class SortedRows
    {
    public:
        explicit SortedRows (const Row (&table)[size]) noexcept
        {
            std::copy (std::begin (table), std::end (table), rows.begin());
            std::stable_sort (rows.begin(), rows.end(), before);
        }

        const Row* find (int family, juce::juce_wchar letter, int digit) const noexcept
        {
            if (const auto* row = findIn (family, letter, digit))
                return row;

            return findIn (anyFamily, letter, digit);
        }

        float apply (int family, juce::juce_wchar letter, int digit, float value) const noexcept
        {
            return applyRow (find (family, letter, digit), digit, value);
        }

    private:
        static bool before (const Row& a, const Row& b) noexcept
        {
            return a.family != b.family ? a.family < b.family : a.letter < b.letter;
        }

        const Row* findIn (int family, juce::juce_wchar letter, int digit) const noexcept
        {
            const Row key{ family, letter, anyDigit, Kind::plain, 0.0f, 0.0f, 0.0f };
            const auto range = std::equal_range (rows.begin(), rows.end(), key, before);

            for (auto it = range.first; it != range.second; ++it)
                if (it->digit == anyDigit || it->digit == digit)
                    return &*it;

            return nullptr;
        }

        std::array<Row, size> rows{};
    };

    //==========================================================================
    // Row builders for the family tables.
    static constexpr Row knob (int family, juce::juce_wchar letter, float initial) noexcept
    {
        return { family, letter, anyDigit, Kind::slot, 0.0f, 1.0f, initial };
    }

    static constexpr Row slotIn (int family, juce::juce_wchar letter, float low, float high, float initial) noexcept
    {
        return { family, letter, anyDigit, Kind::slot, low, high, initial };
    }

    static constexpr Row unit (int family, juce::juce_wchar letter, float initial, int digit = anyDigit) noexcept
    {
        return { family, letter, digit, Kind::plain, 0.0f, 1.0f, initial };
    }

    static constexpr Row toggle (int family, juce::juce_wchar letter, bool initial, int digit = anyDigit) noexcept
    {
        return { family, letter, digit, Kind::plain, 0.0f, 1.0f, initial ? 1.0f : 0.0f };
    }

    static constexpr Row choice (int family, juce::juce_wchar letter, int count, int initial,
                                 int digit = anyDigit) noexcept
    {
        return {
            family, letter, digit, Kind::plain, 0.0f, static_cast<float> (count - 1), static_cast<float> (initial)
        };
    }

    static constexpr Row openChoice (int family, juce::juce_wchar letter, int digit = anyDigit) noexcept
    {
        return { family, letter, digit, Kind::plain, 0.0f, maxOpenChoice, 0.0f };
    }

    static constexpr Row plainIn (int family, juce::juce_wchar letter, float low, float high, float initial,
                                  int digit = anyDigit) noexcept
    {
        return { family, letter, digit, Kind::plain, low, high, initial };
    }

    static constexpr Row text (int family, juce::juce_wchar letter, int digit = anyDigit) noexcept
    {
        return { family, letter, digit, Kind::text, 0.0f, 0.0f, 0.0f };
    }
};
