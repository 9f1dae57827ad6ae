/*
 * Checks how the number box and size box looks draw a slider. Static helpers are called directly
 * and their rectangles, proportions and colours compared with values worked out by hand, while
 * painting is checked by setting up a slider, taking a snapshot in memory and reading pixels from
 * it. The snapshot tests share a rig that ties a slider to the shared look and detaches it again
 * at the end.
 */
#include "gui/lookandfeel/NqCLAF_Numbox.h"

#include <gtest/gtest.h>

namespace
{
    using RF = juce::Rectangle<float>;

    // Two levels of slack per channel absorb the rounding of a blend; alpha is not compared.
    void expectNear (juce::Colour actual, juce::Colour expected)
    {
        EXPECT_NEAR (actual.getRed(), expected.getRed(), 2);
        EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 2);
        EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 2);
    }

    // The brightest pixel of an area, by perceived brightness.
    float brightestIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        // Zero is the floor, so an empty area yields 0.
        float best = 0.0f;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                best = juce::jmax (best, image.getPixelAt (x, y).getPerceivedBrightness());
        return best;
    }

    void expectRect (RF actual, RF expected)
    {
        EXPECT_NEAR (actual.getX(), expected.getX(), 1.0e-3f);
        EXPECT_NEAR (actual.getY(), expected.getY(), 1.0e-3f);
        EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 1.0e-3f);
        EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 1.0e-3f);
    }

    struct BoxRig
    {
        BoxRig()
        {
            slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
            slider.setRange (0.0, 1.0);
            slider.setLookAndFeel (&look.get());
            slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff292929));
            slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff707070));
            slider.setColour (juce::Slider::thumbColourId, juce::Colour (0xffff0000));
            slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffd0d0d0));
            slider.setBounds (0, 0, 60, 20);
        }

        // The slider must let go of the look before the look can be deleted.
        ~BoxRig() { slider.setLookAndFeel (nullptr); }

        juce::Image snapshot() { return slider.createComponentSnapshot (slider.getLocalBounds(), true, 1.0f); }

        // Declared before the slider so that it is destroyed after it. Holders of this pointer
        // type share one instance, which lives until the last holder is gone.
        juce::SharedResourcePointer<NqCLAF_Numbox> look;
        juce::Slider slider;
    };
} // namespace

TEST (NqCLAF_Numbox, ValueBarGrowsFromTheLeftOrFromTheCentre)
{
    // A 100 x 20 box: inset 1.33, bar room 96.34 wide and 16.34 high.
    const auto k = 0.07f * 19.0f;
    const auto room = 99.0f - 2.0f * k;
    const auto height = 19.0f - 2.0f * k;
    const auto top = k + 0.5f;

    expectRect (NqCLAF_Numbox::valueBar (100, 20, 0.5, false), { k + 0.5f, top, 0.5f * room, height });
    expectRect (NqCLAF_Numbox::valueBar (100, 20, 0.0, false), { k + 0.5f, top, 0.0f, height });
    // In centred mode the distance from 0.5 sets the width: 0.75 gives 0.25 x 96.34 = 24.09 to the
    // right of x 50, and 0.25 gives the same width ending at x 50, so it starts near 25.91.
    expectRect (NqCLAF_Numbox::valueBar (100, 20, 0.75, true), { 50.0f, top, 0.25f * room, height });
    expectRect (NqCLAF_Numbox::valueBar (100, 20, 0.25, true), { 50.0f - 0.25f * room, top, 0.25f * room, height });
    EXPECT_TRUE (NqCLAF_Numbox::valueBar (100, 20, 0.5, true).isEmpty());

    // The inset stays within 1 .. 8 pixels.
    EXPECT_FLOAT_EQ (NqCLAF_Numbox::valueBar (100, 10, 0.0, false).getY(), 1.5f);
    // Seven percent of 199 is 13.93, cut to 8, and the half-pixel offset makes 8.5. At height 10
    // above, 0.63 is raised to 1 and gives 1.5.
    EXPECT_FLOAT_EQ (NqCLAF_Numbox::valueBar (100, 200, 0.0, false).getY(), 8.5f);

    // The end mark covers the bar's outer pixel column.
    const auto left = NqCLAF_Numbox::valueBar (100, 20, 0.25, true);
    // Below the centre the outer end is the left edge, so the mark starts there. A bar growing to
    // the right ends at its right edge, hence the 1 subtracted in the next case.
    expectRect (NqCLAF_Numbox::endMark (left, 100, 0.25, true), { left.getX(), top, 1.0f, height });
    const auto right = NqCLAF_Numbox::valueBar (100, 20, 0.6, false);
    expectRect (NqCLAF_Numbox::endMark (right, 100, 0.6, false), { right.getRight() - 1.0f, top, 1.0f, height });
}

TEST (NqCLAF_Numbox, BarFollowsTheValueLinearlyOnASkewedRange)
{
    juce::Slider slider;
    // With a skew of 0.3 the slider's own proportion for 5 would be 0.5 to the power 0.3, about
    // 0.81; the bar has to ignore the skew and give 0.5.
    slider.setNormalisableRange ({ 0.0, 10.0, 0.0, 0.3 });
    slider.setValue (5.0);
    EXPECT_DOUBLE_EQ (NqCLAF_Numbox::linearProportion (slider), 0.5);
    slider.setValue (10.0);
    EXPECT_DOUBLE_EQ (NqCLAF_Numbox::linearProportion (slider), 1.0);
}

