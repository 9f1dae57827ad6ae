/*
 * Checks the shared knob paths and the modulation arc geometry. The paths are tested as pure
 * shapes, through their bounds and point containment, before and after being scaled to a target
 * rectangle. The arc is tested by painting it into a transparent image and reading pixels on and
 * off the ring, with one helper building the geometry and another drawing it. Angles are in
 * radians, clockwise from 12 o'clock, and one full amount spans 1.6 pi, which is more than the 1.5
 * pi sweep, so clamping matters.
 */
#include "gui/lookandfeel/KnobPathHelper.h"

#include <gtest/gtest.h>

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    // A knob of radius 40 centred in a 100 x 100 image, value at 12 o'clock,
    // the ring allowed over the knob's whole sweep.
    ModArcGeometry knob (float valueAngle, float negativeShade, float positiveShade)
    {
        ModArcGeometry geometry;
        geometry.centreX = 50.0f;
        geometry.centreY = 50.0f;
        geometry.radius = 40.0f;
        geometry.valueAngle = valueAngle;
        geometry.minAngle = 1.25f * pi;
        geometry.maxAngle = 2.75f * pi;
        geometry.angleRange = 1.6f * pi;
        geometry.thickness = 4.0f;
        geometry.negativeShade = negativeShade;
        geometry.positiveShade = positiveShade;
        return geometry;
    }

    // The image starts cleared to transparent, so an untouched pixel reads as exactly 0.
    struct Drawn
    {
        juce::Image image { juce::Image::ARGB, 100, 100, true };

        // The pixel on the ring (radius 40 x factor) at an angle.
        juce::uint32 at (float angle, float radius = 36.0f) const
        {
            return image.getPixelAt (juce::roundToInt (50.0f + radius * std::sin (angle)),
                                     juce::roundToInt (50.0f - radius * std::cos (angle)))
                .getARGB();
        }
    };

    Drawn draw (const ModArcGeometry& geometry, float amount, int polarity, juce::Colour colour)
    {
        Drawn drawn;
        // Declared after the image it paints into, so the graphics context is gone first. The
        // returned image is a reference-counted handle and shares the same pixels.
        juce::Graphics g (drawn.image);
        geometry.drawModArc (g, amount, polarity, 0.9f, colour);
        return drawn;
    }
}

TEST (KnobPathHelper, FramesAndMarkerHaveTheirDesignBounds)
{
    juce::SharedResourcePointer<KnobPathHelper> helper;

    // The hover frame is a stroke outline: half a unit past the box at the
    // mitered corners.
    EXPECT_EQ (helper->hoverFramePath.getBounds(), juce::Rectangle<float> (-0.5f, -0.5f, 101.0f, 101.0f));
    EXPECT_EQ (helper->modFramePath.getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 100.0f, 100.0f));
    EXPECT_EQ (helper->centreMarkerPath.getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 120.0f, 100.0f));

    // A point in the middle of a 10-unit arm is inside the filled frame, one
    // 15 units along the edge is not (the arms are 10 long).
    EXPECT_TRUE (helper->hoverFramePath.contains (5.0f, 0.0f));
    EXPECT_TRUE (helper->hoverFramePath.contains (100.0f, 95.0f));
    EXPECT_FALSE (helper->hoverFramePath.contains (15.0f, 0.0f));
    EXPECT_FALSE (helper->hoverFramePath.contains (50.0f, 50.0f));

    // The triangle's apex points down.
    EXPECT_TRUE (helper->centreMarkerPath.contains (60.0f, 95.0f));
    EXPECT_FALSE (helper->centreMarkerPath.contains (10.0f, 90.0f));

    // The accessors hand out copies; the shared paths stay as built.
    auto copy = helper->getHoverFramePath();
    // If the accessor handed out the shared path itself, its width would now read 303.
    copy.applyTransform (juce::AffineTransform::scale (3.0f));
    EXPECT_EQ (helper->hoverFramePath.getBounds().getWidth(), 101.0f);
}

TEST (KnobPathHelper, IsOneInstanceWhileHeld)
{
    juce::SharedResourcePointer<KnobPathHelper> first;
    juce::SharedResourcePointer<KnobPathHelper> second;
    EXPECT_EQ (&first.get(), &second.get());
    // The count includes every holder in the process, so this also relies on no holder outside
    // this test being alive.
    EXPECT_EQ (first.getReferenceCount(), 2);
}

TEST (KnobPathHelper, HoverFrameStretchedToARectangleTouchesItsEdges)
{
    juce::SharedResourcePointer<KnobPathHelper> helper;
    auto frame = helper->hoverFramePath;
    const juce::Rectangle<float> area (10.0f, 20.0f, 50.0f, 30.0f);
    // Proportions are not kept, so x and y scale separately. Keeping them would leave a gap on one
    // axis, since the frame is square and the area is not.
    frame.applyTransform (frame.getTransformToScaleToFit (area, false, juce::Justification::centred));

    EXPECT_NEAR (frame.getBounds().getX(), 10.0f, 1.0e-4f);
    EXPECT_NEAR (frame.getBounds().getBottom(), 50.0f, 1.0e-4f);
    EXPECT_NEAR (frame.getBounds().getRight(), 60.0f, 1.0e-4f);

    // Arms about 5 pixels long horizontally and 3 vertically.
    EXPECT_TRUE (frame.contains (10.0f + 4.5f, 20.05f));
    EXPECT_FALSE (frame.contains (10.0f + 5.6f, 20.05f));
    EXPECT_TRUE (frame.contains (10.05f, 20.0f + 2.7f));
    EXPECT_FALSE (frame.contains (10.05f, 20.0f + 3.4f));
}

