/*
 * Paints two flat rotary knobs that share one layout and differ in the disc and pointer. Each
 * paint first gathers the slider's geometry, angle and flags into a PaintState, then draws from
 * back to front: tracks, modulation rings, centre marker, disc, pointer, name, hover frame and
 * side labels. An inactive knob skips the rings, pointer, name and hover frame, but keeps its
 * tracks, disc and any centre marks. Track and shape paths held as members are rebuilt on each
 * call, so nothing in them carries over from one slider to the next.
 */
#include "gui/lookandfeel/NqCLAF_FlatKnobs.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/lookandfeel/FaceText.h"
#include "gui/lookandfeel/KnobCaption.h"

namespace
{
    namespace Style = ComponentStyleProperties;
    using Knob = NqCLAF_NormKnobNoBg;

    const juce::PathStrokeType thinStroke (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    // Everything the helpers need for one paint, taken once from the slider so that all layers
    // agree on the same geometry and flags.
    struct PaintState
    {
        Knob::Geometry geo;
        // In radians, clockwise from twelve o'clock, as JUCE arcs and rotations count it.
        float angle = 0.0f;
        bool active = false, centred = false, hover = false;
        juce::Colour text;
    };

    // The layout uses the slider's full size; widthArgument, the width handed to the paint call,
    // affects the track thickness alone.
    PaintState stateFor (const juce::Slider& slider, int widthArgument, float sliderPos, float startAngle, float endAngle)
    {
        PaintState s;
        s.geo = Knob::geometryFor (slider.getWidth(), slider.getHeight(), widthArgument);
        // Linear between the two ends: from 1.2 pi to 2.8 pi, a position of 0.5 gives 2 pi,
        // straight up. The rings use the fixed track angles instead, so the slider's rotary range
        // has to match those for pointer and rings to line up.
        s.angle = startAngle + sliderPos * (endAngle - startAngle);
        // A slider named "----" is painted as inactive even while it is enabled.
        s.active = slider.isEnabled() && slider.getName() != "----";
        s.centred = Style::getInt (slider, "iscenter", 0) != 0;
        s.hover = slider.isMouseOverOrDragging() && slider.isEnabled();
        s.text = slider.findColour (juce::Slider::textBoxTextColourId);
        return s;
    }

    // Both tracks as one filled outline, always over the full sweep.
    void buildTracks (juce::Path& tracks, const Knob::Geometry& geo)
    {
        // The path is a member of the look and still holds the last paint's outline, so it must be
        // emptied first.
        tracks.clear();
        for (auto factor : { Knob::outerTrack, Knob::innerTrack })
        {
            const auto r = factor * geo.radius;
            // The final true starts a new sub-path; without it a straight line would join the
            // outer arc to the inner one.
            tracks.addCentredArc (geo.centreX, geo.centreY, r, r, 0.0f, Knob::trackStart, Knob::trackEnd, true);
        }
        // JUCE allows the same path as source and target here. The thickness is at least 1, so the
        // outline does not vanish on a tiny knob.
        juce::PathStrokeType (geo.thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath (tracks, tracks, {}, 1.0f);
    }

    // Each slot's ring lies on its own track: slot 1 outer, slot 2 inner.
    void drawSlotRings (juce::Graphics& g, const juce::Slider& slider, const PaintState& s)
    {
        ModArcGeometry ring;
        ring.centreX = s.geo.centreX;
        ring.centreY = s.geo.centreY;
        ring.radius = s.geo.radius;
        ring.valueAngle = s.angle;
        ring.minAngle = Knob::trackStart;
        ring.maxAngle = Knob::trackEnd;
        // 1.6 pi is 288 degrees. It is written out separately from the two track angles, so a
        // changed sweep has to be changed here as well.
        ring.angleRange = 1.6f * juce::MathConstants<float>::pi;
        ring.thickness = s.geo.thickness;
        ring.negativeShade = ModArcGeometry::flatKnobNegativeShade;
        ring.positiveShade = ModArcGeometry::flatKnobPositiveShade;

        for (int slot : { 1, 2 })
        {
            // The slot number is built into the property names, giving "Mod1", "polindex1" and
            // "mod1trkcolor" for slot 1. The amount is spelled with a capital M, the track colour
            // without.
            const auto n = juce::String (slot);
            const auto amount = (float) Style::getNumber (slider, "Mod" + n, 0.0);
            // A missing amount reads as 0, so an unassigned slot draws nothing and the bare track
            // stays visible.
            if (amount != 0.0f)
                ring.drawModArc (g, amount, Style::getInt (slider, "polindex" + n, 0),
                                 slot == 1 ? Knob::outerTrack : Knob::innerTrack,
                                 Style::getColour (slider, "mod" + n + "trkcolor", "0xff202020"));
        }
    }

    void drawCentreMarker (juce::Graphics& g, const KnobPathHelper& paths, const PaintState& s)
    {
        // With a span of 100 the marker is 9 high and 11.7 wide, and starting 5.85 left of the
        // centre puts its middle on the knob's axis. It sits at the very top of the slider.
        const auto h0 = 0.09f * s.geo.markerSpan;
        paths.fillCentreMarker (g, { s.geo.centreX - 0.65f * h0, 0.0f, 1.3f * h0, h0 }, s.text.withAlpha (0.8f));
    }

    void drawName (juce::Graphics& g, juce::Slider& slider, const PaintState& s, float alpha)
    {
        drawFaceText (g, KnobCaption::textFor (slider), Style::getText (slider, "fontface", "Medium"), s.geo.nameStrip,
                      (float) Style::getNumber (slider, "fontsize", 0.99), s.text.withAlpha (alpha),
                      juce::Justification::centred);
    }

    void drawSideLabels (juce::Graphics& g, const juce::Slider& slider, const PaintState& s)
    {
        // The slider's name decides the labels: these two names get L and R, any other centred
        // knob gets minus and plus.
        const bool panning = slider.getName() == "Pan" || slider.getName() == "Haas";
        const auto size = panning ? 1.1f : 1.5f;
        const auto colour = s.text.withAlpha (0.8f);
        // Both labels go into the same strip and are kept apart by their justification alone.
        drawFaceText (g, panning ? "L" : "-", "Bold", s.geo.sideLabelStrip, size, colour, juce::Justification::left);
        drawFaceText (g, panning ? "R" : "+", "Bold", s.geo.sideLabelStrip, size, colour, juce::Justification::right);
    }

    // The pointer shape along the value angle, from 0.04 r to 0.57 r out.
    juce::Path placedPointer (juce::Path pointer, const PaintState& s)
    {
        // The pointer is built around the origin, pointing up, so it must be rotated before it is
        // moved; the other way round it would swing about the slider's corner. The path comes in
        // by value, so the caller's shape stays unrotated.
        pointer.applyTransform (juce::AffineTransform::rotation (s.angle).translated (s.geo.centreX, s.geo.centreY));
        return pointer;
    }
}

//==============================================================================
NqCLAF_NormKnobNoBg::Geometry NqCLAF_NormKnobNoBg::geometryFor (int width, int height, int widthArgument)
{
    const auto w = (float) width, h = (float) height;
    const auto innerW = (float) juce::jmax (width - 2, 0), innerH = (float) juce::jmax (height - 2, 0);

    // The shorter side sets the knob's size. A slider at least as high as it is wide also moves
    // the knob down by 2 percent of its height.
    const bool tall = h >= w;
    const auto size = tall ? w : h;
    const auto yOffset = tall ? 0.02f * h : 0.0f;

    Geometry geo;
    // For 100 by 120 the radius is 49 and the centre is (50, 52.4), the 52.4 being 2.4 of offset,
    // the one-pixel margin and the radius.
    geo.radius = juce::jmax (size - 2.0f, 0.0f) / 2.0f;
    geo.centreX = 1.0f + innerW / 2.0f;
    geo.centreY = yOffset + 1.0f + geo.radius;
    geo.thickness = juce::jmax (1.0f, 0.05f * (float) widthArgument);
    geo.markerSpan = juce::jmax (0.0f, innerW - 0.2f * geo.radius);

    // Cut to a whole pixel: a height of 120 gives 100, which leaves a strip 19 high above a free
    // bottom row.
    const auto nameY = juce::jmin (height, (int) (0.84f * h));
    geo.nameStrip = { 0.0f, (float) nameY, w, (float) juce::jmax (0, height - nameY - 1) };

    const auto m = (int) (0.05f * w);
    // The strip runs from 73 to 90 percent of the height and so overlaps the name strip, which
    // starts at 84 percent. The labels keep to the sides while the name is centred.
    const auto top = (int) (0.73f * h);
    geo.sideLabelStrip = { (float) m, (float) top, (float) juce::jmax (0, width - 2 * m),
                           (float) juce::jmax (0, (int) (0.9f * h) - top) };
    geo.hoverFrame = { 1.0f, 1.0f, innerW, innerH };
    return geo;
}

void NqCLAF_NormKnobNoBg::drawRotarySlider (juce::Graphics& g, int, int, int width, int, float sliderPos,
                                            float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto s = stateFor (slider, width, sliderPos, rotaryStartAngle, rotaryEndAngle);
    const auto cx = s.geo.centreX, cy = s.geo.centreY, r = s.geo.radius;

    buildTracks (ringTrackPath, s.geo);
    g.setColour (slider.findColour (juce::Slider::textBoxBackgroundColourId));
    g.fillPath (ringTrackPath);

    if (s.active)
        drawSlotRings (g, slider, s);

    if (s.centred)
        drawCentreMarker (g, *paths, s);

    // An arc added to an empty path starts at the origin: the joining line
    // encloses nothing, but the bounds reach the corner, which sets where
    // the gradient below begins.
    juce::Path disc;
    disc.addCentredArc (cx, cy, 0.62f * r, 0.62f * r, 0.0f, 0.0f, juce::MathConstants<float>::twoPi, false);
    disc.closeSubPath();
    // An inactive knob gets a darkened background colour here and none of the gradient below.
    g.setColour (s.active ? Style::getColour (slider, "thumbbgcolor", "0xff2d2d1f")
                          : slider.findColour (juce::Slider::backgroundColourId).darker (0.4f));
    g.fillPath (disc);

    if (s.active)
    {
        // Scaled about the knob's centre to about 0.53 r, so the flat disc underneath shows as a
        // rim. The corner point is scaled too: with a centre at y = 52.4 the gradient starts at
        // about 7.3, well above the disc's own top.
        disc.applyTransform (juce::AffineTransform::scale (0.86f, 0.86f, cx, cy));
        const auto bounds = disc.getBounds();
        const auto thumb = slider.findColour (juce::Slider::thumbColourId);
        g.setGradientFill ({ thumb.brighter (0.1f), bounds.getCentreX(), bounds.getY(), thumb.darker (0.55f),
                             bounds.getCentreX(), bounds.getBottom(), false });
        g.fillPath (disc);

        juce::Path pointer;
        // Centred on x = 0 and reaching upwards, as placedPointer expects. Its outer end at 0.57 r
        // passes the gradient disc but stays within the rim.
        pointer.addRoundedRectangle (-0.115f * r, -0.57f * r, 0.23f * r, 0.53f * r, 2.0f, 2.0f, true, true, true, true);
        pointer = placedPointer (pointer, s);
        g.setColour (juce::Colour (pointerFill));
        g.fillPath (pointer);
        g.setColour (juce::Colour (pointerOutline));
        g.strokePath (pointer, thinStroke);

        drawName (g, slider, s, 0.8f);

        if (s.hover)
            paths->fillHoverFrame (g, s.geo.hoverFrame, s.text.withAlpha (0.9f));
    }

    // Outside the active branch, so a disabled centred knob still shows its labels.
    if (s.centred)
        drawSideLabels (g, slider, s);
}

//==============================================================================
void NqCLAF_FlatKnob::drawRotarySlider (juce::Graphics& g, int, int, int width, int, float sliderPos,
                                        float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto s = stateFor (slider, width, sliderPos, rotaryStartAngle, rotaryEndAngle);
    const auto cx = s.geo.centreX, cy = s.geo.centreY, r = s.geo.radius;
    const auto trackColour = slider.findColour (juce::Slider::backgroundColourId).darker (0.2f);

    buildTracks (ringTrackPath, s.geo);
    discPath.clear();
    discPath.addEllipse (cx - 0.57f * r, cy - 0.57f * r, 1.14f * r, 1.14f * r);
    // The dot is the disc at 0.6 of its size, about 0.34 r, and has to be copied after the ellipse
    // is added.
    dotPath = discPath;
    dotPath.applyTransform (juce::AffineTransform::scale (0.6f, 0.6f, cx, cy));
    pointerPath.clear();
    // Kept unrotated in the member; the turned copy is made when it is drawn.
    pointerPath.addRectangle (-0.11f * r, -0.57f * r, 0.22f * r, 0.53f * r);

    g.setColour (trackColour);
    g.fillPath (ringTrackPath);

    if (s.active)
        drawSlotRings (g, slider, s);

    if (s.centred)
        drawCentreMarker (g, *paths, s);

    // An alpha of 71 is about 28 percent, so whatever lies behind the disc shows through.
    g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId).withAlpha ((juce::uint8) 71));
    g.fillPath (discPath);
    g.setColour (trackColour);
    g.strokePath (discPath, thinStroke);

    if (s.active)
    {
        const auto thumb = slider.findColour (juce::Slider::thumbColourId);
        g.setColour (thumb);
        g.fillPath (dotPath);
        // The same colour as the dot, so the two merge into one shape: the pointer starts inside
        // the dot and runs out to the edge of the disc.
        g.fillPath (placedPointer (pointerPath, s));

        drawName (g, slider, s, 0.95f);

        if (s.hover)
            paths->fillHoverFrame (g, s.geo.hoverFrame, s.text.withAlpha (0.9f));
    }

    if (s.centred)
        drawSideLabels (g, slider, s);
}
