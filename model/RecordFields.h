// One table per record: every stored field, the letter that names it, how a value is kept and where it starts.
#pragma once

#include "model/FxModSlot.h"
#include "model/RelaxedAtomic.h"
#include "model/UnitPropertyScheme.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

// A state, a whole preset, a unit preset or a property change can carry any
// number: "inf", "nan", 1e10, a source row far past the table. A record's
// rows say, for each letter it stores, what the field holds: the handlers
// limit every value by the row before the record stores it, the members
// start at the row's initial value, and the load's cleaning reads the same
// rows. What the engines read is therefore always finite and in range, and
// the audio thread reads the members as plain relaxed atomics, never the rows.
enum class RowKind : unsigned char
{
    toggle,     // a switch, on above 0.5
    choice,     // an index 0 .. count - 1, truncated
    tableIndex, // a choice the engine uses to pick one of its tables: also
                // clamped where it is stored, so a record filled directly
                // never points past them
    number,     // a plain number in low .. high (an int member truncates it)
    knob,       // an FxModSlot: digit 0 is the knob in low .. high, 1 to 4 its modulation
    text        // a name the editor shows; nothing reads it as a number
};

struct FieldLimits
{
    // Limits of a modulation source row and amount (slot digits 1/3 and 2/4).
    static constexpr int maxSourceRow = 56;

    // A mode index whose meaning the engine defines: kept non-negative and
    // small; the engine still limits it to its own table.
    static constexpr float maxOpenChoice = 31.0f;

    // Non-finite gives the fallback, anything else is clamped to [low, high].
    // Numbers are limited as floats where they reach a record and at full
    // precision where a loaded tree is cleaned (a finite 1e300 is then
    // limited like any other number instead of overflowing).
    template <typename Number> static Number limit (Number value, Number low, Number high, Number fallback) noexcept
    {
        if (! std::isfinite (value))
            return fallback;

        return value < low ? low : (value > high ? high : value);
    }

    // A slot's row (digits 1 and 3): outside 0..maxSourceRow, or not finite,
    // it names no source (0). An amount (digits 2 and 4): non-finite is 0,
    // otherwise clamped to -1..+1. Other digits are left to the caller.
    template <typename Number> static Number limitSlotMember (int digit, Number value) noexcept
    {
        if (digit == 1 || digit == 3)
            return (std::isfinite (value) && value >= Number (0) && value < static_cast<Number> (maxSourceRow + 1))
                       ? value
                       : Number (0);
        if (digit == 2 || digit == 4)
            return limit (value, Number (-1), Number (1), Number (0));

        return value;
    }

    // What a letter no row names may carry: the records ignore it, a
    // non-finite value reads 0.
    template <typename Number> static Number unlisted (Number value) noexcept
    {
        return std::isfinite (value) ? value : Number (0);
    }
};

// What a row says about its field, whatever record holds it.
struct FieldSpec
{
    juce::juce_wchar letter;
    RowKind kind;
    float low, high; // inclusive
    float initial;   // also what a non-finite value gives

    // The value as this field may hold it; digit is the name's last digit.
    template <typename Number> Number limit (int digit, Number value) const noexcept
    {
        if (kind == RowKind::text)
            return FieldLimits::unlisted (value);

        if (kind == RowKind::knob && digit != 0 && digit <= 4)
            return FieldLimits::limitSlotMember (digit, value);

        return FieldLimits::limit (value, Number (low), Number (high), Number (initial));
    }
};

// A row of a record's table: the field's description and the member it fills. A row without
// a member names a property whose value the record's code stores itself (an
// entry of a table the name's digit addresses) or that only the panel reads.
template <typename Record> struct FieldRow : FieldSpec
{
    RelaxedAtomic<bool> Record::*flag;
    RelaxedAtomic<int> Record::*index;
    RelaxedAtomic<float> Record::*real;
    FxModSlot Record::*slot;

    void store (Record& record, const juce::String& name, float value) const noexcept
    {
        if (flag != nullptr)
            record.*flag = UnitPropertyScheme::toBool (value);
        else if (index != nullptr)
            record.*index = kind == RowKind::tableIndex
                                ? std::clamp (UnitPropertyScheme::toInt (value), 0, static_cast<int> (high))
                                : UnitPropertyScheme::toInt (value);
        else if (real != nullptr)
            record.*real = value;
        else if (slot != nullptr)
            FxModSlot::applyProperty (record.*slot, name, value);
    }

    void initialise (Record& record) const noexcept
    {
        if (flag != nullptr)
            record.*flag = initial > 0.5f;
        else if (index != nullptr)
            record.*index = static_cast<int> (initial);
        else if (real != nullptr)
            record.*real = initial;
        else if (slot != nullptr)
            (record.*slot).value = initial;
    }
};

