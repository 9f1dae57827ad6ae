/*
 * Paints rotary knobs with a ring track, modulation rings, pointer and caption, plus a label and a
 * two-line on/off button. Each knob first turns the component's size into a Geometry, then draws
 * from back to front, so the order of the steps decides what covers what. The two large knobs
 * share one painter and differ only in a table of values. Pointer and modulation angles follow the
 * start and end angles JUCE passes in, while the track uses fixed limits, so a slider's rotary
 * range has to match those limits for pointer and track to agree.
 */
#include "gui/lookandfeel/NqCLAF_KnobLooks.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/lookandfeel/FaceText.h"
#include "gui/lookandfeel/KnobCaption.h"

namespace
{
    namespace Style = ComponentStyleProperties;
    constexpr float pi = juce::MathConstants<float>::pi;

    // Cuts towards zero to whole pixels: 2.9 becomes 2.
    float truncated (float v) { return (float) (int) v; }

    // Returns the arc as a closed outline to be filled, not as a line to be stroked. The radius
    // runs through the middle of the band, so half the thickness lies outside it.
    juce::Path strokedArc (float cx, float cy, float r, float thickness)
    {
        juce::Path arc, outline;
        // Starting a new subpath keeps a line from the origin to the start of the arc out of the
        // shape.
        arc.addCentredArc (cx, cy, r, r, 0.0f, NqCLAF_MasterKnob::trackStart, NqCLAF_MasterKnob::trackEnd, true);
        // Butt ends stop the band exactly at the two track angles instead of reaching past them.
        juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath (outline, arc);
        return outline;
    }

    // The name "----" marks a placeholder slot, which is painted like a disabled knob even when
    // the slider is enabled.
    bool isActive (const juce::Slider& slider)
    {
        return slider.isEnabled() && slider.getName() != "----";
    }

    // Dragging counts as well, so the frame stays while the pointer leaves the knob during a drag.
    bool isHovered (const juce::Slider& slider)
    {
        return slider.isMouseOverOrDragging() && slider.isEnabled();
    }

    // The rings of the slider's two modulation slots.
    void drawModRings (juce::Graphics& g, const juce::Slider& slider, float cx, float cy, float r, float valueAngle,
                       float thickness)
    {
        ModArcGeometry ring;
        ring.centreX = cx;
        ring.centreY = cy;
        ring.radius = r;
        ring.valueAngle = valueAngle;
        ring.minAngle = NqCLAF_MasterKnob::trackStart;
        ring.maxAngle = NqCLAF_MasterKnob::trackEnd;
        ring.angleRange = 1.6f * pi;
        ring.thickness = thickness;
        ring.negativeShade = ring.positiveShade = ModArcGeometry::largeKnobShade;

        for (int slot : { 1, 2 })
        {
            // Property names are built from the slot number, so slot 2 reads "Mod2", "polindex2"
            // and "mod2trkcolor". An amount of exactly zero, also the default, draws no ring for
            // that slot.
            const auto amount = (float) Style::getNumber (slider, "Mod" + juce::String (slot), 0.0);
            if (amount == 0.0f)
                continue;

            const auto n = juce::String (slot);
            ring.drawModArc (g, amount, Style::getInt (slider, "polindex" + n, 0), slot == 1 ? 0.9f : 0.76f,
                             Style::getColour (slider, "mod" + n + "trkcolor", "0xff202020"));
        }
    }

    // The rectangle is given relative to the knob's centre, pointing up at angle 0, so y is
    // negative. Rotation must come before the translation; the other way round the pointer would
    // swing about the component's corner.
    juce::Path knobPointer (float x, float y, float w, float h, float angle, float cx, float cy)
    {
        juce::Path p;
        p.addRoundedRectangle (x, y, w, h, 2.0f, 2.0f, true, true, true, true);
        p.applyTransform (juce::AffineTransform::rotation (angle).translated (cx, cy));
        return p;
    }
}

//==============================================================================
const NqCLAF_MasterKnob::Variant NqCLAF_MasterKnob::master { 0xff4f4f4f, 0.48f, 0xff101010, true, 0.03f, 0.75f, 0.9f };
const NqCLAF_MasterKnob::Variant NqCLAF_MacroKnob::macro { 0xff757575, 0.53f, 0xff2d2d1f, false, 0.05f, 0.82f, 0.98f };

