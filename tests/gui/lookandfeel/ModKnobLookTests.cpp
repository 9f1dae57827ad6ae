/*
 * Tests the slot knob in three layers: the static rectangles, the static amount arc as a shape,
 * and the finished painting of a slider in each of its states. The arc is probed with points on
 * the middle of its band, so no pixels are involved there. For the painting, a rig holds one
 * slider whose properties and enabled state are changed step by step, with a new snapshot after
 * each change. Those steps build on each other, so their order matters.
 */
#include "gui/lookandfeel/NqCLAF_ModKnob.h"

#include <gtest/gtest.h>

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    // A point on the arc's band (between 0.85 and 1 of its radius) at an angle.
    juce::Point<float> onBand (float cx, float cy, float s, float angle)
    {
        // 0.925 is halfway between the band's edges, and 0.49 x 0.77 x s is its outer radius. For
        // s = 20 that is 7.55, so the probe sits about 6.98 from the centre.
        const auto r = 0.925f * 0.49f * 0.77f * s;
        return { cx + r * std::sin (angle), cy - r * std::cos (angle) };
    }

    struct SlotSlider
    {
        SlotSlider()
        {
            slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
            slider.setRotaryParameters (1.05f * pi, 2.95f * pi, true);
            // The range is symmetric, so value 0 is the middle of the sweep and stands for no
            // modulation.
            slider.setRange (-1.0, 1.0);
            slider.setLookAndFeel (&look.get());
            slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff393939));
            slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff303030));
            slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xff42bf89));
            slider.setColour (juce::Slider::trackColourId, juce::Colour (0xff00a960));
            slider.setBounds (0, 0, 40, 40);
        }

        // The look member is declared before the slider and so outlives it. Detaching here also
        // ends the reference before either is destroyed.
        ~SlotSlider() { slider.setLookAndFeel (nullptr); }

        // A scale of 1 keeps image pixels equal to slider coordinates, so (20, 20) is the centre
        // of the 40 x 40 knob.
        juce::Image snapshot() { return slider.createComponentSnapshot (slider.getLocalBounds(), true, 1.0f); }

        juce::SharedResourcePointer<NqCLAF_ModKnob> look;
        juce::Slider slider;
    };
} // namespace

TEST (NqCLAF_ModKnob, GeometryOfASlotKnob)
{
    // The side is the shorter dimension less 1, and the square is centred: (30 - 19) / 2 = 5.5.
    // The name box is inset by 3 on each side.
    EXPECT_EQ (NqCLAF_ModKnob::knobSquare (30, 20), juce::Rectangle<float> (5.5f, 0.5f, 19.0f, 19.0f));
    EXPECT_EQ (NqCLAF_ModKnob::nameBox (30, 20), juce::Rectangle<float> (3.0f, 3.0f, 24.0f, 14.0f));
    // With no room the size stops at 0 instead of becoming -1.
    EXPECT_EQ (NqCLAF_ModKnob::knobSquare (0, 0), juce::Rectangle<float> (0.5f, 0.5f, 0.0f, 0.0f));

    // A single character may fill more of the box than a two-character name.
    EXPECT_FLOAT_EQ (NqCLAF_ModKnob::defaultNameFraction ("4"), 0.95f);
    EXPECT_FLOAT_EQ (NqCLAF_ModKnob::defaultNameFraction ("X1"), 0.65f);
}

TEST (NqCLAF_ModKnob, AmountArcRunsFromNearTwelveOClockOrSpreadsAboutIt)
{
    const float cx = 15.0f, cy = 10.0f, s = 20.0f;
    // Position p points at 1.25 pi + p x 1.5 pi. For 0.75 this is 2.375 pi, or 0.375 pi past 12
    // o'clock, which is where the unipolar arc ends.
    const auto start = 1.25f * pi, end = 2.75f * pi;

    struct Case
    {
        float pos;
        bool bipolar, negative;
        float inside, outside;
    };

    // 0.75: from 0.1 to 0.375 pi; 0.25: from -0.1 to -0.375 pi; bipolar 0.75:
    // -0.3 pi to 0.3 pi at the top; bipolar 0.25: the same band at the bottom.
    const Case cases[] = {
        { 0.75f, false, false, 0.2f * pi, 0.45f * pi },   { 0.75f, false, false, 0.3f * pi, 0.02f },
        { 0.25f, false, true, -0.2f * pi, 0.2f * pi },    { 0.25f, false, true, -0.35f * pi, -0.4f * pi },
        { 0.75f, true, false, -0.25f * pi, 0.35f * pi },  { 0.75f, true, false, 0.25f * pi, pi },
        { 0.25f, true, true, pi - 0.25f * pi, 0.0f },     { 0.25f, true, true, pi + 0.25f * pi, pi + 0.35f * pi },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.pos) + (c.bipolar ? " bipolar" : " unipolar"));
        const auto arc = NqCLAF_ModKnob::amountArc (cx, cy, s, c.pos, start, end, c.bipolar, c.negative);
        EXPECT_TRUE (arc.contains (onBand (cx, cy, s, c.inside))) << c.inside / pi;
        EXPECT_FALSE (arc.contains (onBand (cx, cy, s, c.outside))) << c.outside / pi;
    }

    // No amount, no arc.
    EXPECT_TRUE (NqCLAF_ModKnob::amountArc (cx, cy, s, 0.5f, start, end, false, false).getBounds().getWidth() < 1.0f);
}

TEST (NqCLAF_ModKnob, EmptyAssignedAndIndicatorStates)
{
    SlotSlider rig;
    rig.slider.setValue (0.0);

    // Empty: the plus is cut out of the filled circle.
    rig.slider.getProperties().set ("modsrc", "-");
    auto image = rig.snapshot();
    EXPECT_EQ (image.getPixelAt (20, 20).getAlpha(), 0) << "the plus";
    EXPECT_EQ (image.getPixelAt (20, 4).getARGB(), 0xff393939u) << "the circle";

    // Assigned: a disc darker than its box colour, left of the name.
    rig.slider.getProperties().set ("modsrc", "1");
    image = rig.snapshot();
    // The expected fill is 0x30 = 48 divided by 1.1, which gives 43 in each channel.
    EXPECT_EQ (image.getPixelAt (4, 20).getARGB(), juce::Colour (0xff303030).darker (0.1f).getARGB());

    // Assigned but disabled: the empty-slot icon again, only outlined.
    rig.slider.setEnabled (false);
    image = rig.snapshot();
    EXPECT_EQ (image.getPixelAt (4, 20).getAlpha(), 0);
    // Enabled again so that the indicator is judged on an active, assigned knob. The source "1" is
    // still set.
    rig.slider.setEnabled (true);

    // The indicator replaces everything with a bright dot.
    rig.slider.getProperties().set ("indicator", 1);
    image = rig.snapshot();
    // The bright text colour is laid over black at 0.8, which gives about 164 for green and 87 for
    // red. The tolerance of 2 allows for rounding in the blend.
    const auto dot = juce::Colour (0xff000000).interpolatedWith (juce::Colour (0xff42bf89).brighter (0.3f), 0.8f);
    const auto centre = image.getPixelAt (20, 20);
    EXPECT_NEAR (centre.getGreen(), dot.getGreen(), 2);
    EXPECT_NEAR (centre.getRed(), dot.getRed(), 2);
}
