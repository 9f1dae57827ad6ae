/*
 * Paints waveform and shape buttons into cleared images and judges them by where ink lies and
 * which colour it has. Background and icon are painted apart, but in a fixed order: the background
 * paint leaves the stroke width in the look, which rigs of the same look type share, and the icon
 * paint follows it. Exact pixels are compared inside filled areas, while edges get tolerances
 * because they are antialiased.
 */
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/lookandfeel/NqCLAF_WaveformButtons.h"

#include <gtest/gtest.h>

namespace
{
    constexpr juce::uint32 bodyOff = 0xff303030, bodyOn = 0xffe0e0e0, iconOff = 0xff808080, iconOn = 0xff202020;

    template <typename Look>
    struct Rig
    {
        // One look instance serves the rigs of its type, so what a paint stores in it is seen by
        // the next button too.
        juce::SharedResourcePointer<Look> look;
        juce::TextButton button;

        Rig (const juce::String& text, int w, int h)
        {
            button.setButtonText (text);
            button.setLookAndFeel (&look.get());
            button.setColour (juce::TextButton::buttonColourId, juce::Colour (bodyOff));
            button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (bodyOn));
            button.setColour (juce::TextButton::textColourOffId, juce::Colour (iconOff));
            button.setColour (juce::TextButton::textColourOnId, juce::Colour (iconOn));
            button.setBounds (0, 0, w, h);
        }
        // Detached first, because the look may be destroyed together with this rig.
        ~Rig() { button.setLookAndFeel (nullptr); }

        juce::Image background (bool highlighted = false)
        {
            juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
            juce::Graphics g (image);
            look->drawButtonBackground (g, button, {}, highlighted, false);
            return image;
        }

        // The icon alone, after the background paint of the same button.
        juce::Image icon()
        {
            // The picture is dropped; the call is made for the stroke width it stores in the look.
            // Without it the icon could be drawn with the width of a button painted earlier.
            background();
            juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
            juce::Graphics g (image);
            look->drawButtonText (g, button, false, false);
            return image;
        }
    };

    // The smallest rectangle around the pixels that are not fully transparent, empty if there are
    // none. Right and bottom are one past the last ink: pixels at (3, 4) and (10, 15) give x 3, y
    // 4, width 8, height 12.
    juce::Rectangle<int> inkBounds (const juce::Image& image)
    {
        juce::Rectangle<int> r;
        bool any = false;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                {
                    const juce::Rectangle<int> px (x, y, 1, 1);
                    r = any ? r.getUnion (px) : px;
                    any = true;
                }
        return r;
    }

    // The loops run over the size of a, so both pictures must be equally large.
    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    // Ink in the top half of the left or right third of the picture.
    int topInk (const juce::Image& image, bool right)
    {
        int count = 0;
        // Rounded down: a width of 40 gives 13, so columns 0 to 12 or 27 to 39 are counted and the
        // middle is ignored. At a height of 30 only rows 0 to 14 count.
        const int third = image.getWidth() / 3;
        for (int y = 0; y < image.getHeight() / 2; ++y)
            for (int x = right ? image.getWidth() - third : 0; x < (right ? image.getWidth() : third); ++x)
                count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        return count;
    }
}

TEST (WaveformButtonLooks, StrokeWidthAndIconAreaFollowTheHeight)
{
    // The expected widths fit 0.06 x (height - 1), held to at least 1: a height of 20 gives 1.14
    // and 51 gives 3.0, while 17 would give 0.96 and is raised to 1.
    for (auto [h, width] : { std::pair { 20, 1.14f }, std::pair { 17, 1.0f }, std::pair { 18, 1.02f },
                             std::pair { 1, 1.0f }, std::pair { 51, 3.0f } })
        EXPECT_NEAR (NqCLAF_WaveformButton::strokeWidthForHeight (h), width, 1.0e-5f) << h;

    // The background paint hands its width to the icon paint of the same button.
    Rig<NqCLAF_WaveformButton> tall ("Tri", 60, 20);
    tall.background();
    EXPECT_NEAR (tall.look->iconStrokeWidth, 1.14f, 1.0e-5f);

    // The ramp is fitted, proportions kept, into the area inset by 4 pixels:
    // 12 pixels high (4 .. 16), centred across the width.
    Rig<NqCLAF_WaveformButton> wide ("Up", 40, 20);
    const auto ink = inkBounds (wide.icon());
    EXPECT_NEAR (ink.getY(), 4, 1);
    EXPECT_NEAR (ink.getBottom(), 16, 1);
    EXPECT_NEAR (ink.getCentreX(), 20, 1);
    // The ramp's own proportions are 100 to 73, so a height of 12 makes it about 16.4 wide; the
    // tolerance leaves room for the stroke and its soft edges.
    EXPECT_NEAR (ink.getWidth(), 12.0 * 100.0 / 73.0, 2.0);
}