// Worked example for 60 by 80: the margin is 4, leaving 76, which exceeds the width, so the size
// becomes 60 and the offset 1.6. The radius is then 29, the centre (30, 31.6), the span 58 - 5.8 =
// 52.2 and its left edge 3.9.
NqCLAF_MasterKnob::Geometry NqCLAF_MasterKnob::geometryFor (int width, int height, int widthArgument)
{
    const auto w = (float) width, h = (float) height;
    const auto innerW = (float) juce::jmax (width - 2, 0), innerH = (float) juce::jmax (height - 2, 0);

    Geometry geo;
    geo.margin = juce::jlimit (1.0f, 12.0f, 0.05f * h);
    // The margin is at least 1, so the inner minimum keeps the size from going negative at height
    // zero.
    geo.size = h - juce::jmin (h, geo.margin);
    // In a narrow or square component the width limits the knob, which is then moved down a little
    // from the top edge.
    if (geo.size >= w)
    {
        geo.size = w;
        geo.yOffset = 0.02f * h;
    }

    // Leaving out two pixels gives the track's stroke room on each side.
    geo.radius = juce::jmax (geo.size - 2.0f, 0.0f) / 2.0f;
    // Integer division puts the centre on a whole pixel: a width of 61 gives 30.
    geo.centreX = (float) (width / 2);
    geo.centreY = geo.yOffset + 1.0f + geo.radius;
    // Uses the width handed to the paint call and not the component's own: 60 gives 2.58, and the
    // thickness never drops below 1.
    geo.ringThickness = juce::jmax (1.0f, 0.043f * (float) widthArgument);
    geo.span = juce::jmax (0.0f, innerW - 0.2f * geo.radius);
    geo.spanLeft = geo.centreX - geo.span / 2.0f;

    // The caption starts at 84% of the height and stops one pixel above the bottom: at 80 high it
    // starts at 67 and is 12 high.
    const auto nameY = juce::jmin (height, (int) (0.84f * h));
    geo.nameStrip = { 0.0f, (float) nameY, w, (float) juce::jmax (0, height - nameY - 1) };
    geo.hoverFrame = { 1.0f, 1.0f, innerW, innerH };
    return geo;
}

void NqCLAF_MasterKnob::drawRotarySlider (juce::Graphics& g, int, int, int width, int, float sliderPos,
                                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // Maps the 0 to 1 slider position linearly onto the rotary range, so 0.5 lands midway. The
    // passed position and height are ignored because the painter lays out over the whole
    // component.
    paintLargeKnob (g, width, rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle), slider, master);
}

void NqCLAF_MacroKnob::drawRotarySlider (juce::Graphics& g, int, int, int width, int, float sliderPos,
                                         float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    paintLargeKnob (g, width, rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle), slider, macro);
}