// A record's rows, found by letter (a record has a few dozen at most, so a
// scan costs less than the name's characters did to read).
template <typename Record> class FieldTable
{
public:
    template <std::size_t size>
    constexpr FieldTable (const std::array<FieldRow<Record>, size>& rows) noexcept
        : first (rows.data())
        , count (size)
    {
    }

    const FieldRow<Record>* begin() const noexcept { return first; }
    const FieldRow<Record>* end() const noexcept { return first + count; }

    const FieldRow<Record>* find (juce::juce_wchar letter) const noexcept
    {
        for (const auto& row : *this)
            if (row.letter == letter)
                return &row;

        return nullptr;
    }

    // The value the field of this letter may hold (see FieldLimits::unlisted
    // for letters no row names).
    template <typename Number> Number limit (juce::juce_wchar letter, int digit, Number value) const noexcept
    {
        const auto* row = find (letter);
        return row != nullptr ? row->limit (digit, value) : FieldLimits::unlisted (value);
    }

    // Stores an already limited value in the field of the letter; false when
    // no row names it.
    bool store (Record& record, juce::juce_wchar letter, const juce::String& name, float value) const noexcept
    {
        const auto* row = find (letter);
        if (row == nullptr)
            return false;

        row->store (record, name, value);
        return true;
    }

    // Limits the raw value by the letter's row and stores it.
    void apply (Record& record, juce::juce_wchar letter, const juce::String& name, float rawValue) const noexcept
    {
        if (const auto* row = find (letter))
            row->store (record, name, row->limit (UnitPropertyScheme::lastDigit (name), rawValue));
    }

    void initialise (Record& record) const noexcept
    {
        for (const auto& row : *this)
            row.initialise (record);
    }

private:
    const FieldRow<Record>* first;
    std::size_t count;
};

//==============================================================================
// Row builders. Members of a base of the record convert to the record's.
template <typename Record> struct Fields
{
    using Row = FieldRow<Record>;

    template <typename Owner>
    static constexpr Row toggle (juce::juce_wchar letter, RelaxedAtomic<bool> Owner::*member, bool initial) noexcept
    {
        return { { letter, RowKind::toggle, 0.0f, 1.0f, initial ? 1.0f : 0.0f }, member, nullptr, nullptr, nullptr };
    }

    template <typename Owner>
    static constexpr Row choice (juce::juce_wchar letter, RelaxedAtomic<int> Owner::*member, int count,
                                 int initial) noexcept
    {
        return { { letter, RowKind::choice, 0.0f, static_cast<float> (count - 1), static_cast<float> (initial) },
                 nullptr,
                 member,
                 nullptr,
                 nullptr };
    }

    template <typename Owner>
    static constexpr Row tableIndex (juce::juce_wchar letter, RelaxedAtomic<int> Owner::*member, int count,
                                     int initial) noexcept
    {
        return { { letter, RowKind::tableIndex, 0.0f, static_cast<float> (count - 1), static_cast<float> (initial) },
                 nullptr,
                 member,
                 nullptr,
                 nullptr };
    }

    // A mode index whose meaning the engine defines (FieldLimits::maxOpenChoice).
    template <typename Owner>
    static constexpr Row openChoice (juce::juce_wchar letter, RelaxedAtomic<int> Owner::*member) noexcept
    {
        return {
            { letter, RowKind::choice, 0.0f, FieldLimits::maxOpenChoice, 0.0f }, nullptr, member, nullptr, nullptr
        };
    }

    template <typename Owner>
    static constexpr Row number (juce::juce_wchar letter, RelaxedAtomic<int> Owner::*member, float low, float high,
                                 float initial) noexcept
    {
        return { { letter, RowKind::number, low, high, initial }, nullptr, member, nullptr, nullptr };
    }

    template <typename Owner>
    static constexpr Row number (juce::juce_wchar letter, RelaxedAtomic<float> Owner::*member, float low, float high,
                                 float initial) noexcept
    {
        return { { letter, RowKind::number, low, high, initial }, nullptr, nullptr, member, nullptr };
    }

    template <typename Owner>
    static constexpr Row unit (juce::juce_wchar letter, RelaxedAtomic<float> Owner::*member, float initial) noexcept
    {
        return number (letter, member, 0.0f, 1.0f, initial);
    }

    // A field the record's code stores itself (an entry of a table the
    // name's digit addresses): the row gives its limits only.
    static constexpr Row entry (juce::juce_wchar letter, RowKind kind, float low, float high, float initial) noexcept
    {
        return { { letter, kind, low, high, initial }, nullptr, nullptr, nullptr, nullptr };
    }

    // A property the unit keeps for its panel and no member reads: the row
    // names it, so a loaded state keeps it, clean.
    static constexpr Row panelOnly (juce::juce_wchar letter, RowKind kind, float low, float high,
                                    float initial) noexcept
    {
        return entry (letter, kind, low, high, initial);
    }

    // A name the unit keeps for its panel (a text, not a number).
    static constexpr Row text (juce::juce_wchar letter) noexcept
    {
        return entry (letter, RowKind::text, 0.0f, 0.0f, 0.0f);
    }

    template <typename Owner>
    static constexpr Row knob (juce::juce_wchar letter, FxModSlot Owner::*member, float initial) noexcept
    {
        return knobIn (letter, member, 0.0f, 1.0f, initial);
    }

    template <typename Owner>
    static constexpr Row knobIn (juce::juce_wchar letter, FxModSlot Owner::*member, float low, float high,
                                 float initial) noexcept
    {
        return { { letter, RowKind::knob, low, high, initial }, nullptr, nullptr, nullptr, member };
    }
};

// The rows of several parts (a shared header, a shared base, the record's
// own) as one table.
template <typename Row, std::size_t... sizes> constexpr auto joinRows (const std::array<Row, sizes>&... parts) noexcept
{
    std::array<Row, (sizes + ...)> rows{};
    std::size_t next = 0;
    const auto append = [&rows, &next ](const auto& part) constexpr
    {
        for (std::size_t i = 0; i < part.size(); ++i)
            rows[next++] = part[i];
    };
    (append (parts), ...);
    return rows;
}
