/*
 * Checks an entry of three whole numbers joined by underscores: reading it from text, writing it
 * back, and collecting entries from the properties of a slot tree. Reading a slot meets the same
 * ranges as parsing one text, so a bad entry is dropped and an overlong one is shortened.
 */
#include "model/TrigSeqPatternEntry.h"

#include <gtest/gtest.h>

TEST (TrigSeqPatternEntry, StoredTextsParseWithinTheGrid)
{
    struct Case
    {
        juce::var stored;
        std::optional<TrigSeqPatternEntry> expected;
    };
    // The first number runs from 0 to 15, the second from 0 to 31, and the third is at least 1.
    // Only an overlong third number is repaired: 30 + 5 would pass 32, so it becomes 32 - 30 = 2.
    const std::vector<Case> cases{
        { "3_8_4", TrigSeqPatternEntry{ 3, 8, 4 } },
        { "15_31_1", TrigSeqPatternEntry{ 15, 31, 1 } },
        { "0_0_32", TrigSeqPatternEntry{ 0, 0, 32 } },
        { "3_30_5", TrigSeqPatternEntry{ 3, 30, 2 } },        // cut at step 31
        { "2_0_999999999", TrigSeqPatternEntry{ 2, 0, 32 } }, // cut, no overflow
        { "3_32_1", std::nullopt },                           // starts past the last step
        { "3_-1_2", std::nullopt },
        { "3_4_0", std::nullopt },
        { "3_4_-5", std::nullopt },
        { "16_0_1", std::nullopt },
        { "-1_0_1", std::nullopt },
        { "3_4", std::nullopt },
        { "3_4_1_1", std::nullopt },
        { "3_x_1", std::nullopt },
        { "", std::nullopt },
    };

    for (const auto& c : cases)
        EXPECT_EQ (TrigSeqPatternEntry::parse (c.stored), c.expected) << c.stored.toString();
}

TEST (TrigSeqPatternEntry, TextRoundTripsAndSlotsKeepStoredOrder)
{
    const TrigSeqPatternEntry entry{ 3, 8, 4 };
    EXPECT_EQ (entry.toText(), "3_8_4");
    EXPECT_EQ (TrigSeqPatternEntry::parse (entry.toText()), entry);
    // slotType counts from zero while the names count from one; propertyName uses its number
    // unchanged.
    EXPECT_EQ (TrigSeqPatternEntry::slotType (11), juce::Identifier ("gridptrn12"));
    EXPECT_EQ (TrigSeqPatternEntry::propertyName (2), juce::Identifier ("G_2"));

    juce::ValueTree slot ("gridptrn1");
    slot.setProperty ("G_1", "5_2_3", nullptr);
    // 20 is above 15, so this entry is skipped without ending the read.
    slot.setProperty ("G_2", "20_0_1", nullptr);
    slot.setProperty ("G_3", "0_31_4", nullptr);
    EXPECT_EQ (TrigSeqPatternEntry::readSlot (slot), (std::vector<TrigSeqPatternEntry>{ { 5, 2, 3 }, { 0, 31, 1 } }));
    EXPECT_TRUE (TrigSeqPatternEntry::readSlot ({}).empty());
}
