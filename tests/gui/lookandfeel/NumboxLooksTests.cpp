#include "gui/lookandfeel/NqCLAF_Numbox.h"

#include <gtest/gtest.h>

namespace
{
    using RF = juce::Rectangle<float>;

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

        ~BoxRig() { slider.setLookAndFeel (nullptr); }

        juce::Image snapshot() { return slider.createComponentSnapshot (slider.getLocalBounds(), true, 1.0f); }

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
    expectRect (NqCLAF_Numbox::valueBar (100, 20, 0.75, true), { 50.0f, top, 0.25f * room, height });
    expectRect (NqCLAF_Numbox::valueBar (100, 20, 0.25, true), { 50.0f - 0.25f * room, top, 0.25f * room, height });
    EXPECT_TRUE (NqCLAF_Numbox::valueBar (100, 20, 0.5, true).isEmpty());

    // The inset stays within 1 .. 8 pixels.
    EXPECT_FLOAT_EQ (NqCLAF_Numbox::valueBar (100, 10, 0.0, false).getY(), 1.5f);
    EXPECT_FLOAT_EQ (NqCLAF_Numbox::valueBar (100, 200, 0.0, false).getY(), 8.5f);

    // The end mark covers the bar's outer pixel column.
    const auto left = NqCLAF_Numbox::valueBar (100, 20, 0.25, true);
    expectRect (NqCLAF_Numbox::endMark (left, 100, 0.25, true), { left.getX(), top, 1.0f, height });
    const auto right = NqCLAF_Numbox::valueBar (100, 20, 0.6, false);
    expectRect (NqCLAF_Numbox::endMark (right, 100, 0.6, false), { right.getRight() - 1.0f, top, 1.0f, height });
}

TEST (NqCLAF_Numbox, BarFollowsTheValueLinearlyOnASkewedRange)
{
    juce::Slider slider;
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
    EXPECT_EQ (image.getPixelAt (4, 10).getARGB(), 0xffff0000u) << "the bar";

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
    for (const auto& c : { Case { 1, true }, Case { "1", true }, Case { true, true }, Case { 2, false },
                           Case { "true", false }, Case { 0, false } })
    {
        SCOPED_TRACE (c.outline.toString());
        BoxRig rig;
        rig.slider.setValue (0.0);
        rig.slider.getProperties().set ("outline", c.outline);
        // The box's fill covers half of the edge pixels; only the frame covers them whole.
        const auto edge = rig.snapshot().getPixelAt (0, 10);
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
    EXPECT_NEAR (frame.getCentreY(), 0.5f + 59.5f / 2.0f, 0.1f);
}