TEST (KnobPathHelper, StretchToFitScalesEachAxisToTheTarget)
{
    juce::SharedResourcePointer<KnobPathHelper> helper;
    auto marker = helper->centreMarkerPath;
    // The 120 x 100 marker has to shrink by 0.1 across and 0.07 down, so a single common factor
    // would fail either the width or the height.
    marker.applyTransform (KnobPathHelper::stretchToFit (marker, { 30.0f, 2.0f, 12.0f, 7.0f }));
    const auto bounds = marker.getBounds();
    EXPECT_NEAR (bounds.getX(), 30.0f, 1.0e-4f);
    EXPECT_NEAR (bounds.getY(), 2.0f, 1.0e-4f);
    EXPECT_NEAR (bounds.getWidth(), 12.0f, 1.0e-4f);
    EXPECT_NEAR (bounds.getHeight(), 7.0f, 1.0e-4f);
}

TEST (ModArcGeometry, FarEndIsClampedToTheSweep)
{
    const auto geometry = knob (1.25f * pi, 0.25f, 0.25f);
    EXPECT_FLOAT_EQ (geometry.clampedEnd (1.6f * pi), 2.75f * pi) << "not 1.25 pi + 1.6 pi";
    // 1.25 pi - 0.4 pi would be 0.85 pi, before the start of the sweep. The last case ends inside
    // the sweep and is left as it is.
    EXPECT_FLOAT_EQ (geometry.clampedEnd (-0.4f * pi), 1.25f * pi);
    EXPECT_FLOAT_EQ (geometry.clampedEnd (0.3f * pi), 1.55f * pi);
}

TEST (ModArcGeometry, UnipolarRingRunsFromTheValueInTheSlotColour)
{
    const auto colour = juce::Colour (0xff00a960);
    const auto geometry = knob (2.0f * pi, 0.25f, 0.25f);

    // Amount 0.25 spans 0.4 pi clockwise from 12 o'clock; a negative amount
    // runs the other way. Polarity 2 is unipolar too.
    for (int polarity : { 0, 2 })
    {
        const auto up = draw (geometry, 0.25f, polarity, colour);
        EXPECT_EQ (up.at (2.2f * pi), colour.getARGB()) << polarity;
        EXPECT_EQ (up.at (1.8f * pi), 0u) << polarity;
        EXPECT_EQ (up.at (2.2f * pi, 28.0f), 0u) << "the ring sits at 0.9 of the radius";
    }

    // The arc now covers 1.6 pi to 2.0 pi, so the filled and the empty sample change places.
    const auto down = draw (geometry, -0.25f, 0, colour);
    EXPECT_EQ (down.at (1.8f * pi), colour.getARGB());
    EXPECT_EQ (down.at (2.2f * pi), 0u);
}

TEST (ModArcGeometry, BipolarHalvesAreShadedByTheFamilyPair)
{
    const auto slot = juce::Colour (0xff202020);
    struct Case { float negative, positive; juce::uint32 darker, brighter; };

    // Shades follow JUCE's darker and brighter, which divide by 1 + amount. For 0x20 = 32, darker
    // by 0.25 gives 32 / 1.25 = 25 (0x19), and brighter by 0.25 gives 255 - 223 / 1.25 = 76
    // (0x4c).
    for (const auto& c : { Case { 0.25f, 0.25f, 0xff191919, 0xff4c4c4c }, Case { 0.35f, 0.15f, 0xff171717, 0xff3d3d3d } })
    {
        const auto geometry = knob (2.0f * pi, c.negative, c.positive);

        // Amount 0.5 spans 0.8 pi in total, split into 0.4 pi on each side, so the ring runs from
        // 1.6 pi to 2.4 pi and 2.5 pi lies beyond it.
        const auto positive = draw (geometry, 0.5f, 1, slot);
        EXPECT_EQ (positive.at (1.85f * pi), c.darker) << "counter-clockwise half";
        EXPECT_EQ (positive.at (2.15f * pi), c.brighter) << "clockwise half";
        EXPECT_EQ (positive.at (2.5f * pi), 0u) << "half the span to each side";

        // The sign of a bipolar amount does not move the ring. It only swaps which half gets the
        // darker shade.
        const auto negative = draw (geometry, -0.5f, 1, slot);
        EXPECT_EQ (negative.at (1.85f * pi), c.brighter);
        EXPECT_EQ (negative.at (2.15f * pi), c.darker);
    }
}

TEST (ModArcGeometry, RingAtTheEndOfTheSweepShowsOnlyWhatFitsInside)
{
    const auto slot = juce::Colour (0xffc82c55);
    const auto geometry = knob (2.75f * pi, 0.25f, 0.25f);

    // The far end would be 4.35 pi and is clamped back to 2.75 pi, where the arc starts, so its
    // length is 0 and nothing is painted on either side.
    const auto unipolar = draw (geometry, 1.0f, 0, slot);
    for (float angle : { 2.65f * pi, 2.75f * pi, 2.9f * pi })
        EXPECT_EQ (unipolar.at (angle), 0u) << angle / pi;

    // Of the range 2.35 pi to 3.15 pi only the part up to 2.75 pi remains, which is the
    // counter-clockwise half in the darker shade.
    const auto bipolar = draw (geometry, 0.5f, 1, slot);
    EXPECT_EQ (bipolar.at (2.6f * pi), slot.darker (0.25f).getARGB());
    EXPECT_EQ (bipolar.at (2.9f * pi), 0u);
}
