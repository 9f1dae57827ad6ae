// One table per record: every stored field, the letter that names it, how a value is kept and where it starts.
#pragma once

#include "model/FxModSlot.h"
#include "model/RelaxedAtomic.h"
#include "model/StoredName.h"
#include "model/UnitPropertyScheme.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <variant>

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

    // The last division a synced-rate knob names ("128/1" .. "1/64"): a
    // stored division is kept to what the knob can show, though the rate
    // helper plays one more.
    static constexpr float lastShownDivision = 13.0f;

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
    static constexpr int anyDigit = -1;

    juce::juce_wchar letter;
    RowKind kind;
    float low, high;          // inclusive
    float initial;            // where the member starts
    float fallback = initial; // what a non-finite value gives
    int onlyDigit = anyDigit; // a row of this last digit only, or of any

    // The value as this field may hold it; digit is the name's last digit.
    template <typename Number> Number limit (int digit, Number value) const noexcept
    {
        if (kind == RowKind::text)
            return FieldLimits::unlisted (value);

        if (kind == RowKind::knob && digit != 0 && digit <= 4)
            return FieldLimits::limitSlotMember (digit, value);

        return FieldLimits::limit (value, Number (low), Number (high), Number (fallback));
    }

    constexpr bool names (juce::juce_wchar nameLetter, int nameDigit) const noexcept
    {
        return letter == nameLetter && (onlyDigit == anyDigit || onlyDigit == nameDigit);
    }
};

//==============================================================================
// Where a field lies that is no member of the record itself: in a nested
// struct, in an entry of an array, or in the entry that the name's last digit
// picks (a table the digit addresses). FieldPath<Record>::to<steps...> makes
// one from its steps: a member pointer goes into a member, an integer into an
// array's entry, entryOfDigit (offset) into the entry digit + offset (none
// past the array's end).
enum class DigitEntry : int
{
};

constexpr DigitEntry entryOfDigit (int offset = 0) noexcept
{
    return static_cast<DigitEntry> (offset);
}

template <typename Record, typename Field> struct FieldReach
{
    Field* (*at) (Record&, int digit) noexcept;
    bool byDigit; // the name's digit picks the entry
};

template <typename Record> struct FieldPath
{
    template <auto... steps> static auto* reach (Record& record, int digit) noexcept
    {
        return follow<steps...> (&record, digit);
    }

    template <auto... steps>
    static constexpr FieldReach<Record, std::remove_pointer_t<decltype (reach<steps...> (std::declval<Record&>(), 0))>>
        to{ &reach<steps...>, (std::is_same_v<decltype (steps), DigitEntry> || ...) };

private:
    template <auto step, auto... rest, typename Object> static auto* follow (Object* object, int digit) noexcept
    {
        auto* next = take<step> (*object, digit);

        if constexpr (sizeof...(rest) == 0)
            return next;
        else
            return next != nullptr ? follow<rest...> (next, digit) : nullptr;
    }

    template <auto step, typename Object> static auto* take (Object& object, int digit) noexcept
    {
        using Step = decltype (step);

        if constexpr (std::is_member_object_pointer_v<Step>)
            return &(object.*step);
        else if constexpr (std::is_same_v<Step, DigitEntry>)
            return UnitPropertyScheme::recordAt (object, digit + static_cast<int> (step));
        else
            return &object[static_cast<std::size_t> (step)];
    }
};

// A row's field of one type: a member of the record (or of a base) or a
// FieldReach. There is no empty one: a row that fills nothing says so with
// its target (NoField), not with a null reference.
template <typename Record, typename Field> struct FieldRef
{
    Field Record::*member = nullptr;
    FieldReach<Record, Field> reach{ nullptr, false };
    // Set with a reach: the compile-time row checks ask this instead of
    // comparing the reach's function address with null, which instrumented
    // (sanitizer) builds cannot fold at compile time.
    bool reached = false;

    template <typename Owner>
    constexpr FieldRef (Field Owner::*ownerMember) noexcept
        : member (ownerMember)
    {
    }
    constexpr FieldRef (FieldReach<Record, Field> path) noexcept
        : reach (path)
        , reached (true)
    {
    }

    // Whether it leads anywhere (a null member pointer does not).
    constexpr bool isSet() const noexcept { return member != nullptr || reached; }

    // The field of the record the name's digit selects, or nullptr.
    Field* in (Record& record, int digit) const noexcept
    {
        if (member != nullptr)
            return &(record.*member);

        return reach.at != nullptr ? reach.at (record, digit) : nullptr;
    }
};

