/*
 * Checks the slider looks at two levels: their static geometry helpers against hand-worked
 * numbers, and whole sliders painted into a snapshot whose pixels are then read. A rig templated
 * on the look type gives each slider the same strong colours, so a pixel tells which part was
 * drawn there. Step options travel as component properties, which the look reads while painting.
 * One test also paints each step with a second, simpler look and demands identical pixels over a
 * grid of options, shapes, values, sizes and scales.
 */
#include "gui/lookandfeel/ComponentStyleProperties.h"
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
            // An interval of 0 means no snapping, so values such as 0.37 reach the look unchanged.
            slider.setRange (range, 0.0);
            slider.setLookAndFeel (&look.get());
            // Pure red, blue and green keep the thumb, background and track apart in a single
            // pixel reading.
            slider.setColour (juce::Slider::thumbColourId, juce::Colour (0xffff0000));
            slider.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff0000ff));
            slider.setColour (juce::Slider::trackColourId, juce::Colour (0xff00ff00));
            slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff404040));
            slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000));
            slider.setBounds (0, 0, w, h);
        }

        // Detaching here, before the members are destroyed, keeps the slider from holding a
        // pointer to a deleted look.
        ~SliderRig() { slider.setLookAndFeel (nullptr); }

        juce::Image snapshot() { return slider.createComponentSnapshot (slider.getLocalBounds(), true, 1.0f); }
        // Each call paints the whole slider again, so it shows the current state; to read many
        // pixels of one state, take a single snapshot.
        juce::uint32 pixel (int x, int y) { return snapshot().getPixelAt (x, y).getARGB(); }

        juce::SharedResourcePointer<Look> look;
        juce::Slider slider;
    };

    using StepRig = SliderRig<NqCLAF_MSlider>;

    // The bar colour of an enabled step: the thumb colour at alpha 0xe6 over
    // the step background.
    juce::Colour barOverBackground()
    {
        // Over 0x28 this gives about 234 for red and 4 for green and blue.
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
    // At gate 0 the missing width is 20 alone, 10 with one joined step and 5 with three, which
    // fits 20 / (numConnect + 1). A higher gate closes that gap, so gate 1 gives the full 40
    // whether or not steps are joined.
    for (const auto& c : { Case { 0.0, 0.0, 20.0f }, Case { 1.0, 0.0, 40.0f }, Case { 0.5, 0.0, 30.0f },
                           Case { 0.0, 3.0, 35.0f }, Case { 1.0, 3.0, 40.0f }, Case { 0.0, 1.0, 30.0f } })
    {
        SCOPED_TRACE (juce::String (c.gate) + " / " + juce::String (c.numConnect));
        EXPECT_FLOAT_EQ (NqCLAF_MSlider::barWidth (40.0f, c.gate, c.numConnect), c.width);
    }
}

TEST (NqCLAF_MSlider, AShapeOutsideTheTableDrawsTheNearestShape)
{
    // The index picks an entry from the outline table, so out-of-range numbers have to be pulled
    // to the ends, 0 and 6.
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
    // The text "12" reads as the number 12 and so ends at shape 6, like the plain numbers.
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
    // At value 0.7 the bar reaches up to about y 30, so y 60 lies inside it.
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
    // The empty share is taken off the top: the fill starts near y 50, which leaves y 25 empty and
    // y 75 filled.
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
    // The line is half a pixel high around y 50 and covers only a quarter of this pixel row, so
    // the test asks for any change of colour and not for the full bar colour.
    EXPECT_NE (middle.getPixelAt (15, 50).getARGB(), stepBackground) << "the hairline";

    // The bar spans from about y 10 to the middle at 50, so y 35 is inside it and y 70 is not.
    const auto up = paint (0.9);
    EXPECT_TRUE (sameColour (up.getPixelAt (15, 35), barOverBackground()));
    EXPECT_EQ (up.getPixelAt (15, 70).getARGB(), stepBackground);

    // The distance below the middle, 0.4 of 100, makes a bar from y 50 to 90.
    const auto down = paint (0.1);
    EXPECT_EQ (down.getPixelAt (15, 30).getARGB(), stepBackground);
    EXPECT_TRUE (sameColour (down.getPixelAt (15, 65), barOverBackground()));
}