TEST (NqCLAF_Numbox, ADisabledBoxShowsOnlyItsBox)
{
    BoxRig rig;
    rig.slider.setValue (1.0);

    auto image = rig.snapshot();
    // The bar starts near x 1.83, so x 4 lies inside it and well left of the centred text.
    EXPECT_NE (image.getPixelAt (4, 10).getARGB(), 0xff292929u) << "the bar";

    rig.slider.setEnabled (false);
    image = rig.snapshot();
    EXPECT_EQ (image.getPixelAt (4, 10).getARGB(), 0xff292929u);
    EXPECT_EQ (image.getPixelAt (30, 10).getARGB(), 0xff292929u) << "no text";
}

TEST (NqCLAF_Numbox, OnlyAnOutlineOfExactlyOneDrawsTheFrame)
{
    struct Case
    {
        juce::var outline;
        bool framed;
    };
    // The value has to read as the integer 1: the text "1" and a true bool do, while the text
    // "true" reads as 0, and 2 shows that being non-zero is not enough.
    for (const auto& c : { Case { 1, true }, Case { "1", true }, Case { true, true }, Case { 2, false },
                           Case { "true", false }, Case { 0, false } })
    {
        SCOPED_TRACE (c.outline.toString());
        BoxRig rig;
        rig.slider.setValue (0.0);
        rig.slider.getProperties().set ("outline", c.outline);
        // The box's fill covers half of the edge pixels; only the frame covers them whole.
        const auto edge = rig.snapshot().getPixelAt (0, 10);
        // Half coverage leaves an alpha near 0x80, so the limit 0xc0 sits midway between that and
        // a fully covered pixel.
        if (c.framed)
            EXPECT_EQ (edge.getARGB(), 0xff707070u);
        else
            EXPECT_LT (edge.getAlpha(), 0xc0);
    }
}

TEST (NqCLAF_SizeBox, BracketsKeepTheirAspectCentredInTheSlider)
{
    juce::SharedResourcePointer<NqCLAF_SizeBox> look;
    const auto frame = look->fittedFrame (60.0f, 60.0f).getBounds();

    // 59 wide and 35.4 high as lines, half a pixel more on each side as outline.
    EXPECT_NEAR (frame.getWidth(), 60.0f, 0.1f);
    EXPECT_NEAR (frame.getHeight(), 59.0f * 0.6f + 1.0f, 0.1f);
    // This is 30.25, a quarter pixel below the exact middle of 60; the tolerance of 0.1 is tight
    // enough to tell the two apart.
    EXPECT_NEAR (frame.getCentreY(), 0.5f + 59.5f / 2.0f, 0.1f);
}

TEST (NqCLAF_Numbox, AnOpaqueThumbColourBecomesATranslucentTint)
{
    EXPECT_EQ (NqCLAF_Numbox::barColour (juce::Colour (0xffdfdfdf)), juce::Colour (0xffdfdfdf).withAlpha (0.12f));
    // A colour a panel already made translucent is kept as it is.
    EXPECT_EQ (NqCLAF_Numbox::barColour (juce::Colour (0x26dcdcdc)), juce::Colour (0x26dcdcdc));

    BoxRig rig;
    // An empty text keeps glyph pixels out of the sampled colour.
    rig.slider.textFromValueFunction = [] (double) { return juce::String(); };
    rig.slider.setValue (1.0);
    const auto barPixel = rig.snapshot().getPixelAt (4, 10);
    // Red at 12 % over 0x29 gives about 41 + 0.12 x 214 = 67 for red and 36 for green and blue.
    expectNear (barPixel, juce::Colour (0xff292929).overlaidWith (juce::Colour (0xffff0000).withAlpha (0.12f)));
}

TEST (NqCLAF_Numbox, TheValueTextStaysReadableOverAFullBar)
{
    // A full bar in a thumb colour as light as the text: the text must be
    // drawn over it, so the text area holds pixels near the text colour,
    // which the tinted bar alone never reaches.
    for (const bool bipolar : { false, true })
    {
        SCOPED_TRACE (bipolar ? "bipolar" : "unipolar");
        BoxRig rig;
        rig.slider.setBounds (0, 0, 60, 24);
        rig.slider.setColour (juce::Slider::thumbColourId, juce::Colour (0xffd0d0d0));
        rig.slider.getProperties().set ("biflag", bipolar ? 1.0 : 0.0);
        rig.slider.textFromValueFunction = [] (double v) { return juce::String (juce::roundToInt (v * 100)) + "%"; };
        rig.slider.setValue (1.0);

        // The area stops at x 45, clear of the end mark near x 57, so only the tinted bar, the box
        // and the text can set its brightness.
        const auto textArea = juce::Rectangle<int> (15, 6, 30, 12);
        const auto withText = brightestIn (rig.snapshot(), textArea);

        rig.slider.textFromValueFunction = [] (double) { return juce::String(); };
        rig.slider.repaint();
        const auto barOnly = brightestIn (rig.snapshot(), textArea);

        // The tint lifts the box from 41 to about 61 of 255, a brightness near 0.24, while the
        // text colour itself is near 0.82; the two limits lie between them.
        EXPECT_LT (barOnly, 0.4f);
        EXPECT_GT (withText, 0.7f);
    }
}
