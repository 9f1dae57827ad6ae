/*
 * Knobs are painted off screen here and judged by single pixels. A fixture builds a slider with
 * known colours, the geometry function supplies centre and radius for the same size, and a helper
 * samples the picture at an angle and a fraction of that radius. Size and geometry arguments must
 * therefore agree in a test, or the samples miss the parts they are meant for. Changes to slider
 * properties show up only in a picture taken after them.
 */
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/lookandfeel/NqCLAF_FlatKnobs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;
    // The values differ from one another, so the colour of a sampled pixel tells which part was
    // painted there last.
    constexpr juce::uint32 trackColour = 0xff3050a0, background = 0xff808080, thumb = 0xff20c020,
                           outline = 0xffa02020, text = 0xffffffff, discActive = 0xff402040;

    // Owns a slider together with a hold on its look. Members are destroyed in reverse order, so
    // the slider goes before the look is released.
    template <typename Look>
    struct Knob
    {
        juce::SharedResourcePointer<Look> look;
        juce::Slider slider { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };

        Knob (const juce::String& name, int w, int h)
        {
            slider.setName (name);
            slider.setLookAndFeel (&look.get());
            slider.setRange (0.0, 1.0);
            // The slider gets the same angles as the tracks, which puts the value 0.5 at the
            // middle of the sweep, straight up.
            slider.setRotaryParameters (NqCLAF_NormKnobNoBg::trackStart, NqCLAF_NormKnobNoBg::trackEnd, true);
            slider.setValue (0.5, juce::dontSendNotification);
            slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (trackColour));
            slider.setColour (juce::Slider::backgroundColourId, juce::Colour (background));
            slider.setColour (juce::Slider::thumbColourId, juce::Colour (thumb));
            slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (outline));
            slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (text));
            // This colour has no slider colour id here; it travels as a named style property on
            // the component.
            ComponentStyleProperties::setColour (slider, "thumbbgcolor", juce::Colour (discActive));
            slider.setBounds (0, 0, w, h);
        }
        // JUCE requires a look to be detached before it is deleted, and releasing the last shared
        // pointer deletes it.
        ~Knob() { slider.setLookAndFeel (nullptr); }

        // Takes a fresh picture on each call, so a test can change properties and compare. Areas
        // the look leaves unpainted stay transparent.
        juce::Image picture() { return slider.createComponentSnapshot (slider.getLocalBounds(), false); }
    };

    // The pixel at a distance from the knob's centre along an angle (JUCE's).
    juce::uint32 pixelOnRay (const juce::Image& image, const NqCLAF_NormKnobNoBg::Geometry& geo, float angle, float radius)
    {
        // Angles run clockwise from the top and y grows downwards, hence sine for x and a
        // subtracted cosine for y. With centre (25, 26) and radius 24, an angle of half pi reads
        // pixel (49, 26), on the right.
        return image
            .getPixelAt (juce::roundToInt (geo.centreX + radius * std::sin (angle)),
                         juce::roundToInt (geo.centreY - radius * std::cos (angle)))
            .getARGB();
    }

    // Translucent pixels come back through premultiplied storage: close, not exact.
    bool closeTo (juce::uint32 argb, juce::Colour expected)
    {
        // At an alpha of 71 one step of a stored channel is worth 255 / 71, about 3.6, once the
        // alpha is divided out again. That is why colour channels may differ by 4 while alpha must
        // match exactly.
        const juce::Colour c (argb);
        return c.getAlpha() == expected.getAlpha() && std::abs (c.getRed() - expected.getRed()) <= 4
               && std::abs (c.getGreen() - expected.getGreen()) <= 4 && std::abs (c.getBlue() - expected.getBlue()) <= 4;
    }
}

