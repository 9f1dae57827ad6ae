#include "gui/lookandfeel/NqCLAF_Sliders.h"

#include <gtest/gtest.h>

namespace
{
    constexpr juce::uint32 stepBackground = 0xff282828;

    // A slider drawn by one look, painted without a window.
    template <typename Look>
    struct SliderRig
    {
        SliderRig (juce::Slider::SliderStyle style, int w, int h, juce::Range<double> range = { 0.0, 1.0 })
        {
            slider.setSliderStyle (style);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
            slider.setRange (range, 0.0);
            slider.setLookAndFeel (&look.get());
            slider.setColour (juce::Slider::thumbColourId, juce::Colour (0xffff0000));
            slider.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff0000ff));
            slider.setColour (juce::Slider::trackColourId, juce::Colour (0xff00ff00));
            slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff404040));
            slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000));
            slider.setBounds (0, 0, w, h);
        }

        ~SliderRig() { slider.setLookAndFeel (nullptr); }

        juce::Image snapshot() { return slider.createComponentSnapshot (slider.getLocalBounds(), true, 1.0f); }
        juce::uint32 pixel (int x, int y) { return snapshot().getPixelAt (x, y).getARGB(); }

        juce::SharedResourcePointer<Look> look;
        juce::Slider slider;
    };

    using StepRig = SliderRig<NqCLAF_MSlider>;

    // The bar colour of an enabled step: the thumb colour at alpha 0xe6 over
    // the step background.
    juce::Colour barOverBackground()
    {
        return juce::Colour (stepBackground).overlaidWith (juce::Colour (0xffff0000).withAlpha (0.9f));
    }

    // Equal within the renderer's rounding of a blend.
    ::testing::AssertionResult sameColour (juce::Colour actual, juce::Colour expected)
    {
        const auto near = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= 2; };
        if (near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
            && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << actual.toString() << " is not " << expected.toString();
    }
} // namespace

TEST (NqCLAF_MSlider, BarWidthFollowsGateAndJoinedSteps)
{
    struct Case
    {
        double gate, numConnect;
        float width;
    };
    for (const auto& c : { Case { 0.0, 0.0, 20.0f }, Case { 1.0, 0.0, 40.0f }, Case { 0.5, 0.0, 30.0f },
                           Case { 0.0, 3.0, 35.0f }, Case { 1.0, 3.0, 40.0f }, Case { 0.0, 1.0, 30.0f } })
    {
        SCOPED_TRACE (juce::String (c.gate) + " / " + juce::String (c.numConnect));
        EXPECT_FLOAT_EQ (NqCLAF_MSlider::barWidth (40.0f, c.gate, c.numConnect), c.width);
    }
}

TEST (NqCLAF_MSlider, AShapeOutsideTheTableDrawsTheNearestShape)
{
    EXPECT_EQ (NqCLAF_MSlider::shapeIndexFor (-5), 0);
    EXPECT_EQ (NqCLAF_MSlider::shapeIndexFor (3), 3);
    EXPECT_EQ (NqCLAF_MSlider::shapeIndexFor (7), 6);
    EXPECT_EQ (NqCLAF_MSlider::shapeIndexFor (1000000), 6);

    // A damaged step property paints, and paints exactly its nearest shape.
    const auto paint = [] (const juce::var& shape) {
        StepRig rig (juce::Slider::LinearBarVertical, 30, 100);
        rig.slider.setValue (0.7);
        rig.slider.getProperties().set ("shape", shape);
        return rig.snapshot();
    };
    const auto reference = paint (6);
    for (const auto& damaged : { juce::var (7), juce::var (255), juce::var ("12") })
    {
        const auto image = paint (damaged);
        for (int y = 0; y < 100; y += 3)
            for (int x = 0; x < 30; x += 3)
                ASSERT_EQ (image.getPixelAt (x, y).getARGB(), reference.getPixelAt (x, y).getARGB())
                    << damaged.toString() << " at " << x << ", " << y;
    }
    const auto negative = paint (-1);
    const auto flat = paint (0);
    EXPECT_EQ (negative.getPixelAt (15, 60).getARGB(), flat.getPixelAt (15, 60).getARGB());
}

