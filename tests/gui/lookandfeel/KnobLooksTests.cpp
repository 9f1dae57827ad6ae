/*
 * Draws rotary knobs, a text button and a label through their looks into off-screen images, then
 * reads single pixels and regions to check what was painted. Expected positions come from each
 * look's static geometryFor, which has its own exact checks, so the pixel tests follow the
 * geometry instead of repeating coordinates. A small fixture holds the shared look and a slider
 * with known colours and sweep. Properties, name and enabled state have to be set before a picture
 * is taken, because each picture is a new paint of the current state.
 */
#include "gui/lookandfeel/NqCLAF_KnobLooks.h"

#include <gtest/gtest.h>

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    // The look is declared before the slider, so the slider is destroyed first and the look
    // outlives it.
    template <typename Look>
    struct Knob
    {
        juce::SharedResourcePointer<Look> look;
        juce::Slider slider { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };

        Knob (int w, int h, const juce::String& name, double value = 0.0)
        {
            slider.setLookAndFeel (&look.get());
            slider.setName (name);
            slider.setRange (0.0, 1.0);
            slider.setValue (value);
            // The sweep covers 1.5 pi, so a value v points at 1.25 pi + v x 1.5 pi. Value 0.5
            // gives 2.0 pi, which is 12 o'clock, and value 1.0 gives 2.75 pi.
            slider.setRotaryParameters (1.25f * pi, 2.75f * pi, true);
            slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::black);
            slider.setColour (juce::Slider::thumbColourId, juce::Colour (0xffb0b0b0));
            slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffc0c0c0));
            slider.setBounds (0, 0, w, h);
        }
        // Detaches the slider while both members still exist, so no component refers to the look
        // when its last holder releases it.
        ~Knob() { slider.setLookAndFeel (nullptr); }

        // The slider needs no window for this. Its background stays transparent, which is why the
        // tests can read an alpha of 0 as "nothing drawn here".
        juce::Image picture() { return slider.createComponentSnapshot (slider.getLocalBounds(), false); }
    };

    // Angles run clockwise from 12 o'clock, as JUCE's rotary angles do, hence sine for x and a
    // subtracted cosine for the downward y axis. For centre (30, 31.6), radius 26.1 and angle 2.2
    // pi the result is pixel (45, 10).
    juce::Point<int> onCircle (float cx, float cy, float r, float angle)
    {
        return { juce::roundToInt (cx + r * std::sin (angle)), juce::roundToInt (cy - r * std::cos (angle)) };
    }

    // The summed alpha of a region, to compare strokes thinner than a pixel.
    int alphaIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        int sum = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                sum += image.getPixelAt (x, y).getAlpha();
        return sum;
    }

    // Even the faintest antialiased pixel counts, so a false result means the area is fully
    // transparent.
    bool anyInk (const juce::Image& image, juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    return true;
        return false;
    }
}

TEST (KnobLooks, MasterGeometryOfA60By80Knob)
{
    // The margin of 4 leaves 76 of the height, and the smaller of 76 and the width 60 becomes the
    // size. The radius is one less than half of that, 29, and the span is 0.9 of the diameter: 0.9
    // x 58 = 52.2.
    const auto geo = NqCLAF_MasterKnob::geometryFor (60, 80, 60);
    EXPECT_FLOAT_EQ (geo.margin, 4.0f);
    EXPECT_FLOAT_EQ (geo.size, 60.0f) << "76 is not below the width";
    EXPECT_FLOAT_EQ (geo.yOffset, 1.6f);
    EXPECT_FLOAT_EQ (geo.radius, 29.0f);
    EXPECT_FLOAT_EQ (geo.centreX, 30.0f);
    EXPECT_FLOAT_EQ (geo.centreY, 31.6f);
    EXPECT_FLOAT_EQ (geo.ringThickness, 2.58f);
    EXPECT_FLOAT_EQ (geo.span, 52.2f);
    EXPECT_EQ (geo.nameStrip, juce::Rectangle<float> (0.0f, 67.0f, 60.0f, 12.0f));
    EXPECT_EQ (geo.hoverFrame, juce::Rectangle<float> (1.0f, 1.0f, 58.0f, 78.0f));

    // A wide knob keeps its height: the circle follows the height.
    const auto wide = NqCLAF_MasterKnob::geometryFor (200, 50, 200);
    // Here 50 less a margin of 2.5 is far below the width of 200, so height sets the size, no
    // vertical slack is left for an offset, and the circle is centred across the full width.
    EXPECT_FLOAT_EQ (wide.size, 47.5f);
    EXPECT_FLOAT_EQ (wide.yOffset, 0.0f);
    EXPECT_FLOAT_EQ (wide.centreX, 100.0f);
}

