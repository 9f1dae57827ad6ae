/*
 * Pins which name prefix belongs to which type number, in both directions for modulators and one
 * way for effects. Each test reaches the tables through a SharedResourcePointer, which shares one
 * instance for as long as a pointer to it lives.
 */
#include "model/UnitPrefixTable.h"

#include <gtest/gtest.h>

TEST (UnitPrefixTable, ModPrefixesAreIndexedByModulatorType)
{
    const juce::SharedResourcePointer<UnitPrefixTable> prefixes;
    ASSERT_EQ (prefixes->modPrefixes.size(), 56);

    // The cases sit mostly where the letter changes, such as 7 to 8, where M_A7_ is followed by
    // M_B0_. Index 56 is one past the end and gives an empty text, as -1 does.
    const std::pair<int, const char*> cases[] = {
        { 0, "M_A0_" },  { 7, "M_A7_" },  { 8, "M_B0_" },  { 11, "M_B3_" }, { 12, "M_C0_" },
        { 16, "M_D0_" }, { 17, "M_D1_" }, { 23, "M_D7_" }, { 24, "M_E0_" }, { 28, "M_F0_" },
        { 32, "M_G0_" }, { 35, "M_G3_" }, { 40, "M_H0_" }, { 44, "M_H4_" }, { 47, "M_H7_" },
        { 48, "M_I0_" }, { 52, "M_J0_" }, { 55, "M_J3_" }, { 56, "" },      { -1, "" },
    };

    for (const auto& [index, prefix] : cases)
        EXPECT_EQ (prefixes->getModPrefix (index), juce::String (prefix)) << index;
}

TEST (UnitPrefixTable, FxPrefixesAreIndexedByEffectType)
{
    const juce::SharedResourcePointer<UnitPrefixTable> prefixes;
    ASSERT_EQ (prefixes->fxPrefixes.size(), 45);

    // F_E5_ stands at 42, away from F_E0_ to F_E4_ at 20 to 24, so an index can't be worked out
    // from letter and digit. 43 and 44 lie inside the table but are empty, which looks the same as
    // an index outside it.
    const std::pair<int, const char*> cases[] = {
        { 0, "A0_" },    { 1, "F_B0_" },  { 6, "F_B5_" },  { 7, "F_C0_" },  { 14, "F_C7_" }, { 15, "F_D0_" },
        { 19, "F_D4_" }, { 20, "F_E0_" }, { 24, "F_E4_" }, { 25, "F_F0_" }, { 26, "F_F1_" }, { 27, "F_G0_" },
        { 30, "F_G3_" }, { 31, "F_H0_" }, { 33, "F_H2_" }, { 34, "F_I0_" }, { 37, "F_I3_" }, { 38, "F_J0_" },
        { 41, "F_J3_" }, { 42, "F_E5_" }, { 43, "" },      { 44, "" },      { 45, "" },      { -1, "" },
    };

    for (const auto& [index, prefix] : cases)
        EXPECT_EQ (prefixes->getFxPrefix (index), juce::String (prefix)) << index;
}

TEST (UnitPrefixTable, IndexOfModPrefixFindsTheTypeOrNothing)
{
    const juce::SharedResourcePointer<UnitPrefixTable> prefixes;

    // The whole prefix must match: without its last underscore M_A0 is not found, nor is an effect
    // prefix.
    const std::pair<const char*, int> cases[] = {
        { "M_A0_", 0 },  { "M_D1_", 17 }, { "M_H4_", 44 }, { "M_J3_", 55 },
        { "F_B0_", -1 }, { "M_K0_", -1 }, { "M_A0", -1 },  { "", -1 },
    };

    for (const auto& [prefix, index] : cases)
        EXPECT_EQ (prefixes->indexOfModPrefix (prefix), index) << prefix;
}

TEST (UnitPrefixTable, EveryPrefixIsUnique)
{
    const juce::SharedResourcePointer<UnitPrefixTable> prefixes;
    juce::StringArray all (prefixes->modPrefixes);
    all.addArray (prefixes->fxPrefixes);
    // The empty effect entries would otherwise count as duplicates of each other.
    all.removeEmptyStrings();

    const auto count = all.size();
    all.removeDuplicates (false);
    EXPECT_EQ (all.size(), count);
}
