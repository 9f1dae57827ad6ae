/*
 * Covers the parts the looks have in common: the lifetime of shared looks, style values stored as
 * component properties, the scroll bar, the bubble corner size and a plain background component.
 * Style values are written and read by name through static helpers that accept text or numbers and
 * fall back to a caller's default when the property is absent. Geometry is tested as plain
 * numbers, and painting by reading back pixels from an image.
 */
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/lookandfeel/NqBgComp.h"
#include "gui/lookandfeel/NqCLAF_Base.h"
#include "gui/lookandfeel/NqCLAF_Scrollbar.h"

#include <gtest/gtest.h>

TEST (NqCLAF_Base, LooksAreSharedWhileHeldAndBuiltAgainAfterTheLastHolder)
{
    {
        // The inner scope ends both holders at once. The count of 1 afterwards shows that neither
        // is still registered and that the new pointer is the sole holder.
        juce::SharedResourcePointer<NqCLAF_Scrollbar> a, b;
        EXPECT_EQ (&*a, &*b);
        EXPECT_EQ (a.getReferenceCount(), 2);
    }

    juce::SharedResourcePointer<NqCLAF_Scrollbar> again;
    EXPECT_EQ (again.getReferenceCount(), 1);
}

TEST (ComponentStyleProperties, ColourTextWithAndWithoutPrefixReadsTheSame)
{
    juce::Component widget;
    auto& properties = widget.getProperties();

    properties.set ("bgcolor", "ff202020");
    properties.set ("outlinecolor", "0xff202020");
    // The default differs from the stored colour, so a failed lookup could not pass for a
    // successful read.
    EXPECT_EQ (ComponentStyleProperties::getColour (widget, "bgcolor", "0xff000000").getARGB(), 0xff202020u);
    EXPECT_EQ (ComponentStyleProperties::getColour (widget, "outlinecolor", "0xff000000").getARGB(), 0xff202020u);

    // A missing property gives the look's default, written with "0x".
    EXPECT_EQ (ComponentStyleProperties::getColour (widget, "svgoncolor", "0xff616263").getARGB(), 0xff616263u);

    // Owners write lower-case digits without prefix or leading zeros.
    EXPECT_EQ (ComponentStyleProperties::colourText (juce::Colour (0xff4e4e4e)), "ff4e4e4e");
    EXPECT_EQ (ComponentStyleProperties::colourText (juce::Colour (0x00000000)), "0");
    // Dropping the leading zero leaves seven digits. The round trip below shows that such a short
    // text is still read as the same colour, with the alpha 0x0a intact.
    EXPECT_EQ (ComponentStyleProperties::colourText (juce::Colour (0x0a0b0c0d)), "a0b0c0d");
    ComponentStyleProperties::setColour (widget, "bgcolor", juce::Colour (0x0a0b0c0d));
    EXPECT_EQ (ComponentStyleProperties::getColour (widget, "bgcolor", {}).getARGB(), 0x0a0b0c0du);
}

TEST (ComponentStyleProperties, NumbersReadFromTextOrNumber)
{
    juce::Component asText, asNumber, missing;
    asText.getProperties().set ("fontsize", "0.5");
    asNumber.getProperties().set ("fontsize", 0.5);
    asText.getProperties().set ("outline", "1");
    asNumber.getProperties().set ("outline", 1);

    // The fallbacks (0.6 here, 0 for the outline) differ from the stored values, so falling back
    // by mistake would be noticed.
    EXPECT_DOUBLE_EQ (ComponentStyleProperties::getNumber (asText, "fontsize", 0.6), 0.5);
    EXPECT_DOUBLE_EQ (ComponentStyleProperties::getNumber (asNumber, "fontsize", 0.6), 0.5);
    EXPECT_DOUBLE_EQ (ComponentStyleProperties::getNumber (missing, "fontsize", 0.6), 0.6);
    EXPECT_EQ (ComponentStyleProperties::getInt (asText, "outline", 0), 1);
    EXPECT_EQ (ComponentStyleProperties::getInt (asNumber, "outline", 0), 1);
    EXPECT_EQ (ComponentStyleProperties::getInt (missing, "outline", 0), 0);
    EXPECT_EQ (ComponentStyleProperties::getText (missing, "modsrc", "-"), "-");
}