// What a row holds before a builder made it (a table entry no builder
// filled): joinRows refuses it.
struct UnbuiltRow
{
};

// The target of a row that fills no field: a property only the panel reads
// (Fields::panelOnly).
struct NoField
{
};

// The one thing a row fills: a field of one of the four types a record
// stores, or nothing where the row says so. The builders pick the type, so
// a row cannot hold two targets.
template <typename Record>
using FieldTarget = std::variant<UnbuiltRow,
                                 NoField,
                                 FieldRef<Record, RelaxedAtomic<bool>>,
                                 FieldRef<Record, RelaxedAtomic<int>>,
                                 FieldRef<Record, RelaxedAtomic<float>>,
                                 FieldRef<Record, FxModSlot>>;

// A row of a record's table: the field's description and the one field it
// fills, or none for a property only the panel reads (Fields::panelOnly).
template <typename Record> struct FieldRow : FieldSpec
{
    FieldTarget<Record> target;

    // Code of the record that stores the already limited value in place of
    // the row, for a field whose store moves others; nullptr: the row stores.
    using Store = void (*) (Record&, const StoredName& name, float value);
    Store storedBy = nullptr;

    // Stores an already limited value; false when the row has no field (a
    // property only the panel reads) or the digit picks no entry.
    bool store (Record& record, const StoredName& name, float value) const noexcept
    {
        if (storedBy != nullptr)
        {
            storedBy (record, name, value);
            return true;
        }

        const auto digit = name.digit;

        if (auto* f = fieldIn<RelaxedAtomic<bool>> (record, digit))
            *f = UnitPropertyScheme::toBool (value);
        else if (auto* i = fieldIn<RelaxedAtomic<int>> (record, digit))
            *i = kind == RowKind::tableIndex
                     ? std::clamp (UnitPropertyScheme::toInt (value), 0, static_cast<int> (high))
                     : UnitPropertyScheme::toInt (value);
        else if (auto* r = fieldIn<RelaxedAtomic<float>> (record, digit))
            *r = value;
        else if (auto* s = fieldIn<FxModSlot> (record, digit))
            FxModSlot::applyProperty (*s, digit, value);
        else
            return false;

        return true;
    }

    // Every entry a digit can pick starts at the initial value too.
    void initialise (Record& record) const noexcept
    {
        const auto lastDigit = byDigit() ? 9 : 0;

        for (int digit = 0; digit <= lastDigit; ++digit)
        {
            if (auto* f = fieldIn<RelaxedAtomic<bool>> (record, digit))
                *f = initial > 0.5f;
            else if (auto* i = fieldIn<RelaxedAtomic<int>> (record, digit))
                *i = static_cast<int> (initial);
            else if (auto* r = fieldIn<RelaxedAtomic<float>> (record, digit))
                *r = initial;
            else if (auto* s = fieldIn<FxModSlot> (record, digit))
                s->value = initial;
        }
    }

    // The one rule for a name's last digit: a row of one digit takes that
    // digit; a knob its value (0) and its slot members (1 to 4); a row whose
    // entry the digit picks any digit; every other row 0 only, so the apply
    // and the load's cleaning take and keep the same names. Without a digit
    // (anyDigit) any row of the letter answers.
    constexpr bool names (juce::juce_wchar nameLetter, int nameDigit) const noexcept
    {
        if (letter != nameLetter)
            return false;

        if (nameDigit == anyDigit)
            return true;

        if (onlyDigit != anyDigit)
            return onlyDigit == nameDigit;

        return kind == RowKind::knob || byDigit() || nameDigit == 0;
    }

    // Built, leading to its field, and stored by code only where it has
    // one: what joinRows checks of every table when it is compiled.
    constexpr bool isWellFormed() const noexcept
    {
        if (std::holds_alternative<UnbuiltRow> (target))
            return false;

        if (std::holds_alternative<NoField> (target))
            return storedBy == nullptr;

        return std::visit ([] (const auto& ref) { return isSetRef (ref); }, target);
    }

    // Whether the name's last digit picks the entry the row fills.
    constexpr bool byDigit() const noexcept
    {
        return std::visit ([] (const auto& ref) { return isReachedByDigit (ref); }, target);
    }

    // Whether the row fills a field of this type.
    template <typename Field> constexpr bool fills() const noexcept
    {
        return std::holds_alternative<FieldRef<Record, Field>> (target);
    }

    // The row's field of this type in the record, or nullptr when the row
    // fills a field of another type, none, or the digit picks no entry.
    template <typename Field> Field* fieldIn (Record& record, int digit) const noexcept
    {
        const auto* ref = std::get_if<FieldRef<Record, Field>> (&target);
        return ref != nullptr ? ref->in (record, digit) : nullptr;
    }

private:
    template <typename Field> static constexpr bool isSetRef (const FieldRef<Record, Field>& ref) noexcept
    {
        return ref.isSet();
    }
    template <typename Field> static constexpr bool isReachedByDigit (const FieldRef<Record, Field>& ref) noexcept
    {
        return ref.reach.byDigit;
    }
    static constexpr bool isSetRef (const UnbuiltRow&) noexcept { return false; }
    static constexpr bool isSetRef (const NoField&) noexcept { return false; }
    static constexpr bool isReachedByDigit (const UnbuiltRow&) noexcept { return false; }
    static constexpr bool isReachedByDigit (const NoField&) noexcept { return false; }

public:
    //==========================================================================
    // The row of the one given last digit (letters whose digits name different fields).
    constexpr FieldRow atDigit (int digitOfRow) const noexcept
    {
        auto row = *this;
        row.onlyDigit = digitOfRow;
        return row;
    }

    // A non-finite value gives another value than the initial one.
    constexpr FieldRow withFallback (float value) const noexcept
    {
        auto row = *this;
        row.fallback = value;
        return row;
    }

    constexpr FieldRow storedByCode (Store code) const noexcept
    {
        auto row = *this;
        row.storedBy = code;
        return row;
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

    // The row of the letter (and of the name's last digit, for rows of one digit).
    const FieldRow<Record>* find (juce::juce_wchar letter, int digit = FieldSpec::anyDigit) const noexcept
    {
        for (const auto& row : *this)
            if (row.names (letter, digit))
                return &row;

        return nullptr;
    }

    // The value the field of this letter may hold (see FieldLimits::unlisted
    // for letters no row names).
    template <typename Number> Number limit (juce::juce_wchar letter, int digit, Number value) const noexcept
    {
        const auto* row = find (letter, digit);
        return row != nullptr ? row->limit (digit, value) : FieldLimits::unlisted (value);
    }

    // The row of the name's letter and digit.
    const FieldRow<Record>* find (const StoredName& name) const noexcept { return find (name.letter, name.digit); }

    // Stores an already limited value in the field the name's letter and
    // digit select; false when no row names it or its row stores nothing.
    bool store (Record& record, const StoredName& name, float value) const noexcept
    {
        const auto* row = find (name);
        return row != nullptr && row->store (record, name, value);
    }

    // Limits the raw value by the row of the name's letter and stores it;
    // false when no row names it or its row stores nothing, so that callers
    // react only to what a row took.
    bool apply (Record& record, const StoredName& name, float rawValue) const noexcept
    {
        const auto* row = find (name);
        return row != nullptr && row->store (record, name, row->limit (name.digit, rawValue));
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
// Row builders. A field is a member of the record or of a base of it, or a
// FieldReach (FieldPath::to) into a nested struct or array.
template <typename Record> struct Fields
{
    using Row = FieldRow<Record>;
    template <typename Field> using Ref = FieldRef<Record, Field>;

    static constexpr Row toggle (juce::juce_wchar letter, Ref<RelaxedAtomic<bool>> field, bool initial) noexcept
    {
        return { { letter, RowKind::toggle, 0.0f, 1.0f, initial ? 1.0f : 0.0f }, field };
    }

    static constexpr Row choice (juce::juce_wchar letter, Ref<RelaxedAtomic<int>> field, int count,
                                 int initial) noexcept
    {
        return { { letter, RowKind::choice, 0.0f, static_cast<float> (count - 1), static_cast<float> (initial) },
                 field };
    }

    // A choice whose index the engine uses directly to pick one of its
    // tables. The only difference to choice: the store clamps it as well, so
    // a record filled past its rows never points beyond them.
    static constexpr Row tableIndex (juce::juce_wchar letter, Ref<RelaxedAtomic<int>> field, int count,
                                     int initial) noexcept
    {
        auto row = choice (letter, field, count, initial);
        row.kind = RowKind::tableIndex;
        return row;
    }

    // A mode index whose meaning the engine defines (FieldLimits::maxOpenChoice).
    static constexpr Row openChoice (juce::juce_wchar letter, Ref<RelaxedAtomic<int>> field) noexcept
    {
        return { { letter, RowKind::choice, 0.0f, FieldLimits::maxOpenChoice, 0.0f }, field };
    }

    static constexpr Row number (juce::juce_wchar letter, Ref<RelaxedAtomic<int>> field, float low, float high,
                                 float initial) noexcept
    {
        return { { letter, RowKind::number, low, high, initial }, field };
    }

    static constexpr Row number (juce::juce_wchar letter, Ref<RelaxedAtomic<float>> field, float low, float high,
                                 float initial) noexcept
    {
        return { { letter, RowKind::number, low, high, initial }, field };
    }

    static constexpr Row unit (juce::juce_wchar letter, Ref<RelaxedAtomic<float>> field, float initial) noexcept
    {
        return number (letter, field, 0.0f, 1.0f, initial);
    }

    // The one row with limits and no field: a property the unit keeps for
    // its panel and no member reads. The row names it, so a loaded state
    // keeps it, clean; storing it stores nothing.
    static constexpr Row panelOnly (juce::juce_wchar letter, RowKind kind, float low, float high,
                                    float initial) noexcept
    {
        return { { letter, kind, low, high, initial }, NoField{} };
    }

    // A name the unit keeps for its panel (a text, not a number).
    static constexpr Row text (juce::juce_wchar letter) noexcept
    {
        return panelOnly (letter, RowKind::text, 0.0f, 0.0f, 0.0f);
    }

    static constexpr Row knob (juce::juce_wchar letter, Ref<FxModSlot> field, float initial) noexcept
    {
        return knobIn (letter, field, 0.0f, 1.0f, initial);
    }

    static constexpr Row knobIn (juce::juce_wchar letter, Ref<FxModSlot> field, float low, float high,
                                 float initial) noexcept
    {
        return { { letter, RowKind::knob, low, high, initial }, field };
    }
};

// Where a fresh unit's panel puts a field that the record starts elsewhere
// (the record's start holds only until the unit is added): a damaged stored
// value must sound like the fresh unit, so it gives this value instead.
struct FreshValue
{
    juce::juce_wchar letter;
    float value;
};

// The rows with the fresh values of the given letters as their fallback. A
// letter no row has is a mistake in the table: it stops the compile.
template <typename Row, std::size_t size, std::size_t count>
constexpr std::array<Row, size> withFreshValues (std::array<Row, size> rows, const FreshValue (&values)[count])
{
    for (const auto& fresh : values)
    {
        bool named = false;
        for (auto& row : rows)
        {
            if (row.letter == fresh.letter)
            {
                row.fallback = fresh.value;
                named = true;
            }
        }

        if (! named)
            throw "a fresh value for a letter no row has";
    }
    return rows;
}

// The rows of several parts (a shared header, a shared base, the record's
// own) as one table; a table of one part is joinRows of it alone. A row with
// no field that does not say so, or with several, stops the compile.
template <typename Row, std::size_t... sizes> constexpr auto joinRows (const std::array<Row, sizes>&... parts)
{
    std::array<Row, (sizes + ...)> rows{};
    std::size_t next = 0;
    const auto append = [&rows, &next ](const auto& part) constexpr
    {
        for (std::size_t i = 0; i < part.size(); ++i)
            rows[next++] = part[i];
    };
    (append (parts), ...);

    for (const auto& row : rows)
        if (! row.isWellFormed())
            throw "a row that fills no field without saying so, or several";

    return rows;
}
