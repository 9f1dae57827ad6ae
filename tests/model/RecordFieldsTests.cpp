// The row machinery on a small record of its own: fields in a nested
// struct, in an array's entry, in the entry the name's digit picks, and
// letters whose digits name different fields.
#include "model/RecordFields.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <type_traits>

namespace
{
    // This record's own spelling, "x_<letter><digit>".
    StoredName nameOf (const char* text)
    {
        StoredName name;
        name.letter = static_cast<juce::juce_wchar> (text[2]);
        name.digit = text[3] - '0';
        return name;
    }

    struct Nested
    {
        FxModSlot knob;
        RelaxedAtomic<float> level;
    };

    struct Record
    {
        Nested inner;
        std::array<Nested, 2> pair;
        std::array<RelaxedAtomic<int>, 4> steps;
        RelaxedAtomic<bool> first, second;

        static FieldTable<Record> fields() noexcept
        {
            using F = Fields<Record>;
            static constexpr std::array<FieldRow<Record>, 7> rows{ {
                F::unit ('a', FieldPath<Record>::to<&Record::inner, &Nested::level>, 0.75f).withFallback (0.5f),
                F::knob ('k', FieldPath<Record>::to<&Record::pair, 1, &Nested::knob>, 0.25f),
                // Steps 0..3 at "s" by digit, steps 2..3 again at "t".
                F::number ('s', FieldPath<Record>::to<&Record::steps, entryOfDigit()>, -5.0f, 5.0f, 2.0f),
                F::number ('t', FieldPath<Record>::to<&Record::steps, entryOfDigit (2)>, -5.0f, 5.0f, 2.0f),
                F::toggle ('v', &Record::first, true).atDigit (0),
                F::toggle ('v', &Record::second, false).atDigit (1),
                F::panelOnly ('c', RowKind::choice, 0.0f, 2.0f, 1.0f),
            } };
            return rows;
        }
    };

    // A row holds one target by its type: a builder takes a field of one
    // type and no null, and a table entry no builder made is refused when
    // the table is compiled, as a row with no field must say so.
    static_assert (! std::is_constructible_v<FieldRef<Record, RelaxedAtomic<int>>, std::nullptr_t>);
    static_assert (! FieldRow<Record>{}.isWellFormed());
    static_assert (Fields<Record>::panelOnly ('p', RowKind::number, 0.0f, 1.0f, 0.0f).isWellFormed());
    static_assert (Fields<Record>::toggle ('v', &Record::first, true).isWellFormed());

    Record fresh()
    {
        Record record;
        Record::fields().initialise (record);
        return record;
    }
} // namespace

TEST (RecordFields, RowsStartEveryFieldTheyReach)
{
    const auto r = fresh();

    EXPECT_EQ (r.inner.level.get(), 0.75f); // the initial value, not the fallback
    EXPECT_EQ (r.pair[1].knob.value.get(), 0.25f);
    EXPECT_EQ (r.pair[0].knob.value.get(), 0.0f); // no row names the first entry
    for (const auto& step : r.steps)
        EXPECT_EQ (step.get(), 2); // every entry a digit can pick
    EXPECT_TRUE (r.first.get());
    EXPECT_FALSE (r.second.get());
}

TEST (RecordFields, TheNamesDigitPicksTheEntryOrTheRowAndNothingPastThem)
{
    struct Case
    {
        const char* name;
        float value;
        int step; // the entry expected to change, -1 for none
        int expected;
    };
    const Case cases[] = {
        { "x_s0", -9.0f, 0, -5 }, { "x_s3", 4.6f, 3, 4 },  { "x_t0", 1.0f, 2, 1 },
        { "x_t1", 9.0f, 3, 5 },   { "x_t2", 1.0f, -1, 0 }, { "x_s9", 1.0f, -1, 0 },
    };

    for (const auto& c : cases)
    {
        auto r = fresh();
        Record::fields().apply (r, nameOf (c.name), c.value);

        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (r.steps[(size_t) i].get(), i == c.step ? c.expected : 2) << c.name << " entry " << i;
    }

    const auto table = Record::fields();
    EXPECT_EQ (table.find ('v', 2), nullptr); // neither of the letter's digits

    auto r = fresh();
    table.apply (r, nameOf ("x_v1"), 1.0f);
    table.apply (r, nameOf ("x_v0"), 0.0f);
    EXPECT_TRUE (r.second.get());
    EXPECT_FALSE (r.first.get());

    table.apply (r, nameOf ("x_k2"), -3.0f); // the knob's first amount, in the second entry
    EXPECT_EQ (r.pair[1].knob.amountA.get(), -1.0f);
    EXPECT_EQ (r.pair[0].knob.amountA.get(), 0.0f);
}

TEST (RecordFields, ANonFiniteValueGivesTheFallbackWhereTheRowHasOne)
{
    auto r = fresh();
    const auto table = Record::fields();

    table.apply (r, nameOf ("x_a0"), std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (r.inner.level.get(), 0.5f);
    table.apply (r, nameOf ("x_s1"), std::numeric_limits<float>::infinity());
    EXPECT_EQ (r.steps[1].get(), 2);

    EXPECT_EQ (table.find ('c')->limit (0, std::numeric_limits<float>::quiet_NaN()), 1.0f); // a row of limits only
}

// A store reports what it did: a row with no field stores nothing, and
// neither does a letter no row names or an entry past the table.
TEST (RecordFields, AStoreReportsWhetherAFieldTookTheValue)
{
    struct Case
    {
        const char* name;
        bool stored;
    };
    const Case cases[] = {
        { "x_a0", true }, { "x_s3", true }, { "x_v1", true }, { "x_c0", false }, { "x_q0", false }, { "x_s9", false },
    };

    for (const auto& c : cases)
    {
        auto r = fresh();
        EXPECT_EQ (Record::fields().store (r, nameOf (c.name), 1.0f), c.stored) << c.name;
    }
}
