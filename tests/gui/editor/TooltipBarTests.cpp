/*
 * Checks a tooltip bar's layout, its choice of text and its painting without a real mouse. The
 * fixture replaces the label's lookup of the hovered component with a pointer that each test sets.
 * The label picks the change up on its own timer, so a test has to run the message loop before it
 * reads the text.
 */
#include "gui/editor/Vantor_TooltipPanel.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

namespace
{
    struct TooltipBarFixture : public ::testing::Test
    {
        Vantor_TooltipPanel bar;
        juce::TextButton withTip { "with" }, otherTip { "other" }, withoutTip { "without" };
        // Null stands for a mouse that is over none of the components.
        juce::Component* hovered = nullptr;

        TooltipBarFixture()
        {
            bar.setBounds (0, 0, 1158, 23);
            withTip.setTooltip ("Controls the input gain");
            otherTip.setTooltip ("Adjusts the dry/wet balance");
            // The lambda reads the member on each call, so assigning hovered is enough to move the
            // pretended mouse.
            bar.getTooltipLabel().hoveredComponentSource = [this] { return hovered; };
        }

        // The expected text comes from the label itself and only ends the wait early. The callers
        // compare the result with literals, and after 2000 ms without a match they get the old
        // text and fail.
        juce::String shownAfterTicks()
        {
            // The bar polls on its own timer; wait for it rather than call it.
            const auto expected = bar.getTooltipLabel().getTipFor (hovered);
            nqtest::runMessageLoopUntil ([&] { return bar.getTooltipLabel().getText() == expected; }, 2000);
            return bar.getTooltipLabel().getText();
        }
    };
}

TEST_F (TooltipBarFixture, ChildrenSitWhereTheBarPutsThemAt1158By23)
{
    // The icon ends at x = 20 and the tip runs from 33 to 820, both 18 pixels high from y = 3.
    EXPECT_EQ (bar.getInfoLabel().getBounds(), juce::Rectangle<int> (2, 3, 18, 18));
    EXPECT_EQ (bar.getTooltipLabel().getBounds(), juce::Rectangle<int> (33, 3, 787, 18));
    EXPECT_EQ (bar.getTooltipLabel().getName(), "tooltip");
    EXPECT_TRUE (bar.getTooltipLabel().getText().isEmpty());
}

TEST_F (TooltipBarFixture, FollowsTheMouseAcrossControls)
{
    hovered = &withTip;
    EXPECT_EQ (shownAfterTicks(), "Controls the input gain");

    hovered = &otherTip;
    EXPECT_EQ (shownAfterTicks(), "Adjusts the dry/wet balance");

    // The bar still shows the previous tip here, so an empty result proves that it was cleared and
    // not merely left empty.
    hovered = &withoutTip;
    EXPECT_EQ (shownAfterTicks(), "") << "a control without a tooltip clears the bar";

    hovered = &withTip;
    EXPECT_EQ (shownAfterTicks(), "Controls the input gain");

    hovered = nullptr;
    EXPECT_EQ (shownAfterTicks(), "") << "nothing of the plug-in under the mouse";
}

TEST_F (TooltipBarFixture, NoTipForNonClientsOrBlockedControls)
{
    auto& label = bar.getTooltipLabel();
    // A plain component is no TooltipClient, so there is no tip to ask it for; null is treated the
    // same way.
    juce::Component plain;
    EXPECT_EQ (label.getTipFor (&plain), "");
    EXPECT_EQ (label.getTipFor (nullptr), "");
    EXPECT_EQ (label.getTipFor (&withTip), "Controls the input gain");

    // A modal component elsewhere blocks the control behind it.
    juce::Component modal;
    modal.enterModalState (false);
    EXPECT_EQ (label.getTipFor (&withTip), "");
    modal.exitModalState (0);
    EXPECT_EQ (label.getTipFor (&withTip), "Controls the input gain");
}

TEST_F (TooltipBarFixture, DrawsTheInfoIconAndTheTipOnTheBarsBackground)
{
    hovered = &withTip;
    // Called for its wait alone: the tip has to be in the label before the snapshot is taken.
    shownAfterTicks();

    juce::Component host;
    host.setBounds (0, 0, 1158, 23);
    host.addAndMakeVisible (bar);
    // The host paints nothing and the snapshot starts out transparent, so the pixels found in it
    // come from the bar and its children.
    const auto image = host.createComponentSnapshot (host.getLocalBounds(), false);

    // The info disc in 0xffafafaf at alpha 0.9, its centre cut out as the i.
    const auto disc = image.getPixelAt (6, 11);
    // Alpha 0.9 is about 230 of 255. The tolerance of 2 on red allows for rounding when the colour
    // is blended.
    EXPECT_GT (disc.getAlpha(), 200);
    EXPECT_NEAR (disc.getRed(), 0xaf, 2);
    EXPECT_EQ (image.getPixelAt (500, 12).getAlpha(), 0) << "the bar paints no background of its own";

    // Some text pixels at alpha 0.7 right of the icon.
    bool textFound = false;
    // Searches the start of the tip's area instead of fixed pixels, as glyph shapes depend on the
    // font. Alpha 0.7 is about 178, so a limit of 100 also accepts partly covered edges.
    for (int x = 33; x < 200 && ! textFound; ++x)
        for (int y = 3; y < 21 && ! textFound; ++y)
            textFound = image.getPixelAt (x, y).getAlpha() > 100;
    EXPECT_TRUE (textFound);
}