TEST (NqCLAF_Scrollbar, ThumbSitsInsideTheTrackUntilHovered)
{
    // Horizontal bar 200 x 12, thumb from 40, 60 long.
    EXPECT_EQ (NqCLAF_Scrollbar::thumbBounds (0, 0, 200, 12, false, 40, 60, false, false),
               juce::Rectangle<int> (42, 2, 56, 8));
    // Either flag alone, hovering or pressed, is enough to drop the inset and fill the thickness
    // of the bar.
    EXPECT_EQ (NqCLAF_Scrollbar::thumbBounds (0, 0, 200, 12, false, 40, 60, true, false),
               juce::Rectangle<int> (40, 0, 60, 12));
    EXPECT_EQ (NqCLAF_Scrollbar::thumbBounds (0, 0, 200, 12, false, 40, 60, false, true),
               juce::Rectangle<int> (40, 0, 60, 12));
    // For a vertical bar the start and length apply to y, and the inset stays the same on both
    // axes.
    EXPECT_EQ (NqCLAF_Scrollbar::thumbBounds (0, 0, 12, 200, true, 40, 60, false, false),
               juce::Rectangle<int> (2, 42, 8, 56));
    // Sizes do not go below 0.
    EXPECT_EQ (NqCLAF_Scrollbar::thumbBounds (0, 0, 200, 3, false, 40, 3, false, false).getHeight(), 0);
}

TEST (NqCLAF_Scrollbar, DrawsTrackAndAThumbBrighterWhileHovered)
{
    juce::SharedResourcePointer<NqCLAF_Scrollbar> look;
    juce::ScrollBar bar (false);
    bar.setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0xff101010));
    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff808080));

    // Calls the look directly, so the hover flag can be given without a real mouse. Each call
    // paints on a fresh transparent image, so the two states cannot mix.
    const auto paint = [&] (bool hover) {
        juce::Image image (juce::Image::ARGB, 200, 12, true);
        juce::Graphics g (image);
        look->drawScrollbar (g, bar, 0, 0, 200, 12, false, 40, 60, hover, false);
        return image;
    };

    const auto idle = paint (false);
    // x = 41 lies between the thumb's nominal start at 40 and its inset start at 42, so the track
    // shows through.
    EXPECT_EQ (idle.getPixelAt (41, 6).getARGB(), 0xff101010u) << "track around the inset thumb";
    EXPECT_EQ (idle.getPixelAt (70, 6).getARGB(), 0xff808080u);

    const auto hover = paint (true);
    // Row 1 belongs to the track while idle, since the inset thumb covers rows 2 to 9. One pixel
    // therefore proves both the growth and the brighter colour.
    EXPECT_EQ (hover.getPixelAt (70, 1).getARGB(), juce::Colour (0xff808080).brighter (0.25f).getARGB());
}

TEST (NqCLAF_Base, BubbleCornerIsAtMostFifteenAndAFractionOfTheBody)
{
    // For the small body 3 is 0.15 of the height of 20. The large body is big enough for the limit
    // of 15 to take over.
    EXPECT_FLOAT_EQ (NqCLAF_Base::bubbleCornerSize ({ 0, 0, 40, 20 }), 3.0f);
    EXPECT_FLOAT_EQ (NqCLAF_Base::bubbleCornerSize ({ 0, 0, 400, 300 }), 15.0f);
}

TEST (NqBgComp, FillsItselfWithItsColour)
{
    NqBgComp background (juce::Colour (0xff303132));
    background.setBounds (0, 0, 20, 10);
    const auto image = background.createComponentSnapshot (background.getLocalBounds());
    // The first and last pixels are checked, so the fill has to reach the edges without a border
    // or rounding.
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xff303132u);
    EXPECT_EQ (image.getPixelAt (19, 9).getARGB(), 0xff303132u);
}
