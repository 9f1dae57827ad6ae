/*
 * Checks the shared colour theme through its three ways in: colours by index, named members, and a
 * colour looked up from a modulation source number. Each test takes its own shared pointer, and
 * the last one relies on no other holder being alive at that moment.
 */
#include "gui/lookandfeel/GuiColourTheme.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

TEST (GuiColourTheme, ColoursByIndexAreTheTablesValues)
{
    // Constants and derived members alike; the derived ones (2, 4, 6, 10,
    // 13, 14, 21, 22, 23, 24) come out of juce::Colour::brighter and darker.
    const juce::uint32 expected[GuiColourTheme::numColours] = {
        0xff303132, 0xff191b1c, 0xff7f8080, 0xffd0d0d0, 0xff3e3e3e, 0xff4e4e4e, 0xff414141, 0xff1f1f1f,
        0xffc3c3c3, 0xffa0a0a0, 0xff414141, 0xffc0c0c0, 0xff121212, 0xff393939, 0xff292929, 0xffd0d0d0,
        0xffd0d0d0, 0xff4e4e4e, 0xff4e4e4e, 0xffa0a0a0, 0xffc0c0c0, 0xffbdbdbd, 0xff3c3c3c, 0xff434343,
        0xff2d2f30, 0xff00a960, 0xff9fc24d, 0xfff8c100, 0xffc82c55, 0xfff8a39d, 0xff915da3, 0xff7ecef4,
        0xfffa8128, 0xff2cb4ad, 0xffeae1cf, 0xffa0a0a0, 0xff353535, 0xff4e4e4e, 0xff005bec,
    };

    juce::SharedResourcePointer<GuiColourTheme> theme;
    // The index is part of the contract: moving an entry in the table fails here even if no colour
    // value changes.
    for (int i = 0; i < GuiColourTheme::numColours; ++i)
        EXPECT_EQ (theme->getColour (i).getARGB(), expected[i]) << "index " << i;

    // Indices just outside either end must give the default colour, which is transparent black,
    // and not read past the table.
    EXPECT_EQ (theme->getColour (-1), juce::Colour());
    EXPECT_EQ (theme->getColour (GuiColourTheme::numColours), juce::Colour());

    EXPECT_DOUBLE_EQ (theme->knobVelocityOffset, 0.033);
    EXPECT_DOUBLE_EQ (theme->spareFraction1, 0.041);
    EXPECT_DOUBLE_EQ (theme->spareFraction3, 0.048);
}

TEST (GuiColourTheme, BrighterAndDarkerTruncateEachChannel)
{
    // brighter by k: 255 - (255 - c) / (1 + k); darker by k: c / (1 + k);
    // both truncated, alpha kept.
    const juce::Colour half (0x80102031);
    EXPECT_EQ (half.darker (0.25f).getARGB(), 0x800c1927u);  // 16 / 1.25 = 12.8, 25.6, 39.2
    EXPECT_EQ (half.brighter (0.8f).getARGB(), 0x807a838cu); // 255 - 239 / 1.8 = 122.2, 131.1, 140.6
    // 255 - 177 / 1.2 = 107.5, cut to 107, which is 0x6b; rounding would give 0x6c.
    EXPECT_EQ (juce::Colour (0xff4e4e4e).brighter (0.2f).getARGB(), 0xff6b6b6bu);
}

TEST (GuiColourTheme, SourceNumbersTakeTheirModulatorKindsColour)
{
    juce::SharedResourcePointer<GuiColourTheme> theme;

    struct Case { int source; const juce::Colour* colour; };
    // The cases sit on the edges of the number ranges: 1 and 8 share a colour and 9 already has
    // the next one. A null pointer stands for a source without a colour, as 0, 57 and negative
    // numbers must be.
    for (const auto& c : { Case { 0, nullptr }, Case { 1, &theme->lfoColour }, Case { 8, &theme->lfoColour },
                           Case { 9, &theme->randomColour }, Case { 13, &theme->envFollowerColour },
                           Case { 17, &theme->xyPadColour }, Case { 24, &theme->xyPadColour },
                           Case { 25, &theme->stepSeqColour }, Case { 32, &theme->shaperColour },
                           Case { 33, &theme->twodLfoColour }, Case { 40, &theme->twodLfoColour },
                           Case { 41, &theme->macroColour }, Case { 49, &theme->gateSeqColour },
                           Case { 56, &theme->mathColour }, Case { 57, nullptr }, Case { -1, nullptr } })
    {
        SCOPED_TRACE (c.source);
        const auto colour = theme->getSourceKindColour (c.source);
        // Stops the test on a mismatch, so the optional is not dereferenced while empty.
        ASSERT_EQ (colour.has_value(), c.colour != nullptr);
        if (c.colour != nullptr)
            EXPECT_EQ (*colour, *c.colour);
    }
}

TEST (GuiColourTheme, IsSharedWhileHeldAndBuiltAgainAfterTheLastHolder)
{
    {
        // Both pointers go out of scope at the closing brace, which drops the count to zero and
        // deletes the theme.
        juce::SharedResourcePointer<GuiColourTheme> a, b;
        EXPECT_EQ (&*a, &*b);
        EXPECT_EQ (a.getReferenceCount(), 2);
    }

    // A count of 1 means this pointer had to build the theme afresh.
    juce::SharedResourcePointer<GuiColourTheme> again;
    EXPECT_EQ (again.getReferenceCount(), 1) << "the instance was deleted with its last holder";
    EXPECT_EQ (again->sliderThumb.getARGB(), 0xffbdbdbdu);
}
