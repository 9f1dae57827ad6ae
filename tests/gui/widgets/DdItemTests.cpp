/*
 * Checks the two kinds of drag handle, one for modulation sources and one for sequencer tracks:
 * the image dragged along, the paths they draw and the hover values they report. Image and path
 * tests work on bare handles, while the hover test hosts them in a real editor, because that is
 * where the hover values live. Enabling, colour and number height must take effect at once,
 * without another layout call from the test.
 */
#include "gui/widgets/DdItem.h"

#include "gui/widgets/EditorRig.h"

#include <gtest/gtest.h>

TEST (DdItem, DragImagesAreScaledIconsNeverSmallerThanTenPixels)
{
    juce::Path square;
    square.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);

    struct Case
    {
        float factor;
        int w, h;
        float displayScale;
        int imageW, imageH;
    };
    // Each side is the icon's size times the factor, raised to 10 on its own if smaller: 2.2 x 5
    // gives 11, while 24 x 3 at factor 1 gives 24 x 10. The display scale leaves the size as it
    // is, and an empty icon still yields a 10 x 10 image.
    for (const auto c : { Case { 2.2f, 5, 5, 1.0f, 11, 11 }, Case { 1.0f, 5, 5, 1.0f, 10, 10 },
                          Case { 2.2f, 40, 30, 1.0f, 88, 66 }, Case { 2.2f, 40, 30, 2.0f, 88, 66 },
                          Case { 1.0f, 24, 3, 1.5f, 24, 10 }, Case { 2.2f, 0, 0, 1.0f, 10, 10 } })
    {
        SCOPED_TRACE (juce::String (c.factor) + " x " + juce::String (c.w) + " @ " + juce::String (c.displayScale));
        const auto image = DdItemDragImage::build (square, juce::Colour (0x99b0b0b0), c.factor, c.w, c.h,
                                                   c.displayScale);
        EXPECT_EQ (image.getWidth(), c.imageW);
        EXPECT_EQ (image.getHeight(), c.imageH);
    }

    // The icon is drawn semi-transparent; nothing else is.
    const auto image = DdItemDragImage::build (square, juce::Colour (0x99b0b0b0), 2.2f, 40, 40, 1.0f);
    // The image is 88 x 88 here, so this is its centre, which the square covers. The alpha is that
    // of the colour passed in.
    EXPECT_EQ (image.getPixelAt (44, 44).getAlpha(), 0x99);
    const auto empty = DdItemDragImage::build ({}, juce::Colour (0x99b0b0b0), 2.2f, 40, 40, 1.0f);
    EXPECT_EQ (empty.getPixelAt (44, 44).getAlpha(), 0);
}

TEST (DdItem, ADisabledSourceHandleShowsNothingAndATrackHandleOnlyItsNumber)
{
    DdItem source ({}, juce::Colour (0xffb0b0b0));
    // The second argument counts from zero: index 15 is the track whose handle reads "16".
    DdItem2 track ("tsq16", 15);
    source.setBounds (0, 0, 24, 24);
    track.setBounds (0, 0, 30, 30);

    EXPECT_FALSE (source.getIconDrawable().getPath().isEmpty());
    EXPECT_FALSE (track.getIconDrawable().getPath().isEmpty());
    EXPECT_FALSE (track.getNumberDrawable().getPath().isEmpty());

    source.setEnabled (false);
    track.setEnabled (false);
    EXPECT_TRUE (source.getIconDrawable().getPath().isEmpty());
    EXPECT_TRUE (track.getIconDrawable().getPath().isEmpty());
    // The number stays when the icon goes, so a disabled track can still be told from the others.
    EXPECT_FALSE (track.getNumberDrawable().getPath().isEmpty());

    source.setEnabled (true);
    EXPECT_FALSE (source.getIconDrawable().getPath().isEmpty());

    // The number "16" sits in the lower right part of the handle.
    const auto numberBounds = track.getNumberDrawable().getPath().getBounds();
    // The box is worked out from the handle's 30 x 30 area less one pixel on each side. The check
    // then allows half a pixel of slack around it.
    const auto box = DdItem2::numberBox ({ 1.0f, 1.0f, 28.0f, 28.0f });
    EXPECT_TRUE (box.expanded (0.5f).contains (numberBounds));
}

TEST (DdItem, HoveringTellsTheEditorWhichSourceOrTrackIsUnderThePointer)
{
    // Declared before the handles so that it is destroyed after them: they leave the main panel
    // while the editor still exists.
    nqtest::EditorRig rig;
    DdItem source ({}, juce::Colour (0xffb0b0b0));
    DdItem2 track ("tsq4", 3);
    rig.host (source, { 10, 10, 20, 20 });
    rig.host (track, { 40, 10, 20, 20 });
    source.setDragDescription ("LFO3");

    const auto event = [] (juce::Component& c) { return nqtest::mouseEventOn (c, {}); };

    source.mouseEnter (event (source)); // the first entering call sets the value up
    source.mouseEnter (event (source));
    // Sources are reported counting from zero, so "LFO3" becomes 2, and -1 means that nothing is
    // hovered.
    EXPECT_EQ (rig.editor->hoveredModSource.toString(), "2");
    source.mouseExit (event (source));
    EXPECT_EQ (rig.editor->hoveredModSource.toString(), "-1");

    track.mouseEnter (event (track));
    EXPECT_EQ (rig.editor->hoveredCtrlSeqTrack.toString(), "3");
    track.mouseExit (event (track));
    EXPECT_EQ (rig.editor->hoveredCtrlSeqTrack.toString(), "-1");

    // Outside an editor hovering changes nothing but the colours.
    DdItem loose ("LFO1", juce::Colour (0xffb0b0b0));
    loose.mouseEnter (event (loose));
    // Had the loose handle reached this editor, "LFO1" would have set the value to 0.
    EXPECT_EQ (rig.editor->hoveredModSource.toString(), "-1");
}

TEST (DdItem, ATrackHandleTakesThePanelsIconColourAndNumberHeight)
{
    DdItem2 track ("tsq8", 7);
    track.setBounds (0, 0, 40, 40);
    // Read before the factor changes, as the last check compares the new height with this one.
    const auto defaultHeight = track.getNumberDrawable().getPath().getBounds().getHeight();

    track.setIconColour (juce::Colour (0xff1f1f1f));
    track.setNumberHeightFactor (0.6f);

    EXPECT_EQ (track.getIconDrawable().getFill().colour, juce::Colour (0xff1f1f1f));
    EXPECT_LT (track.getNumberDrawable().getPath().getBounds().getHeight(), defaultHeight);
}
