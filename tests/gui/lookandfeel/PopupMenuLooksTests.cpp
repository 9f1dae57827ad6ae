/*
 * Checks the menu looks by calling their drawing methods on an in-memory image, so no menu window
 * is opened. The colour lookup and the highlight rectangle are tested as plain functions first,
 * and the painted item then has to combine both. The background tests read pixels on either side
 * of a frame's inner edge to pin down its thickness.
 */
#include "gui/lookandfeel/NqCLAF_PopupMenu.h"

#include <gtest/gtest.h>

namespace
{
    // The image starts out fully transparent, so whatever the callback does not paint keeps alpha
    // 0.
    juce::Image paint (int w, int h, const std::function<void (juce::Graphics&)>& draw)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        draw (g);
        return image;
    }

    // The largest of the three channel differences decides, so one wrong channel cannot be
    // averaged away; alpha is ignored.
    int channelDistance (juce::Colour a, juce::Colour b)
    {
        return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                           std::abs (a.getBlue() - b.getBlue()));
    }
} // namespace

TEST (NqCLAF_ModAssignMenu, ItemsTakeTheColourOfTheirModulatorKind)
{
    const juce::Colour fallback (0xff123456);
    struct Case
    {
        const char* text;
        juce::uint32 colour;
    };
    // The LFO rows show the rule for a match: the exact upper-case name followed by one digit. The
    // bare name, lower case and a two-digit number all get the fallback, as does an empty text.
    for (const auto& c : { Case { "LFO3", 0xff00a960 }, Case { "LFO", 0xff123456 }, Case { "XY PAD Y2", 0xfff8a39d },
                           Case { "XY PAD X4", 0xfff8a39d }, Case { "2DLFO X1", 0xff9fc24d },
                           Case { "RND4", 0xfff8c100 }, Case { "ENVF2", 0xffc82c55 },
                           Case { "STEP SEQ3", 0xff915da3 }, Case { "SHAPER1", 0xff7ecef4 },
                           Case { "MACRO8", 0xfffa8128 }, Case { "GATE SEQ4", 0xff2cb4ad },
                           Case { "MATH1", 0xffeae1cf }, Case { "Clear", 0xff123456 }, Case { "lfo3", 0xff123456 },
                           Case { "LFO12", 0xff123456 }, Case { "", 0xff123456 } })
        EXPECT_EQ (NqCLAF_ModAssignMenu::kindColour (c.text, fallback).getARGB(), c.colour) << c.text;
}

TEST (NqCLAF_ModAssignMenu, HighlightBarIsInsetBySevenPercentOfTheWidth)
{
    using R = juce::Rectangle<int>;
    EXPECT_EQ (NqCLAF_ModAssignMenu::highlightBar (R (1, 1, 100, 20)), R (8, 2, 86, 18));
    // Seven percent of 14 is 0.98, which is cut to 0, so the sides stay put; one pixel off the top
    // and bottom uses up the height of 2.
    EXPECT_EQ (NqCLAF_ModAssignMenu::highlightBar (R (0, 10, 14, 2)), R (0, 11, 14, 0));
    // The height stops at 0 instead of going to -2, though the top still moves down by one.
    EXPECT_EQ (NqCLAF_ModAssignMenu::highlightBar (R (5, 5, 0, 0)), R (5, 6, 0, 0));
}

TEST (NqCLAF_ModAssignMenu, AHighlightedItemShowsATranslucentBarInItsKindColour)
{
    juce::SharedResourcePointer<NqCLAF_ModAssignMenu> look;
    const juce::Colour background (NqCLAF_ModAssignMenu::backgroundArgb);

    for (const auto highlighted : { true, false })
    {
        const auto image = paint (200, 24, [&] (juce::Graphics& g) {
            // The bar is translucent, so the background has to be there before the item is drawn
            // over it.
            g.fillAll (background);
            look->drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, true, highlighted, false, false, "MACRO1", {},
                                     nullptr, nullptr);
        });

        // Between the bar's start (x 14) and the text's (x 20).
        const auto pixel = image.getPixelAt (16, 12);
        // The bar colour gets a weight of 76 / 255, about 0.3, and the background keeps the rest.
        const auto expected = highlighted ? background.interpolatedWith (juce::Colour (0xfffa8128), 76.0f / 255.0f)
                                          : background;
        EXPECT_LE (channelDistance (pixel, expected), 2) << (highlighted ? "highlighted" : "plain");
        EXPECT_LE (channelDistance (image.getPixelAt (5, 12), background), 0) << "left of the bar";
    }
}

TEST (PopupMenuLooks, BackgroundsAreFilledAndFramed)
{
    juce::SharedResourcePointer<NqCLAF_ModAssignMenu> assign;
    juce::SharedResourcePointer<NqCLAF_PopupMenu> unit;

    const auto assignImage = paint (60, 40, [&] (juce::Graphics& g) { assign->drawPopupMenuBackground (g, 60, 40); });
    EXPECT_EQ (assignImage.getPixelAt (30, 20).getARGB(), 0xff101010u);
    EXPECT_EQ (assignImage.getPixelAt (0, 20).getARGB(), 0xffffffffu);
    EXPECT_EQ (assignImage.getPixelAt (1, 20).getARGB(), 0xff101010u) << "a one-pixel frame";

    const auto unitImage = paint (60, 40, [&] (juce::Graphics& g) { unit->drawPopupMenuBackground (g, 60, 40); });
    EXPECT_EQ (unitImage.getPixelAt (30, 20).getARGB(), 0xff282828u);
    EXPECT_EQ (unitImage.getPixelAt (1, 20).getARGB(), 0xffc0c0c0u) << "a two-pixel frame";
    EXPECT_EQ (unitImage.getPixelAt (59, 39).getARGB(), 0xffc0c0c0u);
    EXPECT_EQ (unitImage.getPixelAt (2, 20).getARGB(), 0xff282828u);
}

TEST (PopupMenuLooks, TheAddUnitMenuUsesTheDefaultLooksMenuBackground)
{
    juce::SharedResourcePointer<NqCLAF_PopupMenu2> look;
    juce::SharedResourcePointer<NqCLAF_Base> plain;

    // The look under test takes its background colour from the default look, so that look has to
    // be installed and coloured before painting.
    juce::LookAndFeel::setDefaultLookAndFeel (&plain.get());
    plain->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff252525));
    const auto image = paint (60, 40, [&] (juce::Graphics& g) {
        look->drawPopupMenuBackgroundWithOptions (g, 60, 40, juce::PopupMenu::Options());
    });
    // Passing null brings back JUCE's own default; this has to happen before `plain` releases its
    // look at the end of the test.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    EXPECT_EQ (image.getPixelAt (30, 20).getARGB(), 0xff252525u);
    // The background's red is only 0x25, so a value above 0x80 can come only from the frame.
    EXPECT_GT (image.getPixelAt (30, 0).getRed(), 0x80) << "the light frame";
}