void NqCLAF_MasterKnob::paintLargeKnob (juce::Graphics& g, int widthArgument, float angle, juce::Slider& slider,
                                        const Variant& variant)
{
    const auto w = slider.getWidth(), h = slider.getHeight();
    const auto geo = geometryFor (w, h, widthArgument);
    const auto cx = geo.centreX, cy = geo.centreY, r = geo.radius;

    const bool active = isActive (slider);
    const bool centred = Style::getInt (slider, "iscenter", 0) != 0;
    const auto textColour = slider.findColour (juce::Slider::textBoxTextColourId).withAlpha (0.8f);

    // 1. The track ring always spans the full sweep.
    track = strokedArc (cx, cy, r, 1.0f);
    // The cast picks the overload that takes alpha as 0 to 255. An inactive knob gets its ring at
    // about half strength.
    g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId).withAlpha ((juce::uint8) (active ? 0xff : 0x80)));
    g.fillPath (track);

    // 2. Centre marker over the knob, pointing down.
    if (centred)
    {
        // With a height of 80 and a span of 52.2, the marker starts at y = 2 and is 7.83 - 2 =
        // 5.83 high. The minimum and maximum keep it from turning negative on small spans. It is
        // drawn for inactive knobs too.
        const auto m = truncated (0.03f * (float) h);
        paths->fillCentreMarker (g,
                                 { geo.spanLeft + 0.4f * geo.span, juce::jmin (0.15f * geo.span, m), 0.2f * geo.span,
                                   juce::jmax (0.0f, 0.15f * geo.span - m) },
                                 textColour);
    }

    // Drawn before the body, so the body covers whatever reaches inside its circle.
    if (active)
        drawModRings (g, slider, cx, cy, r, angle, geo.ringThickness);

    // 4. The body: an arc added to an empty path starts at the origin, so its
    // bounds reach the corner while only the circle is filled.
    juce::Path body;
    body.addCentredArc (cx, cy, 0.62f * r, 0.62f * r, 0.0f, 0.0f, 2.0f * pi, false);
    body.closeSubPath();
    g.setColour (juce::Colour (0xff101010));
    g.fillPath (body);

    // An inactive knob ends here as a plain dark disc, without pointer, caption, side labels or
    // hover frame.
    if (! active)
        return;

    // Scaling about the knob's centre also moves the path's point at the origin to 14% of the
    // centre's coordinates. The gradient therefore starts above the visible disc: with centre y
    // 31.6 and radius 29 it begins at about 4.4, while the disc's top is near 16.1. Starting the
    // arc as a new subpath would change the shading.
    body.applyTransform (juce::AffineTransform::scale (0.86f, 0.86f, cx, cy));
    const auto bounds = body.getBounds();
    const juce::Colour base (variant.bodyBase);
    g.setGradientFill ({ base.brighter (0.1f), bounds.getCentreX(), bounds.getY(), base.darker (0.55f),
                         bounds.getCentreX(), bounds.getBottom(), false });
    g.fillPath (body);

    // The tip sits at 0.57 of the radius, just past the shaded disc at 0.62 * 0.86 = 0.53 but
    // still on the dark body. The variant's height decides how close the other end comes to the
    // centre.
    const auto pointer =
        knobPointer (-0.12f * r, -0.57f * r, 0.24f * r, variant.pointerHeight * r, angle, cx, cy);
    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.fillPath (pointer);
    g.setColour (juce::Colour (variant.pointerOutline));
    g.strokePath (pointer, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    drawFaceText (g, KnobCaption::textFor (slider), Style::getText (slider, "fontface", "Medium"), geo.nameStrip,
                  (float) Style::getNumber (slider, "fontsize", 0.99), textColour, juce::Justification::centred);

    if (centred)
    {
        const auto inset = (int) (variant.sideInset * (float) w);
        const auto top = (int) (variant.sideTop * (float) h);
        // Both edges are cut to whole pixels before they are subtracted, and the size is held at
        // zero on very small knobs.
        const juce::Rectangle<float> strip ((float) inset, (float) top, (float) juce::jmax (0, w - 2 * inset),
                                            (float) juce::jmax (0, (int) (variant.sideBottom * (float) h) - top));
        // Needs both the variant's flag and the exact name "D/W"; other centred knobs show minus
        // and plus.
        const bool dryWet = variant.dryWetLabels && slider.getName() == "D/W";
        const auto size = dryWet ? 0.9f : 1.6f;
        drawFaceText (g, dryWet ? "D" : "-", "Medium", strip, size, textColour, juce::Justification::left);
        drawFaceText (g, dryWet ? "W" : "+", "Medium", strip, size, textColour, juce::Justification::right);
    }

    // Comes last so that the frame lies over everything else.
    if (isHovered (slider))
        paths->fillHoverFrame (g, geo.hoverFrame, juce::Colour (0xffcccccc));
}

//==============================================================================
NqCLAF_BpKnob::Geometry NqCLAF_BpKnob::geometryFor (int width, int height)
{
    const auto w = (float) width, h = (float) height;

    Geometry geo;
    // Reserves a tenth of the height, in whole pixels, below the knob. At 50 by 60 that leaves 54,
    // which exceeds the width, so the size is 50, the radius 24 and the centre y 1.08 + 1 + 24 =
    // 26.08.
    geo.knobHeight = h - juce::jmin (h, truncated (0.1f * h));
    auto size = geo.knobHeight;
    if (geo.knobHeight >= w)
    {
        size = w;
        geo.yOffset = 0.02f * geo.knobHeight;
    }

    geo.radius = juce::jmax (size - 2.0f, 0.0f) / 2.0f;
    geo.centreX = (float) (width / 2);
    geo.centreY = geo.yOffset + 1.0f + geo.radius;
    geo.span = juce::jmax (0.0f, (float) juce::jmax (width - 2, 0) - 0.2f * geo.radius);

    // Starts at 85% of the span and is capped at the height, so the strip cannot become negative.
    // For 50 by 60 the span is 43.2 and the name starts at 41.
    const auto nameY = juce::jmin (height, (int) (geo.centreY - geo.span / 2.0f + 0.85f * geo.span));
    geo.nameStrip = { 0.0f, (float) nameY, w, (float) (height - nameY) };

    const auto dx = juce::jlimit (1.0f, 12.0f, 0.18f * geo.span);
    const auto dy = juce::jlimit (1.0f, 18.0f, 0.28f * geo.span);
    const auto left = geo.centreX - geo.span / 2.0f, top = geo.centreY - geo.span / 2.0f;
    // Each value is rounded on its own to give the text a box on whole pixels; 50 by 60 gives x
    // 11, y 17, width 28 and height 19.
    geo.valueBox = { (float) juce::roundToInt (left + dx), (float) juce::roundToInt (top + dy),
                     (float) juce::roundToInt (juce::jmax (0.0f, geo.span - 2.0f * dx)),
                     (float) juce::roundToInt (juce::jmax (0.0f, geo.span - 2.0f * dy)) };
    return geo;
}

