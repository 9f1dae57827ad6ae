#include "model/FxModSlot.h"
#include "model/StoredName.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
    int digitOf (const char* name)
    {
        return StoredName::read (StoredName::Area::effectRack, name).digit;
    }
} // namespace

TEST (FxModSlot, ApplyPropertySetsTheMemberNamedByTheLastDigit)
{
    struct Case
    {
        const char* name;
        float value;
        FxModSlot expected;
    };

    // Each case starts from a slot whose members are all 9 and its flag off.
    const FxModSlot start{ 9.0f, 9.0f, 9.0f, 9, 9, false };
    const Case cases[] = {
        { "F_B0_c0", 0.25f, { 0.25f, 9.0f, 9.0f, 9, 9, false } },
        { "F_B0_c1", 3.9f, { 9.0f, 9.0f, 9.0f, 3, 9, true } },
        { "F_B0_c1", -2.7f, { 9.0f, 9.0f, 9.0f, -2, 9, true } }, // rows are kept as stored (truncated)
        { "F_B0_c2", 0.0f, { 9.0f, 0.0f, 9.0f, 9, 9, true } },
        { "F_B0_c3", 0.0f, { 9.0f, 9.0f, 9.0f, 9, 0, true } },
        { "F_B0_c4", -0.5f, { 9.0f, 9.0f, -0.5f, 9, 9, true } },
        { "F_B0_c5", 0.5f, start },
        { "F_B0_c9", 0.5f, start },
        { "F_B0_cx", 0.5f, { 0.5f, 9.0f, 9.0f, 9, 9, false } }, // a non-digit reads as 0: the knob value
        { "", 0.5f, { 0.5f, 9.0f, 9.0f, 9, 9, false } },
    };

    for (const auto& c : cases)
    {
        auto slot = start;
        FxModSlot::applyProperty (slot, digitOf (c.name), c.value);

        EXPECT_EQ (slot.value, c.expected.value) << c.name;
        EXPECT_EQ (slot.amountA, c.expected.amountA) << c.name;
        EXPECT_EQ (slot.amountB, c.expected.amountB) << c.name;
        EXPECT_EQ (slot.rowA, c.expected.rowA) << c.name;
        EXPECT_EQ (slot.rowB, c.expected.rowB) << c.name;
        EXPECT_EQ (slot.enabled, c.expected.enabled) << c.name;
    }
}

TEST (FxModSlot, EnabledNeedsARowAndAnAmountOfTheSameSource)
{
    struct Step
    {
        const char* name;
        float value;
        bool enabledAfter;
    };

    const Step steps[] = {
        { "M_A0_d1", 5.0f, false },  // row without amount
        { "M_A0_d4", 0.5f, false },  // amount B without row B
        { "M_A0_d2", 0.3f, true },   // source A complete
        { "M_A0_d1", 0.0f, false },  // row A cleared
        { "M_A0_d3", 2.0f, true },   // source B complete
        { "M_A0_d4", 0.0f, false },  // amount B cleared
        { "M_A0_d3", -4.0f, false }, // a negative row names no source
        { "M_A0_d1", 1.0f, true },   { "M_A0_d2", std::numeric_limits<float>::quiet_NaN(), true }, // NaN is not 0
    };

    FxModSlot slot;
    for (const auto& s : steps)
    {
        FxModSlot::applyProperty (slot, digitOf (s.name), s.value);
        EXPECT_EQ (slot.enabled, s.enabledAfter) << s.name << " = " << s.value;
    }
}