namespace
{
    // The step bar as it was drawn before its paint built each mapped and
    // flipped outline once: every path copied, measured and transformed
    // where it is drawn. The look must give the same pixels.
    struct StepLookAsBefore : NqCLAF_MSlider
    {
        // Stretches the outline so that its bounding box lands exactly on the area. It is first
        // moved to the origin, because scaling would otherwise shift it as well: bounds of 10 x 10
        // put into an area 30 wide and 70 high are scaled by 3 and 7.
        static juce::Path mappedInto (const juce::Path& outline, juce::Rectangle<float> area)
        {
            const auto bounds = outline.getBounds();
            juce::Path p (outline);
            // An outline without width or height would mean a division by zero below, so it maps
            // to an empty path.
            if (bounds.getWidth() <= 0.0f || bounds.getHeight() <= 0.0f)
                return {};
            p.applyTransform (juce::AffineTransform::translation (-bounds.getX(), -bounds.getY())
                                  .scaled (area.getWidth() / bounds.getWidth(), area.getHeight() / bounds.getHeight())
                                  .translated (area.getX(), area.getY()));
            return p;
        }

        // The outline is fitted to each area separately. A lower output therefore squeezes the
        // whole shape into the smaller fill area instead of cutting its top off, while the stroke
        // keeps showing the full value.
        static void drawStep (juce::Graphics& g, const juce::Path& outline, juce::Rectangle<float> strokeArea,
                              juce::Rectangle<float> fillArea, bool fill)
        {
            g.strokePath (mappedInto (outline, strokeArea),
                          { 1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt });
            if (fill && fillArea.getHeight() > 0.0f)
                g.fillPath (mappedInto (outline, fillArea));
        }

        void drawLinearSlider (juce::Graphics& g, int, int y, int width, int height, float sliderPos, float, float,
                               juce::Slider::SliderStyle, juce::Slider& slider) override
        {
            namespace Style = ComponentStyleProperties;
            // The defaults describe a plain step: full gate and output, unipolar, not joined,
            // shape 0. A slider without properties paints that way.
            const auto gate = Style::getNumber (slider, "gate", 1.0);
            const auto output = Style::getNumber (slider, "output", 1.0);
            const auto bipolar = Style::getInt (slider, "biflag", 0) == 1;
            const auto numConnect = Style::getNumber (slider, "numconnect", 0.0);
            const auto shape = shapeIndexFor (Style::getInt (slider, "shape", 0));
            // A width or height that would fall below zero on a tiny slider, or for a position
            // past the middle, becomes 0.
            const auto nonNegative = [] (float v) { return juce::jmax (0.0f, v); };

            const auto W = (float) slider.getWidth(), H = (float) slider.getHeight();
            // The bar's height from the value position down to the bottom: with y 0, height 100
            // and a position of 30 it is 70.
            const auto Hb = (float) (y + height) - sliderPos;

            g.setColour (juce::Colour (0xff282828));
            g.fillRect (juce::Rectangle<float> (0.5f, 0.5f, nonNegative (W - 1.0f), nonNegative (H - 1.0f)));
            // An amount of 0 leaves the colour unchanged, while 2.5 divides each channel by 3.5,
            // so 255 becomes about 73 on a disabled step. The alpha is set last, so both states
            // blend alike.
            g.setColour (slider.findColour (juce::Slider::thumbColourId)
                             .darker (slider.isEnabled() ? 0.0f : 2.5f)
                             .withAlpha (0.9f));

            const auto U = barWidth ((float) width, gate, numConnect);
            const auto& outline = getOutlines()[(size_t) shape];
            // The unfilled part of a span: output 0.4 on a span of 70 leaves 42 empty. The cap
            // holds it to the span if the output is negative.
            const auto emptyShare = [output] (float span) { return juce::jmin (span, (float) (1.0 - output) * span); };

            if (! bipolar)
            {
                // With a position of 30, a bar of 70 and output 0.4, the fill starts at 30 + 42 =
                // 72 and is 28 high, still standing on the bottom.
                const auto d = emptyShare (Hb);
                drawStep (g, outline, { 0.0f, sliderPos, U, Hb }, { 0.0f, sliderPos + d, U, Hb - d },
                          output > 0.0 && Hb > 0.0f);
                return;
            }

            // The comparisons below take 0.5 as the middle, so this branch relies on a slider
            // range of 0 to 1, which the rig uses by default.
            const auto v = slider.getValue();
            const auto c = H * 0.5f;

            if (v > 0.5)
            {
                // For value 0.9 at height 100 the position is about 10, so the bar is 40 high.
                // With output 0.25 the upper 30 stay empty and the fill covers y 40 to 50,
                // touching the middle line.
                const auto top = juce::jmin (c, sliderPos);
                const auto Z = nonNegative (c - sliderPos);
                const auto d = emptyShare (Z);
                drawStep (g, outline, { 0.0f, top, U, Z }, { 0.0f, top + d, U, Z - d }, Z > 0.0f);
            }
            else if (v < 0.5)
            {
                // Below the middle the bar hangs down, so the shape is mirrored. Flipping about
                // the sum of its top and bottom maps the bounding box onto itself, and only the
                // shape inside is turned over.
                juce::Path flipped (outline);
                const auto bounds = flipped.getBounds();
                flipped.applyTransform (juce::AffineTransform::verticalFlip (bounds.getY() + bounds.getBottom()));
                // The length comes from the value and not from the position: 0.1 at height 100
                // gives 40. The fill starts at the middle line, so a lower output leaves the far,
                // lower end empty.
                const auto Y = nonNegative ((float) (0.5 - v) * H);
                const auto d = emptyShare (Y);
                drawStep (g, flipped, { 0.0f, c, U, Y }, { 0.0f, c, U, Y - d }, Y > 0.0f);
            }
            else
            {
                // Reached when the value is exactly 0.5: there is no bar to outline, so a thin
                // line marks the middle.
                g.fillRect (juce::Rectangle<float> (0.0f, c - 0.25f, U, 0.5f));
            }
        }
    };
} // namespace