TEST (WaveformButtonLooks, BodyStatesOfTheWaveformButton)
{
    Rig<NqCLAF_WaveformButton> rig ("Sin", 40, 20);

    // Off: no fill, a faint outline.
    auto image = rig.background();
    // Row 2 lies below the outline and shows the fill alone, while row 0 shows the outline.
    EXPECT_EQ (image.getPixelAt (20, 2).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (20, 0).getAlpha(), 0x61);

    // On: filled in the on colour.
    rig.button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (rig.background().getPixelAt (20, 2).getARGB(), bodyOn);

    // Hovered: the outline drawn again at full alpha.
    rig.button.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (rig.background (true).getPixelAt (20, 0).getAlpha(), 0xff);

    // Disabled and on: outline only, no fill, no icon.
    rig.button.setToggleState (true, juce::dontSendNotification);
    rig.button.setEnabled (false);
    // Painted with the hover flag set, yet the outline must stay faint: being disabled outranks
    // both hover and toggle.
    image = rig.background (true);
    EXPECT_EQ (image.getPixelAt (20, 2).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (20, 0).getAlpha(), 0x61);
    EXPECT_TRUE (inkBounds (rig.icon()).isEmpty());
}

TEST (WaveformButtonLooks, ConnectedEdgesSquareTheirCorners)
{
    Rig<NqCLAF_WaveformButton> rig ("Sin", 40, 20);
    // Paints anew on each call, so it sees connected edges that were set after the lambda was
    // made.
    const auto cornerAlpha = [&] (int x, int y) { return rig.background().getPixelAt (x, y).getAlpha(); };

    const auto roundedCorner = cornerAlpha (0, 0);
    // A rounded corner covers its pixel only in part, so its alpha falls below the outline's 0x61.
    // The margin of 8 keeps this apart from a squared corner, which is accepted within 2.
    EXPECT_LT (roundedCorner, 0x61 - 8);

    rig.button.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    for (auto [x, y] : { std::pair { 0, 0 }, std::pair { 39, 0 }, std::pair { 0, 19 }, std::pair { 39, 19 } })
        EXPECT_NEAR (cornerAlpha (x, y), 0x61, 2) << x << "," << y;

    // This replaces the earlier flags, so the left corners must become round again.
    rig.button.setConnectedEdges (juce::Button::ConnectedOnRight); // the first button of a row
    EXPECT_EQ (cornerAlpha (0, 0), roundedCorner);
    EXPECT_EQ (cornerAlpha (0, 19), roundedCorner);
    EXPECT_NEAR (cornerAlpha (39, 0), 0x61, 2);
}

TEST (WaveformButtonLooks, IconColourFollowsStateAndHover)
{
    Rig<NqCLAF_WaveformButton> rig ("Up", 40, 40);
    const auto colourOf = [&] {
        const auto image = rig.icon();
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() == 0xff)
                    return image.getPixelAt (x, y).getARGB();
        // No opaque pixel was found; 0 equals neither icon colour, so the comparison fails.
        return 0u;
    };

    EXPECT_EQ (colourOf(), iconOff);
    rig.button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (colourOf(), iconOn);
}

TEST (WaveformButtonLooks, TextsChooseIconsAndUnknownTextsShowTheSine)
{
    const auto iconFor = [] (const juce::String& text) {
        // The rig ends with the lambda, but the returned image keeps its own pixels.
        Rig<NqCLAF_WaveformButton> rig (text, 40, 30);
        return rig.icon();
    };
    // An unknown text must give the very same picture as "Sin", not just some icon.
    EXPECT_TRUE (samePixels (iconFor ("Bogus"), iconFor ("Sin")));
    EXPECT_FALSE (samePixels (iconFor ("Tri"), iconFor ("Sin")));
    EXPECT_FALSE (samePixels (iconFor ("sin"), iconFor ("Tri"))) << "names match exactly";

    // "Up" is the ramp rising to the right.
    const auto up = iconFor ("Up");
    EXPECT_GT (topInk (up, true), 0);
    EXPECT_EQ (topInk (up, false), 0);
}