TEST (NqCLAF_MSlider, OutputDecidesTheFilledShareOfTheShape)
{
    // A flat unipolar step at full value: output 1 fills the bar, output 0
    // leaves only its outline, output 0.5 fills its lower half.
    const auto paint = [] (double output) {
        StepRig rig (juce::Slider::LinearBarVertical, 30, 100);
        rig.slider.setValue (1.0);
        rig.slider.getProperties().set ("output", output);
        return rig.snapshot();
    };

    EXPECT_TRUE (sameColour (paint (1.0).getPixelAt (15, 30), barOverBackground()));
    EXPECT_EQ (paint (0.0).getPixelAt (15, 30).getARGB(), stepBackground);
    const auto half = paint (0.5);
    EXPECT_EQ (half.getPixelAt (15, 25).getARGB(), stepBackground);
    EXPECT_TRUE (sameColour (half.getPixelAt (15, 75), barOverBackground()));
}

TEST (NqCLAF_MSlider, BipolarStepsGrowFromTheMiddleLine)
{
    const auto paint = [] (double value) {
        StepRig rig (juce::Slider::LinearBarVertical, 30, 100);
        rig.slider.setValue (value);
        rig.slider.getProperties().set ("biflag", 1);
        return rig.snapshot();
    };

    const auto middle = paint (0.5);
    EXPECT_EQ (middle.getPixelAt (15, 30).getARGB(), stepBackground);
    EXPECT_EQ (middle.getPixelAt (15, 70).getARGB(), stepBackground);
    EXPECT_NE (middle.getPixelAt (15, 50).getARGB(), stepBackground) << "the hairline";

    const auto up = paint (0.9);
    EXPECT_TRUE (sameColour (up.getPixelAt (15, 35), barOverBackground()));
    EXPECT_EQ (up.getPixelAt (15, 70).getARGB(), stepBackground);

    const auto down = paint (0.1);
    EXPECT_EQ (down.getPixelAt (15, 30).getARGB(), stepBackground);
    EXPECT_TRUE (sameColour (down.getPixelAt (15, 65), barOverBackground()));
}

TEST (NqCLAF_HoriSlider, ThumbKeepsAwayFromTheEndsAndOnlyShowsWhenEnabled)
{
    EXPECT_FLOAT_EQ (NqCLAF_HoriSlider::thumbCentreX (-50.0f, 200.0f), 14.0f);
    EXPECT_FLOAT_EQ (NqCLAF_HoriSlider::thumbCentreX (100.0f, 200.0f), 100.0f);
    EXPECT_FLOAT_EQ (NqCLAF_HoriSlider::thumbCentreX (500.0f, 200.0f), 186.0f);

    SliderRig<NqCLAF_HoriSlider> rig (juce::Slider::LinearHorizontal, 200, 20);
    rig.slider.setValue (0.0);
    EXPECT_EQ (rig.pixel (14, 10), 0xffff0000u) << "the thumb at 7 % of the width";

    rig.slider.setEnabled (false);
    EXPECT_EQ (rig.pixel (14, 10), 0xff000000u) << "only the track";
}

TEST (NqCLAF_BarSlider, FillsTheValueShareAndFadesWhenDisabled)
{
    SliderRig<NqCLAF_BarSlider> rig (juce::Slider::RotaryHorizontalVerticalDrag, 101, 20);
    rig.slider.setValue (0.5);
    EXPECT_EQ (rig.pixel (20, 10), 0xff00ff00u);
    EXPECT_EQ (rig.pixel (80, 10), 0xff404040u);

    rig.slider.setValue (0.0);
    EXPECT_EQ (rig.pixel (20, 10), 0xff404040u);

    rig.slider.setEnabled (false);
    const auto faded = juce::Colour (0xff0000ff).overlaidWith (juce::Colour (0xff404040).withAlpha (0.4f));
    EXPECT_TRUE (sameColour (juce::Colour (rig.pixel (20, 10)), faded));
}