TEST (KnobLooks, BandPassGeometryOfA50By70Knob)
{
    // The numbers hang together: 63 is 0.9 of the height, the radius is half the width less 1, the
    // centre is 25 plus the offset 1.26, and the span is 0.9 x 48 = 43.2. The name strip ends at
    // the bottom edge, 41 + 29 = 70.
    const auto geo = NqCLAF_BpKnob::geometryFor (50, 70);
    EXPECT_FLOAT_EQ (geo.knobHeight, 63.0f);
    EXPECT_FLOAT_EQ (geo.yOffset, 1.26f);
    EXPECT_FLOAT_EQ (geo.radius, 24.0f);
    EXPECT_FLOAT_EQ (geo.centreX, 25.0f);
    EXPECT_FLOAT_EQ (geo.centreY, 26.26f);
    EXPECT_FLOAT_EQ (geo.span, 43.2f);
    EXPECT_EQ (geo.nameStrip, juce::Rectangle<float> (0.0f, 41.0f, 50.0f, 29.0f));
}

TEST (KnobLooks, PlaceholderAndDisabledKnobsShowTrackAndBodyOnly)
{
    // A strip across the track's left side, where nothing else is drawn.
    const juce::Rectangle<int> trackStrip (0, 28, 4, 8);
    // This enabled, normally named knob is the reference for the fading check. Its sum is a
    // divisor below, so the test has to stop if it is 0.
    const auto activeTrack = alphaIn (Knob<NqCLAF_MasterKnob> (60, 80, "In", 0.5).picture(), trackStrip);
    ASSERT_GT (activeTrack, 0);

    for (bool placeholder : { true, false })
    {
        SCOPED_TRACE (placeholder ? "named ----" : "disabled");
        Knob<NqCLAF_MasterKnob> knob (60, 80, placeholder ? "----" : "In", 0.5);
        // Each pass has one cause only: the placeholder knob stays enabled, and the disabled knob
        // has an ordinary name.
        knob.slider.setEnabled (placeholder);
        // With this amount an active knob would show a ring from 2.0 pi clockwise past the 2.2 pi
        // sampled below, so its absence is due to the state and not to a missing amount.
        knob.slider.getProperties().set ("Mod1", 0.5);
        const auto image = knob.picture();
        const auto geo = NqCLAF_MasterKnob::geometryFor (60, 80, 60);

        // Dividing by the active sum cancels the partial coverage of edge pixels, which is the
        // same in both pictures. What remains is the ratio of the two alphas, about 0.502.
        EXPECT_NEAR ((double) alphaIn (image, trackStrip) / activeTrack, 128.0 / 255.0, 0.02) << "track at alpha 0x80";
        // This is pixel (30, 22), straight above the centre, where a pointer at value 0.5 would
        // run.
        EXPECT_EQ (image.getPixelAt ((int) geo.centreX, (int) (geo.centreY - 0.3f * geo.radius)).getARGB(), 0xff101010u)
            << "dark body, no pointer";
        EXPECT_FALSE (anyInk (image, geo.nameStrip.toNearestInt())) << "no name, no side labels";
        const auto ring = onCircle (geo.centreX, geo.centreY, 0.9f * geo.radius, 2.2f * pi);
        EXPECT_EQ (image.getPixelAt (ring.x, ring.y).getAlpha(), 0) << "no modulation ring";
    }
}

TEST (KnobLooks, ActiveMasterKnobDrawsPointerNameAndRings)
{
    Knob<NqCLAF_MasterKnob> knob (60, 80, "Out", 0.5);
    auto& props = knob.slider.getProperties();
    props.set ("Mod1", 0.25);
    props.set ("Mod2", 0.0);
    // Slot 2 gets a polarity and a striking colour on purpose, so that only its amount of 0 can
    // keep its ring away.
    props.set ("polindex2", 1);
    props.set ("mod2trkcolor", "ffff0000");
    const auto image = knob.picture();
    const auto geo = NqCLAF_MasterKnob::geometryFor (60, 80, 60);
    const auto cx = geo.centreX, cy = geo.centreY, r = geo.radius;

    const auto track = onCircle (cx, cy, r, 2.0f * pi);
    EXPECT_EQ (image.getPixelAt (track.x, track.y).getRed(), 0) << "the black track";

    // Slot 1 without a colour property: 0xff202020 at 0.9 r, clockwise from
    // the value (12 o'clock) over 0.25 x 1.6 pi.
    const auto ring1 = onCircle (cx, cy, 0.9f * r, 2.2f * pi);
    EXPECT_EQ (image.getPixelAt (ring1.x, ring1.y).getARGB(), 0xff202020u);
    const auto before = onCircle (cx, cy, 0.9f * r, 1.8f * pi);
    EXPECT_EQ (image.getPixelAt (before.x, before.y).getAlpha(), 0);

    // Slot 2 has an amount of exactly 0: nothing at 0.76 r.
    const auto ring2 = onCircle (cx, cy, 0.76f * r, 2.1f * pi);
    EXPECT_NE (image.getPixelAt (ring2.x, ring2.y).getARGB(), 0xffff0000u);
    EXPECT_EQ (image.getPixelAt (ring2.x, ring2.y).getAlpha(), 0);

    // The pointer points up at the centre value, in the thumb colour.
    EXPECT_EQ (image.getPixelAt ((int) cx, (int) (cy - 0.35f * r)).getARGB(), 0xffb0b0b0u);
    EXPECT_TRUE (anyInk (image, geo.nameStrip.toNearestInt())) << "the name";
}