TEST (FlatKnobLooks, GeometryFollowsTheShorterSide)
{
    struct Case
    {
        int w, h;
        float radius, cx, cy;
    };
    // The rows fit a radius of half the shorter side less 1, so 80 x 40 gives 40 / 2 - 1 = 19.
    // Where the knob is not wider than tall, the centre sits lower by 2 percent of the height: 40
    // x 60 gives 20 + 1.2 = 21.2. An empty size must give radius 0, not a negative one.
    for (const auto& c : { Case { 80, 40, 19.0f, 40.0f, 20.0f }, Case { 40, 60, 19.0f, 20.0f, 21.2f },
                           Case { 50, 50, 24.0f, 25.0f, 26.0f }, Case { 2, 30, 0.0f, 1.0f, 1.6f },
                           Case { 0, 0, 0.0f, 1.0f, 1.0f } })
    {
        const auto geo = NqCLAF_NormKnobNoBg::geometryFor (c.w, c.h, c.w);
        EXPECT_FLOAT_EQ (geo.radius, c.radius) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ (geo.centreX, c.cx) << c.w << "x" << c.h;
        EXPECT_NEAR (geo.centreY, c.cy, 1.0e-4f) << c.w << "x" << c.h;
    }

    const auto geo = NqCLAF_NormKnobNoBg::geometryFor (60, 80, 60);
    EXPECT_FLOAT_EQ (geo.thickness, 3.0f);
    // The strip ends at 67 + 12 = 79, one pixel above the lower edge.
    EXPECT_EQ (geo.nameStrip, juce::Rectangle<float> (0.0f, 67.0f, 60.0f, 12.0f));
    // The side labels run from 58 to 72 and so overlap the upper part of the name strip, which
    // starts at 67.
    EXPECT_EQ (geo.sideLabelStrip, juce::Rectangle<float> (3.0f, 58.0f, 54.0f, 14.0f));
    EXPECT_EQ (geo.hoverFrame, juce::Rectangle<float> (1.0f, 1.0f, 58.0f, 78.0f));
    // 29 is the radius for this size, 60 / 2 - 1, so the span is 58 - 5.8 = 52.2.
    EXPECT_FLOAT_EQ (geo.markerSpan, 58.0f - 0.2f * 29.0f);
    // A width of 60 gives a thickness of 3, so in proportion 10 would give 0.5; the line must not
    // get thinner than 1.
    EXPECT_FLOAT_EQ (NqCLAF_NormKnobNoBg::geometryFor (10, 80, 10).thickness, 1.0f);
}

TEST (FlatKnobLooks, ActiveKnobDrawsTracksDiscAndPointer)
{
    Knob<NqCLAF_NormKnobNoBg> knob ("Cut", 100, 120);
    const auto geo = NqCLAF_NormKnobNoBg::geometryFor (100, 120, 100);
    const auto r = geo.radius;
    const auto image = knob.picture();

    // Both tracks where no ring lies, not between them.
    EXPECT_EQ (pixelOnRay (image, geo, 1.5f * pi, 0.95f * r), trackColour);
    EXPECT_EQ (pixelOnRay (image, geo, 1.5f * pi, 0.76f * r), trackColour);
    // The gap between the two tracks is halfway from 0.76 to 0.95 of the radius, and it has to
    // stay fully transparent.
    EXPECT_EQ (pixelOnRay (image, geo, 1.5f * pi, 0.855f * r), 0u);
    EXPECT_EQ (pixelOnRay (image, geo, pi, 0.95f * r), 0u) << "the gap at the bottom";

    // The pointer points up at mid value; the disc rim shows beside it.
    EXPECT_EQ (pixelOnRay (image, geo, 0.0f, 0.3f * r), NqCLAF_NormKnobNoBg::pointerFill);
    // Sampled straight down, away from the pointer, so the disc itself is seen.
    EXPECT_EQ (pixelOnRay (image, geo, pi, 0.58f * r), discActive);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "the disc's joining line encloses nothing";
}