TEST (NqCLAF_MSlider, PaintsTheSamePixelsAsTheStepDrawnPathByPath)
{
    struct Step
    {
        double output, gate, numConnect;
        bool bipolar, enabled;
    };
    const Step steps[] = { { 1.0, 1.0, 0.0, false, true }, { 0.4, 1.0, 0.0, false, true },
                           { 0.0, 0.3, 2.0, false, true }, { 1.0, 0.6, 1.0, true, true },
                           { 0.25, 1.0, 0.0, true, true }, { 0.7, 0.5, 0.0, true, false } };
    // Besides both ends, the list holds 0.5 itself, the one value that takes the middle-line
    // branch of a bipolar step.
    const double values[] = { 0.0, 0.1, 0.37, 0.5, 0.63, 0.9, 1.0 };
    // Odd sizes put the value positions between pixels.
    const juce::Point<int> sizes[] = { { 30, 100 }, { 37, 123 } };

    long compared = 0;
    for (const auto size : sizes)
        for (const auto& step : steps)
            for (int shape = 0; shape < NqCLAF_MSlider::numShapes; ++shape)
                for (const auto value : values)
                    for (const auto scale : { 1.0f, 2.0f })
                    {
                        // The parameter is generic because the two rigs are different types; both
                        // get exactly the same settings.
                        const auto paint = [&] (auto& rig)
                        {
                            rig.slider.setBounds (0, 0, size.x, size.y);
                            rig.slider.setValue (value);
                            rig.slider.setEnabled (step.enabled);
                            auto& props = rig.slider.getProperties();
                            props.set ("output", step.output);
                            props.set ("gate", step.gate);
                            props.set ("numconnect", step.numConnect);
                            props.set ("biflag", step.bipolar ? 1 : 0);
                            props.set ("shape", shape);
                            return rig.slider.createComponentSnapshot (rig.slider.getLocalBounds(), true, scale);
                        };
                        StepRig now (juce::Slider::LinearBarVertical, size.x, size.y);
                        SliderRig<StepLookAsBefore> before (juce::Slider::LinearBarVertical, size.x, size.y);
                        const auto a = paint (now), b = paint (before);
                        // Has to hold before the pixel loops, which index both images with the
                        // size of the first.
                        ASSERT_EQ (a.getBounds(), b.getBounds());

                        // Opens each image once for reading, instead of once per pixel as
                        // getPixelAt would.
                        const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly),
                            db (b, juce::Image::BitmapData::readOnly);
                        for (int y = 0; y < a.getHeight(); ++y)
                            for (int x = 0; x < a.getWidth(); ++x)
                                ASSERT_EQ (da.getPixelColour (x, y).getARGB(), db.getPixelColour (x, y).getARGB())
                                    << "shape " << shape << ", value " << value << ", output " << step.output
                                    << (step.bipolar ? ", bipolar" : "") << ", scale " << scale << ", size " << size.x
                                    << " x " << size.y << " at " << x << ", " << y;
                        compared += a.getWidth() * a.getHeight();
                    }
    // Guards against a pass without any comparison, for example if the loops ran over no shapes.
    EXPECT_GT (compared, 0);
}

TEST (NqCLAF_HoriSlider, ThumbKeepsAwayFromTheEndsAndOnlyShowsWhenEnabled)
{
    // The centre stays at least 7 % of the width from either end: with 200 that is 14 on the left
    // and 186 on the right, and positions in between pass through.
    EXPECT_FLOAT_EQ (NqCLAF_HoriSlider::thumbCentreX (-50.0f, 200.0f), 14.0f);
    EXPECT_FLOAT_EQ (NqCLAF_HoriSlider::thumbCentreX (100.0f, 200.0f), 100.0f);
    EXPECT_FLOAT_EQ (NqCLAF_HoriSlider::thumbCentreX (500.0f, 200.0f), 186.0f);

    SliderRig<NqCLAF_HoriSlider> rig (juce::Slider::LinearHorizontal, 200, 20);
    rig.slider.setValue (0.0);
    EXPECT_EQ (rig.pixel (14, 10), 0xffff0000u) << "the thumb at 7 % of the width";

    rig.slider.setEnabled (false);
    // The black of the outline colour shows the track where the red thumb was.
    EXPECT_EQ (rig.pixel (14, 10), 0xff000000u) << "only the track";
}

