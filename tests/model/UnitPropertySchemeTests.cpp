/*
 * Covers the path from a stored property to a usable number, the check that keeps a stored index
 * inside its table, and the marker that tells another thread something changed. Values are first
 * turned into a float, and the switch and whole-number readings are taken from that float. The
 * marker tests use a small handler whose callbacks raise it, first on one thread and then with one
 * thread raising and another taking.
 */
#include "model/NqDataModelBase.h"
#include "model/StoredName.h"
#include "model/UnitPropertyScheme.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <limits>
#include <thread>
#include <vector>

using Scheme = UnitPropertyScheme;

TEST (UnitPropertyScheme, ValuesReadThroughTextAsNumbers)
{
    struct Case
    {
        juce::var stored;
        float value;
        bool asBool;
        int asInt;
    };

    // The two readings can disagree: 0.51 is on as a switch, since it is above 0.5, but 0 as a
    // whole number. A negative value is off, however large.
    const Case cases[] = {
        { true, 1.0f, true, 1 },      { false, 0.0f, false, 0 },
        { 0.5, 0.5f, false, 0 }, // exactly 0.5 is off
        { 0.51, 0.51f, true, 0 },     { 7.9, 7.9f, true, 7 },
        { -2.7, -2.7f, false, -2 }, // truncated toward zero
        { 12, 12.0f, true, 12 },      { "3.25", 3.25f, true, 3 },
        { "16abc", 16.0f, true, 16 }, // a text reads as its leading number
        { "abc", 0.0f, false, 0 },    { juce::var(), 0.0f, false, 0 },
    };

    for (const auto& c : cases)
    {
        const auto v = Scheme::unitControlValue (c.stored);
        EXPECT_FLOAT_EQ (v, c.value) << c.stored.toString();
        EXPECT_EQ (Scheme::toBool (v), c.asBool) << c.stored.toString();
        EXPECT_EQ (Scheme::toInt (v), c.asInt) << c.stored.toString();
    }

    juce::ValueTree unit ("M_A0_");
    unit.setProperty ("M_A0_a0", true, nullptr);
    // An exact comparison is fine here, because true reads as exactly 1.
    EXPECT_EQ (Scheme::unitControlValue (unit, "M_A0_a0"), 1.0f);
    EXPECT_EQ (Scheme::unitControlValue (unit, "M_A0_missing"), 0.0f); // a missing property applies as 0
}

TEST (UnitPropertyScheme, IntConversionOfDamagedValuesStaysDefined)
{
    // Converting a NaN or an out-of-range float to int is undefined in C++, so toInt has to limit
    // the value first. The largest int, 2147483647, has no exact float; the nearest one below it
    // is 2147483520, which is 127 less. The smallest int is a power of two and needs no such
    // allowance.
    const std::pair<float, int> cases[] = {
        { std::numeric_limits<float>::quiet_NaN(), 0 },
        { std::numeric_limits<float>::infinity(), std::numeric_limits<int>::max() - 127 },
        { -std::numeric_limits<float>::infinity(), std::numeric_limits<int>::min() },
        { 1.0e20f, std::numeric_limits<int>::max() - 127 },
        { -1.0e20f, std::numeric_limits<int>::min() },
    };

    for (const auto& [value, expected] : cases)
        EXPECT_EQ (Scheme::toInt (value), expected) << value;
}