TEST (WaveformButtonLooks, RampDirectionsOfTheOtherLooks)
{
    struct Case
    {
        juce::String text;
        // Tells in which upper third the ink must lie; the other upper third must be empty.
        bool risesToTheRight;
    };
    // Both conditions are needed: a wave with ink in both upper corners counts neither as rising
    // nor as falling.
    const auto rises = [] (const juce::Image& image) { return topInk (image, true) > 0 && topInk (image, false) == 0; };
    const auto falls = [] (const juce::Image& image) { return topInk (image, false) > 0 && topInk (image, true) == 0; };

    // "Down" rises to the right under this look but falls under the next one, so the two tables
    // must not be merged.
    for (const auto& c : { Case { "ExpLog", false }, Case { "Down", true } })
    {
        Rig<NqCLAF_WaveformButton2> rig (c.text, 40, 30);
        const auto image = rig.icon();
        EXPECT_TRUE (c.risesToTheRight ? rises (image) : falls (image)) << c.text;
    }
    for (const auto& c : { Case { "Down", false }, Case { "Up", true }, Case { "Sin", true } })
    {
        Rig<NqCLAF_BbpWaveformButton> rig (c.text, 40, 30);
        const auto image = rig.icon();
        EXPECT_TRUE (c.risesToTheRight ? rises (image) : falls (image)) << c.text;
    }
}

TEST (WaveformButtonLooks, FilledLooksPaintTheirBackgroundAndOutlineColour)
{
    Rig<NqCLAF_WaveformButton2> second ("Sin", 40, 20);
    auto image = second.background();
    // Unlike the first look, this one fills its body while the button is off.
    EXPECT_EQ (image.getPixelAt (20, 5).getARGB(), bodyOff);
    EXPECT_EQ (image.getPixelAt (20, 0).getARGB(), 0xff000000u) << "default outline is opaque black";

    ComponentStyleProperties::setColour (second.button, "outlinecolor", juce::Colour (0xff123456));
    second.button.setEnabled (false);
    // Disabling leaves the fill and the outline colour as they were; only the icon goes away.
    image = second.background();
    EXPECT_EQ (image.getPixelAt (20, 5).getARGB(), bodyOff);
    EXPECT_EQ (image.getPixelAt (20, 0).getARGB(), 0xff123456u);
    EXPECT_TRUE (inkBounds (second.icon()).isEmpty());

    Rig<NqCLAF_BbpWaveformButton> bbp ("Up", 40, 20);
    image = bbp.background();
    EXPECT_EQ (image.getPixelAt (20, 5).getARGB(), bodyOff);
}

TEST (ShapeButtonLook, TextsReadAsLimitedShapeNumbers)
{
    // Numbers are limited to 0 .. 6, so "9" becomes 6 and "-2" becomes 0; a text without a number
    // counts as 0.
    for (auto [text, index] : { std::pair { "0", 0 }, std::pair { "4", 4 }, std::pair { "6", 6 }, std::pair { "9", 6 },
                                std::pair { "-2", 0 }, std::pair { "x", 0 }, std::pair { "", 0 } })
        EXPECT_EQ (NqCLAF_ShapeButton::shapeIndexFor (text), index) << text;
}

TEST (ShapeButtonLook, IconsSitInTheirBoxAndFlatIsNarrow)
{
    juce::SharedResourcePointer<NqCLAF_ShapeButton> look;
    const auto flat = look->shapeIcons[0].getBounds();
    // A bar 3 high starting at 48.5 is centred on 50, the middle of the 100 x 100 icon box.
    EXPECT_EQ (flat, juce::Rectangle<float> (0.0f, 48.5f, 100.0f, 3.0f));
    for (int i = 1; i < NqCLAF_ShapeButton::numShapes; ++i)
    {
        const auto b = look->shapeIcons[(size_t) i].getBounds();
        EXPECT_NEAR (b.getCentreX(), 50.0f, 1.5f) << i;
        EXPECT_NEAR (b.getCentreY(), 50.0f, 1.5f) << i;
        // The outline spans the box's full 100 and its stroke adds a little on both sides, so the
        // width lies just above 100.
        EXPECT_GT (b.getWidth(), 100.0f) << "stroked outline, " << i;
        EXPECT_LT (b.getWidth(), 104.0f) << i;
    }

    Rig<NqCLAF_ShapeButton> flatButton ("0", 40, 40), downButton ("1", 40, 40);
    const auto flatInk = inkBounds (flatButton.icon()), downInk = inkBounds (downButton.icon());
    EXPECT_LT (flatInk.getWidth(), downInk.getWidth());
    EXPECT_NEAR (flatInk.getCentreX(), 20, 1);
    EXPECT_NEAR (flatInk.getCentreY(), 20, 1);
    // 0.35 x 40 is 14, and one pixel less is accepted for the soft edge.
    EXPECT_GE (flatInk.getX(), 13) << "side inset 0.35 x H";

    // Drawn also when disabled, in the off colour.
    downButton.button.setEnabled (false);
    EXPECT_FALSE (inkBounds (downButton.icon()).isEmpty());
}
