#include "model/NqDataModelBase.h"
#include "model/UnitPropertyScheme.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <limits>
#include <thread>
#include <vector>

using Scheme = UnitPropertyScheme;

TEST (UnitPropertyScheme, NamesAreReadByCharacterPosition)
{
    struct Case
    {
        const char* name;
        int unitIndex;
        juce::juce_wchar kind;
        juce::juce_wchar suffix;
        int lastDigit;
    };

    const Case cases[] = {
        { "M_A3_k2", 3, 'A', 'k', 2 },
        { "F_B0_c0", 0, 'B', 'c', 0 },
        { "M_J3_d4", 3, 'J', 'd', 4 },
        { "M_Ex_k2", 0, 'E', 'k', 2 },  // a non-digit unit index reads 0
        { "M_E2_b19", 2, 'E', 'b', 9 }, // table entries: the last character is the digit
        { "M_E2_b1x", 2, 'E', 'b', 0 },
        { "F_E5_0", 5, 'E', '0', 0 }, // the control-sequencer track property
        { "M_A", 0, 'A', 0, 0 },      // short names read missing characters as 0
        { "", 0, 0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        const juce::String name (c.name);
        EXPECT_EQ (Scheme::unitIndex (name), c.unitIndex) << c.name;
        EXPECT_EQ (Scheme::kindLetter (name), c.kind) << c.name;
        EXPECT_EQ (Scheme::suffixLetter (name), c.suffix) << c.name;
        EXPECT_EQ (Scheme::lastDigit (name), c.lastDigit) << c.name;
    }
}

TEST (UnitPropertyScheme, FilterSectionNamesGiveModelFieldAndDigit)
{
    struct Case
    {
        const char* name;
        int model;
        juce::juce_wchar field;
        int digit;
    };

    const Case cases[] = {
        { "A0_a0", 0, 'a', 0 }, { "A1_c0", 1, 'c', 0 }, { "A7_a0", 7, 'a', 0 },
        { "A2_w3", 2, 'w', 3 }, { "AX_c2", 0, 'c', 2 }, { "A", 0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (Scheme::filterModelDigit (c.name), c.model) << c.name;
        EXPECT_EQ (Scheme::filterFieldLetter (c.name), c.field) << c.name;
        EXPECT_EQ (Scheme::lastDigit (c.name), c.digit) << c.name;
    }
}

TEST (UnitPropertyScheme, ValuesReadThroughTextAsNumbers)
{
    struct Case
    {
        juce::var stored;
        float value;
        bool asBool;
        int asInt;
    };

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
    EXPECT_EQ (Scheme::unitControlValue (unit, "M_A0_a0"), 1.0f);
    EXPECT_EQ (Scheme::unitControlValue (unit, "M_A0_missing"), 0.0f); // a missing property applies as 0
}

TEST (UnitPropertyScheme, IntConversionOfDamagedValuesStaysDefined)
{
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
    EXPECT_EQ (Scheme::recordAt (table, 2), nullptr);
    EXPECT_EQ (*Scheme::recordAt (plain, 2), 9);
    EXPECT_EQ (Scheme::recordAt (plain, 3), nullptr);
    EXPECT_FALSE (Scheme::checkedIndex (0, 0).has_value());

    // Writing through the returned record changes the table itself.
    *Scheme::recordAt (records, 1) = 99;
    EXPECT_EQ (records[1], 99);
}

//==============================================================================
namespace
{
    struct TestHandler : NqDataModelBase
    {
        using NqDataModelBase::NqDataModelBase;

        void handleParameterChange (const juce::String&, float) override { markChanged(); }

        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override
        {
            markChanged();
            lastUnit = unitIndex (property.toString());
            lastValue = unitControlValue (tree, property);
        }

        juce::UndoManager* getUndoManager() const { return undoManager; }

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
    tree.setProperty ("M_B2_c0", 0.75, nullptr);
    tree.removeListener (&handler);

    EXPECT_EQ (handler.lastUnit, 2);
    EXPECT_FLOAT_EQ (handler.lastValue, 0.75f);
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
        last = finished.load();
        if (handler.takeChanged())
            seenUpTo = changesMade.load (std::memory_order_relaxed);
    }

    audio.join();
    EXPECT_EQ (seenUpTo, total);
    EXPECT_FALSE (handler.takeChanged());
}