void NqCLAF_BpKnob::drawRotarySlider (juce::Graphics& g, int, int, int width, int, float sliderPos,
                                      float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto w = slider.getWidth(), h = slider.getHeight();
    const auto geo = geometryFor (w, h);
    const auto cx = geo.centreX, cy = geo.centreY, r = geo.radius;
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const bool active = isActive (slider);

    g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId).withAlpha ((juce::uint8) (active ? 0xff : 0x80)));
    g.fillPath (strokedArc (cx, cy, r, 1.5f));

    // Only the faded ring remains for an inactive knob; name and value are left out too.
    if (! active)
        return;

    drawModRings (g, slider, cx, cy, r, angle, juce::jmax (1.0f, 0.043f * (float) width));

    g.setColour (juce::Colour (0xffeaeae1));
    // This knob has no body. The pointer is a short mark near the rim, from 0.95 down to 0.8 of
    // the radius.
    g.fillPath (knobPointer (-0.1f * r, -0.95f * r, 0.2f * r, 0.15f * r, angle, cx, cy));

    // The frame ends at the knob height, so it leaves out the strip reserved at the bottom.
    if (isHovered (slider))
        paths->fillHoverFrame (g, { 1.0f, 1.0f, (float) juce::jmax (w - 2, 0), juce::jmax (0.0f, geo.knobHeight - 2.0f) },
                               juce::Colour (0xffcccccc));

    const auto textColour = slider.findColour (juce::Slider::textBoxTextColourId);
    drawFaceText (g, slider.getName(), "Medium", geo.nameStrip, (float) Style::getNumber (slider, "fontsize", 0.7),
                  textColour, juce::Justification::centred);
    // The text comes from the slider's own conversion, so it follows the formatting set on the
    // slider.
    drawFaceText (g, slider.getTextFromValue (slider.getValue()), "Medium", geo.valueBox, 0.35f, textColour,
                  juce::Justification::centred);
}

//==============================================================================
void NqCLAF_MacroLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto w = label.getWidth(), h = label.getHeight();
    g.setColour (label.findColour (juce::Label::backgroundColourId));
    g.fillRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, w - 1), (float) juce::jmax (0, h - 1), 1.0f);

    // A disabled label keeps its background and loses only its text.
    if (! label.isEnabled())
        return;

    // Alpha is forced to full, so a translucent text colour set on the label is drawn opaque.
    drawFaceTextWide (g, label.getText(), Style::getText (label, "fontface", "Medium"), label.getLocalBounds().toFloat(),
                      (float) Style::getNumber (label, "fontsize", 0.6),
                      label.findColour (juce::Label::textColourId).withAlpha ((juce::uint8) 0xff),
                      label.getJustificationType());
}

// Both paint methods use this box, which keeps the text inside the painted shape. The margins
// depend on the height only: 100 by 50 gives x 3, y 5, width 94 and height 40.
juce::Rectangle<float> NqCLAF_MacroButton::boxFor (const juce::Button& button)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    return { 0.06f * h, 0.1f * h, juce::jmax (0.0f, w - 0.12f * h), juce::jmax (0.0f, 0.8f * h) };
}

namespace
{
    // A press counts like the toggle, so the face already reads "ON" while the button is held.
    bool isLit (const juce::Button& button)
    {
        return button.getToggleState() || button.getState() == juce::Button::buttonDown;
    }
}

void NqCLAF_MacroButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool shouldDrawButtonAsHighlighted, bool)
{
    const auto colour = button.findColour (isLit (button) && button.isEnabled() ? juce::TextButton::buttonOnColourId
                                                                                : juce::TextButton::buttonColourId);
    juce::Path box;
    box.addRoundedRectangle (boxFor (button), 4.0f);

    g.setColour (colour);
    g.fillPath (box);
    // Derived from the fill, so the edge follows the on and off colours without a colour id of its
    // own.
    g.setColour (colour.darker (0.5f));
    g.strokePath (box, juce::PathStrokeType (0.5f));

    if (shouldDrawButtonAsHighlighted && button.isEnabled())
    {
        g.setColour (juce::Colour (0xffd0d0d0));
        g.strokePath (box, juce::PathStrokeType (1.0f));
    }
}

void NqCLAF_MacroButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    if (! button.isEnabled())
        return;

    const bool on = isLit (button);
    const auto colour = button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
    const auto box = boxFor (button);
    // Splits the box into two equal halves: a box from 5 to 45 puts the state between 5 and 25 and
    // the button's text between 25 and 45.
    const auto upper = box.withHeight (box.getHeight() / 2.0f);
    const auto lower = upper.withY (upper.getBottom());

    drawFaceText (g, on ? "ON" : "OFF", "Medium", upper, 0.7f, colour, juce::Justification::centred);
    drawFaceText (g, button.getButtonText(), "Bold", lower, 0.7f, colour, juce::Justification::centred);
}