TEST (NqCLAF_BarSlider, FillsTheValueShareAndFadesWhenDisabled)
{
    SliderRig<NqCLAF_BarSlider> rig (juce::Slider::RotaryHorizontalVerticalDrag, 101, 20);
    rig.slider.setValue (0.5);
    // Half of the width is filled, so x 20 shows the track colour and x 80 the box colour.
    EXPECT_EQ (rig.pixel (20, 10), 0xff00ff00u);
    EXPECT_EQ (rig.pixel (80, 10), 0xff404040u);

    rig.slider.setValue (0.0);
    EXPECT_EQ (rig.pixel (20, 10), 0xff404040u);

    rig.slider.setEnabled (false);
    // The box colour at 40 % over the blue background, about 26, 26, 179. The value is still 0
    // here, so no fill is mixed in.
    const auto faded = juce::Colour (0xff0000ff).overlaidWith (juce::Colour (0xff404040).withAlpha (0.4f));
    EXPECT_TRUE (sameColour (juce::Colour (rig.pixel (20, 10)), faded));
}

TEST (NqCLAF_RangeSlider, TheBodyShowsOnlyOnAnEnabledSliderOfFourPixelsOrMore)
{
    SliderRig<NqCLAF_RangeSlider> rig (juce::Slider::TwoValueHorizontal, 200, 20);
    rig.slider.setMinAndMaxValues (0.3, 0.7);
    // The handles stand near x 60 and 140, so x 100 lies between them. Alpha 0x99 is 60 %, and it
    // survives in the snapshot because nothing opaque is painted beneath the body.
    EXPECT_TRUE (sameColour (rig.snapshot().getPixelAt (100, 10), juce::Colour (0x99ff0000)))
        << "the body between the handles";

    rig.slider.setEnabled (false);
    EXPECT_EQ (rig.snapshot().getPixelAt (100, 10).getAlpha(), 0);

    rig.slider.setEnabled (true);
    // At a height of 3 even an enabled slider must leave the sampled row transparent.
    rig.slider.setBounds (0, 0, 200, 3);
    const auto flat = rig.snapshot();
    for (int x = 0; x < 200; x += 7)
        EXPECT_EQ (flat.getPixelAt (x, 1).getAlpha(), 0) << x;
}

TEST (NqCLAF_MSliderTp, TextsAndBarsOfTheTransposeSteps)
{
    // Positive values carry an explicit plus sign, negative ones their own minus, and zero gives
    // no text at all.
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
    // The position passed is the middle one, yet the height is 25, so below zero it follows from
    // the value: 50 x 6 / 12.
    EXPECT_FLOAT_EQ (NqCLAF_MSliderTp::barArea (40.0f, 102.0f, -6.0, 51.0f).getHeight(), 25.0f);

    const auto high = NqCLAF_MSliderTp::barArea (40.0f, 102.0f, 12.0, 1.0f);
    // Above zero the position counts: 1 gives a top of 2, and the bottom at 52 keeps the bar 50
    // high.
    EXPECT_FLOAT_EQ (high.getY(), 2.0f);
    EXPECT_FLOAT_EQ (high.getBottom(), 52.0f);
    EXPECT_TRUE (NqCLAF_MSliderTp::barArea (40.0f, 102.0f, 0.0, 51.0f).isEmpty());
}

TEST (NqCLAF_MSliderTp, ZeroDrawsTheLineAndADisabledStepOnlyItsBox)
{
    SliderRig<NqCLAF_MSliderTp> rig (juce::Slider::LinearBarVertical, 40, 102, { -12.0, 12.0 });
    rig.slider.setValue (0.0);
    // The bar area is empty at zero, so this line has to be drawn separately.
    EXPECT_NE (rig.pixel (20, 51), 0xff0000ffu) << "the zero line";
    EXPECT_EQ (rig.pixel (20, 30), 0xff0000ffu);

    rig.slider.setValue (-12.0);
    EXPECT_EQ (rig.pixel (20, 95), 0xffff0000u) << "the lower half";
    // This point is left of the bar's two-pixel inset and above the middle, so it still shows the
    // box.
    EXPECT_EQ (rig.pixel (1, 30), 0xff0000ffu);

    rig.slider.setEnabled (false);
    EXPECT_EQ (rig.pixel (20, 95), 0xff0000ffu);
}