TEST (KnobLooks, CentredKnobsShowTheMarkerAndSideLabels)
{
    const auto geo = NqCLAF_MasterKnob::geometryFor (60, 80, 60);
    for (int centred : { 0, 1 })
    {
        SCOPED_TRACE (centred);
        // Value 1.0 turns the pointer to 2.75 pi, away from the top pixel that is sampled for the
        // marker.
        Knob<NqCLAF_MasterKnob> master (60, 80, "D/W", 1.0);
        master.slider.getProperties().set ("iscenter", centred);
        const auto image = master.picture();
        EXPECT_EQ (image.getPixelAt ((int) geo.centreX, 4).getAlpha() > 0, centred == 1) << "marker over the knob";
        // The two boxes mirror each other: each is 12 wide and lies 1 pixel from its side of the
        // 60-pixel knob.
        EXPECT_EQ (anyInk (image, { 1, 60, 12, 12 }), centred == 1) << "D on the left";
        EXPECT_EQ (anyInk (image, { 47, 60, 12, 12 }), centred == 1) << "W on the right";

        // The macro knob's labels sit lower and further in, and are - and +.
        Knob<NqCLAF_MacroKnob> macro (60, 80, "D/W", 1.0);
        macro.slider.getProperties().set ("iscenter", centred);
        // Compared with the master knob's left box this one starts 2 pixels further right and 5
        // lower.
        EXPECT_EQ (anyInk (macro.picture(), { 3, 65, 12, 13 }), centred == 1);
    }
}

TEST (KnobLooks, BandPassKnobPrintsItsValueInsideTheRing)
{
    Knob<NqCLAF_BpKnob> knob (50, 70, "Band", 0.5);
    // A fixed text makes the ink in the value box independent of how the slider would format 0.5.
    knob.slider.textFromValueFunction = [] (double) { return juce::String ("8888"); };
    const auto image = knob.picture();
    const auto geo = NqCLAF_BpKnob::geometryFor (50, 70);
    EXPECT_TRUE (anyInk (image, geo.valueBox.toNearestInt()));
    EXPECT_TRUE (anyInk (image, geo.nameStrip.toNearestInt()));

    // The tick sits on the ring at the value, in its fixed colour.
    const auto tick = onCircle (geo.centreX, geo.centreY, 0.87f * geo.radius, 2.0f * pi);
    EXPECT_EQ (image.getPixelAt (tick.x, tick.y).getARGB(), 0xffeaeae1u);

    knob.slider.setEnabled (false);
    const auto disabled = knob.picture();
    EXPECT_FALSE (anyInk (disabled, geo.valueBox.toNearestInt())) << "only the faint track when disabled";
}

TEST (KnobLooks, MacroButtonAndLabelWhenDisabled)
{
    juce::SharedResourcePointer<NqCLAF_MacroButton> buttonLook;
    juce::TextButton button ("1");
    button.setLookAndFeel (&buttonLook.get());
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff303030));
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xfffa8128));
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    button.setBounds (0, 0, 60, 40);
    // The button stays toggled on for the whole test. The second picture therefore shows that
    // being disabled outranks the toggle state when the fill is chosen.
    button.setToggleState (true, juce::dontSendNotification);

    const auto lit = button.createComponentSnapshot (button.getLocalBounds(), false);
    // Pixel (6, 20) is near the left edge at half height, clear of the centred "1".
    EXPECT_EQ (lit.getPixelAt (6, 20).getARGB(), 0xfffa8128u);

    button.setEnabled (false);
    const auto off = button.createComponentSnapshot (button.getLocalBounds(), false);
    EXPECT_EQ (off.getPixelAt (6, 20).getARGB(), 0xff303030u) << "off colour while disabled";
    // White is the text colour for both toggle states, so a single opaque white pixel would betray
    // drawn text, whichever state the look picked.
    int white = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            white += off.getPixelAt (x, y).getARGB() == 0xffffffffu ? 1 : 0;
    EXPECT_EQ (white, 0) << "no text";
    // The look is shared, so the button lets go of it before the pointer that holds it goes out of
    // scope.
    button.setLookAndFeel (nullptr);

    juce::SharedResourcePointer<NqCLAF_MacroLabel> labelLook;
    juce::Label label ({}, "MACRO");
    label.setLookAndFeel (&labelLook.get());
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff404040));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setBounds (0, 0, 60, 20);
    label.setEnabled (false);
    const auto box = label.createComponentSnapshot (label.getLocalBounds(), false);
    EXPECT_EQ (box.getPixelAt (30, 10).getARGB(), 0xff404040u) << "box only, no text";
    label.setLookAndFeel (nullptr);
}