TEST (NqCLAF_RangeSlider, TheBodyShowsOnlyOnAnEnabledSliderOfFourPixelsOrMore)
{
    SliderRig<NqCLAF_RangeSlider> rig (juce::Slider::TwoValueHorizontal, 200, 20);
    rig.slider.setMinAndMaxValues (0.3, 0.7);
    EXPECT_TRUE (sameColour (rig.snapshot().getPixelAt (100, 10), juce::Colour (0x99ff0000)))
        << "the body between the handles";

    rig.slider.setEnabled (false);
    EXPECT_EQ (rig.snapshot().getPixelAt (100, 10).getAlpha(), 0);

    rig.slider.setEnabled (true);
    rig.slider.setBounds (0, 0, 200, 3);
    const auto flat = rig.snapshot();
    for (int x = 0; x < 200; x += 7)
        EXPECT_EQ (flat.getPixelAt (x, 1).getAlpha(), 0) << x;
}

TEST (NqCLAF_MSliderTp, TextsAndBarsOfTheTransposeSteps)
{
    EXPECT_EQ (NqCLAF_MSliderTp::valueText (5.0), "+5st");
    EXPECT_EQ (NqCLAF_MSliderTp::valueText (12.0), "+12st");
    EXPECT_EQ (NqCLAF_MSliderTp::valueText (-5.0), "-5st");
    EXPECT_EQ (NqCLAF_MSliderTp::valueText (-12.0), "-12st");
    EXPECT_EQ (NqCLAF_MSliderTp::valueText (0.0), "");

    // 102 high: half height E = 50. At -12 the bar fills the lower half, at
    // -6 half of it; at +12 it rises from the middle to the value position.
    const auto low = NqCLAF_MSliderTp::barArea (40.0f, 102.0f, -12.0, 101.0f);
    EXPECT_FLOAT_EQ (low.getY(), 51.0f);
    EXPECT_FLOAT_EQ (low.getHeight(), 50.0f);
    EXPECT_FLOAT_EQ (low.getX(), 2.0f);
    EXPECT_FLOAT_EQ (low.getWidth(), 36.0f);
    EXPECT_FLOAT_EQ (NqCLAF_MSliderTp::barArea (40.0f, 102.0f, -6.0, 51.0f).getHeight(), 25.0f);

    const auto high = NqCLAF_MSliderTp::barArea (40.0f, 102.0f, 12.0, 1.0f);
    EXPECT_FLOAT_EQ (high.getY(), 2.0f);
    EXPECT_FLOAT_EQ (high.getBottom(), 52.0f);
    EXPECT_TRUE (NqCLAF_MSliderTp::barArea (40.0f, 102.0f, 0.0, 51.0f).isEmpty());
}

TEST (NqCLAF_MSliderTp, ZeroDrawsTheLineAndADisabledStepOnlyItsBox)
{
    SliderRig<NqCLAF_MSliderTp> rig (juce::Slider::LinearBarVertical, 40, 102, { -12.0, 12.0 });
    rig.slider.setValue (0.0);
    EXPECT_NE (rig.pixel (20, 51), 0xff0000ffu) << "the zero line";
    EXPECT_EQ (rig.pixel (20, 30), 0xff0000ffu);

    rig.slider.setValue (-12.0);
    EXPECT_EQ (rig.pixel (20, 95), 0xffff0000u) << "the lower half";
    EXPECT_EQ (rig.pixel (1, 30), 0xff0000ffu);

    rig.slider.setEnabled (false);
    EXPECT_EQ (rig.pixel (20, 95), 0xff0000ffu);
}