TEST (UnitPropertyScheme, StoredIndexesOutsideTheirTableAreRejected)
{
    // Each record holds 10 plus its index, so the value shows that the pointer leads to the right
    // record and not merely to some record.
    std::array<int, 4> records{ 10, 11, 12, 13 };
    std::vector<float> table{ 0.5f, 0.25f };
    int plain[3]{ 7, 8, 9 };

    const std::pair<int, bool> indexes[] = { { -1, false }, { 0, true },  { 3, true },
                                             { 4, false },  { 9, false }, { std::numeric_limits<int>::min(), false } };

    for (const auto& [index, inRange] : indexes)
    {
        EXPECT_EQ (Scheme::checkedIndex (index, 4).has_value(), inRange) << index;
        auto* record = Scheme::recordAt (records, index);
        EXPECT_EQ (record != nullptr, inRange) << index;
        if (record != nullptr)
            EXPECT_EQ (*record, 10 + index);
    }

    EXPECT_NE (Scheme::recordAt (table, 1), nullptr);
    // The bound is the table's own size, so 2 is already one past the end of this vector.
    EXPECT_EQ (Scheme::recordAt (table, 2), nullptr);
    EXPECT_EQ (*Scheme::recordAt (plain, 2), 9);
    EXPECT_EQ (Scheme::recordAt (plain, 3), nullptr);
    // An empty table has no valid index, not even 0.
    EXPECT_FALSE (Scheme::checkedIndex (0, 0).has_value());

    // Writing through the returned record changes the table itself.
    *Scheme::recordAt (records, 1) = 99;
    EXPECT_EQ (records[1], 99);
}

//==============================================================================
namespace
{
    // Both callbacks raise the same marker. The tree callback also keeps the unit number parsed
    // from the property name and the value read from the tree, so a test can see what arrived.
    struct TestHandler : NqDataModelBase
    {
        using NqDataModelBase::NqDataModelBase;

        void handleParameterChange (const juce::String&, float) override { markChanged(); }

        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override
        {
            markChanged();
            lastUnit = StoredName::read (StoredName::Area::modulationRack, property.toString()).unit;
            lastValue = unitControlValue (tree, property);
        }

        juce::UndoManager* getUndoManager() const { return undoManager; }

        // Starts at -1 so that a callback that never ran can't pass for unit 0.
        int lastUnit = -1;
        float lastValue = 0.0f;
    };
} // namespace

TEST (NqDataModelBase, ChangedMarkerIsTakenExactlyOnce)
{
    juce::UndoManager undo;
    TestHandler handler (&undo);
    EXPECT_EQ (handler.getUndoManager(), &undo);
    EXPECT_FALSE (handler.takeChanged());

    juce::ValueTree tree ("modmain");
    tree.addListener (&handler);
    // The tree calls its listeners before setProperty returns, so the results can be checked
    // without waiting. M_B2_c0 gives unit 2.
    tree.setProperty ("M_B2_c0", 0.75, nullptr);
    tree.removeListener (&handler);

    EXPECT_EQ (handler.lastUnit, 2);
    EXPECT_FLOAT_EQ (handler.lastValue, 0.75f);
    // isChanged only looks, so the take after it still succeeds; that take lowers the marker and
    // the next one fails.
    EXPECT_TRUE (handler.isChanged());
    EXPECT_TRUE (handler.takeChanged());
    EXPECT_FALSE (handler.takeChanged());
}

TEST (NqDataModelBase, NoChangeRaisedOnAnotherThreadIsLost)
{
    // One side raises the marker after each change, the other takes it; every
    // change must be followed by at least one successful take that sees it.
    TestHandler handler (nullptr);
    std::atomic<int> changesMade{ 0 };
    std::atomic<bool> finished{ false };
    constexpr int total = 20000;

    std::thread audio (
        [&]
        {
            for (int i = 0; i < total; ++i)
            {
                // The count is written before the marker is raised, and with relaxed order. A take
                // that sees the marker must therefore also make this count visible, which depends
                // on the ordering of the marker itself.
                changesMade.store (i + 1, std::memory_order_relaxed);
                handler.handleParameterChange ("A_b0", (float) i);
            }
            finished = true;
        });

    // The loop ends with one take made after the last change was raised, so
    // a lost marker shows as a missed change rather than a hang.
    int seenUpTo = 0;
    for (bool last = false; ! last;)
    {
        // Read before the take, not after it. In the other order the last change could be raised
        // between the two, and the loop would end without taking it.
        last = finished.load();
        if (handler.takeChanged())
            seenUpTo = changesMade.load (std::memory_order_relaxed);
    }

    audio.join();
    EXPECT_EQ (seenUpTo, total);
    EXPECT_FALSE (handler.takeChanged());
}