TEST (FlatKnobLooks, PlaceholderAndDisabledKnobsShowNoValue)
{
    // Darkening by 0.4 divides a channel by 1.4, so 0x80 becomes 128 / 1.4 = 91, or 0x5b.
    const auto inactiveDisc = juce::Colour (background).darker (0.4f).getARGB();
    Knob<NqCLAF_NormKnobNoBg> placeholder ("----", 100, 120), disabled ("Cut", 100, 120);
    disabled.slider.setEnabled (false);
    const auto geo = NqCLAF_NormKnobNoBg::geometryFor (100, 120, 100);

    for (auto* knob : { &placeholder, &disabled })
    {
        ComponentStyleProperties::setColour (knob->slider, "mod1trkcolor", juce::Colour (0xffff0000));
        // A ring is asked for, in plain red, so that its absence below is down to the knob's state
        // and not to missing data.
        knob->slider.getProperties().set ("Mod1", 0.5);
        const auto image = knob->picture();
        EXPECT_EQ (pixelOnRay (image, geo, 0.0f, 0.3f * geo.radius), inactiveDisc) << "no pointer";
        // On an active knob this point would lie in the ring, which would run clockwise from the
        // top.
        EXPECT_EQ (pixelOnRay (image, geo, 0.3f * pi, 0.95f * geo.radius), trackColour) << "no ring";
        for (int y = 101; y < 119; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << "no name at " << x << "," << y;
    }
}

TEST (FlatKnobLooks, SlotRingsLieOnTheirOwnTracks)
{
    Knob<NqCLAF_NormKnobNoBg> knob ("Cut", 100, 120);
    const auto geo = NqCLAF_NormKnobNoBg::geometryFor (100, 120, 100);
    const auto r = geo.radius;
    // The first slot is present with depth 0 and must leave the outer track as it is.
    knob.slider.getProperties().set ("Mod1", 0.0);
    // The depth is stored as text here, where other tests use a number; both forms have to be read
    // as a depth.
    knob.slider.getProperties().set ("Mod2", "0.4");
    ComponentStyleProperties::setColour (knob.slider, "mod2trkcolor", juce::Colour (0xffe0a000));

    // From the value (top) clockwise by 0.4 x 1.6 pi, on the inner track only.
    auto image = knob.picture();
    // The ring covers 0.64 pi clockwise from the top, so 0.3 pi is inside it and -0.3 pi is not.
    EXPECT_EQ (pixelOnRay (image, geo, 0.3f * pi, 0.76f * r), 0xffe0a000u);
    EXPECT_EQ (pixelOnRay (image, geo, 0.3f * pi, 0.95f * r), trackColour);
    EXPECT_EQ (pixelOnRay (image, geo, -0.3f * pi, 0.76f * r), trackColour);

    // A slot without a colour uses the default; bipolar spreads both ways.
    knob.slider.getProperties().remove ("mod2trkcolor");
    knob.slider.getProperties().set ("polindex2", 1);
    image = knob.picture();
    const juce::Colour fallback (0xff202020);
    // The two directions take different shades. From 0x20, brighter by 0.15 gives 255 - 223 / 1.15
    // = 61, and darker by 0.35 gives 32 / 1.35 = 23.
    EXPECT_EQ (pixelOnRay (image, geo, 0.2f * pi, 0.76f * r), fallback.brighter (0.15f).getARGB());
    EXPECT_EQ (pixelOnRay (image, geo, -0.2f * pi, 0.76f * r), fallback.darker (0.35f).getARGB());
}

TEST (FlatKnobLooks, PointerFollowsTheSliderAnglesWhileTracksStay)
{
    Knob<NqCLAF_NormKnobNoBg> knob ("Cut", 100, 120);
    // The slider now turns only from the top to the right, so its full value points right, at half
    // pi.
    knob.slider.setRotaryParameters (0.0f, 0.5f * pi, true);
    knob.slider.setValue (1.0, juce::dontSendNotification);
    const auto geo = NqCLAF_NormKnobNoBg::geometryFor (100, 120, 100);
    const auto image = knob.picture();
    EXPECT_EQ (pixelOnRay (image, geo, 0.5f * pi, 0.3f * geo.radius), NqCLAF_NormKnobNoBg::pointerFill);
    // This angle is outside the slider's new range, so track found here shows that the tracks do
    // not take their ends from the slider.
    EXPECT_EQ (pixelOnRay (image, geo, 1.5f * pi, 0.95f * geo.radius), trackColour);
}

TEST (FlatKnobLooks, CentredKnobMarksTheTopAndLabelsTheSides)
{
    Knob<NqCLAF_NormKnobNoBg> knob ("----", 100, 120);
    knob.slider.getProperties().set ("iscenter", 1);
    const auto geo = NqCLAF_NormKnobNoBg::geometryFor (100, 120, 100);
    const auto image = knob.picture();

    // The marker hangs from the top edge over the centre, drawn even for a placeholder.
    EXPECT_TRUE (closeTo (image.getPixelAt ((int) geo.centreX, 1).getARGB(), juce::Colour (text).withAlpha (0.8f)));
    // Counts pixels in the full text colour; the paler edges of the glyphs do not match and are
    // left out, so a single hit is enough.
    int labelInk = 0;
    const auto strip = geo.sideLabelStrip.toNearestInt();
    for (int y = strip.getY(); y < strip.getBottom(); ++y)
        for (int x = strip.getX(); x < strip.getX() + 10; ++x)
            labelInk += closeTo (image.getPixelAt (x, y).getARGB(), juce::Colour (text).withAlpha (0.8f)) ? 1 : 0;
    EXPECT_GT (labelInk, 0) << "the left label";
}

TEST (FlatKnobLooks, FlatVariantColoursItsDiscDotAndPointer)
{
    Knob<NqCLAF_FlatKnob> knob ("Decay", 100, 120);
    const auto geo = NqCLAF_NormKnobNoBg::geometryFor (100, 120, 100);
    const auto r = geo.radius;
    auto image = knob.picture();

    // 128 / 1.2 = 106, so the track shade is 0x6a in each colour channel.
    const auto trackShade = juce::Colour (background).darker (0.2f).getARGB();
    EXPECT_EQ (pixelOnRay (image, geo, 1.5f * pi, 0.95f * r), trackShade);
    EXPECT_EQ (pixelOnRay (image, geo, pi, 0.2f * r), thumb) << "the dot";
    EXPECT_EQ (pixelOnRay (image, geo, 0.0f, 0.5f * r), thumb) << "the pointer";
    // Between the dot at 0.2 and the rim, on the side away from the pointer, only the translucent
    // disc is painted.
    EXPECT_TRUE (closeTo (pixelOnRay (image, geo, pi, 0.45f * r), juce::Colour (outline).withAlpha ((juce::uint8) 71)));

    // Inactive: the translucent disc stays, dot and pointer go.
    knob.slider.setEnabled (false);
    image = knob.picture();
    // This is the point where the dot was seen before, so finding the disc colour there proves the
    // dot is gone.
    EXPECT_TRUE (closeTo (pixelOnRay (image, geo, pi, 0.2f * r), juce::Colour (outline).withAlpha ((juce::uint8) 71)));
}

TEST (FlatKnobLooks, DegenerateSizesPaintWithoutFailing)
{
    // The sizes cover an empty knob, one where the radius drops to nothing, and thin ones in both
    // directions.
    for (auto [w, h] : { std::pair { 0, 0 }, std::pair { 1, 1 }, std::pair { 2, 40 }, std::pair { 40, 2 } })
    {
        Knob<NqCLAF_FlatKnob> flat ("Cut", w, h);
        Knob<NqCLAF_NormKnobNoBg> norm ("Cut", w, h);
        flat.slider.getProperties().set ("iscenter", 1);
        norm.slider.getProperties().set ("Mod1", 1.0);
        // An empty component has no picture to take, so for 0 x 0 only construction and the
        // property changes are exercised.
        if (w > 0 && h > 0)
        {
            EXPECT_EQ (flat.picture().getWidth(), w);
            EXPECT_EQ (norm.picture().getWidth(), w);
        }
    }
}
