/*
 * Builds the fixed outlines that decorate knobs and draws the modulation rings around them. The
 * constructor makes the bracket and marker paths once; the fill methods copy a shared path, fit
 * the copy to the target rectangle and fill it. Rings can't be prepared ahead because they depend
 * on the knob's value, so each draw goes from angle to clamped arc to stroked outline.
 */
#include "gui/lookandfeel/KnobPathHelper.h"

namespace
{
    // Each corner is its own sub-path, so a stroke leaves the gaps between the brackets open. With
    // an arm of 10 the first one runs (0, 10), (0, 0), (10, 0).
    juce::Path bracketFrame (float arm)
    {
        juce::Path p;
        const float far = 100.0f;

        p.startNewSubPath (0.0f, arm);
        p.lineTo (0.0f, 0.0f);
        p.lineTo (arm, 0.0f);

        p.startNewSubPath (0.0f, far - arm);
        p.lineTo (0.0f, far);
        p.lineTo (arm, far);

        p.startNewSubPath (far, arm);
        p.lineTo (far, 0.0f);
        p.lineTo (far - arm, 0.0f);

        p.startNewSubPath (far, far - arm);
        p.lineTo (far, far);
        p.lineTo (far - arm, far);
        return p;
    }

    juce::Path strokeOutline (const juce::Path& source, float thickness)
    {
        juce::Path outline;
        // Mitred joints keep the bracket corners square, and butt ends stop a ring exactly at its
        // end angle.
        juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath (outline, source, {}, 1.0f);
        return outline;
    }

    juce::Path hoverFrame()
    {
        // Stroked once here, not at every paint.
        return strokeOutline (bracketFrame (10.0f), 1.0f);
    }

    juce::Path centreMarker()
    {
        juce::Path p;
        p.addTriangle (0.0f, 0.0f, 120.0f, 0.0f, 60.0f, 100.0f);
        return p;
    }
}

KnobPathHelper::KnobPathHelper()
    : hoverFramePath (hoverFrame()), modFramePath (bracketFrame (20.0f)), centreMarkerPath (centreMarker())
{
}

juce::AffineTransform KnobPathHelper::stretchToFit (const juce::Path& path, juce::Rectangle<float> target)
{
    const auto bounds = path.getBounds();
    // A path without width or height would divide by zero below, so it gets the identity
    // transform.
    if (bounds.getWidth() <= 0.0f || bounds.getHeight() <= 0.0f)
        return {};

    const auto sx = target.getWidth() / bounds.getWidth();
    const auto sy = target.getHeight() / bounds.getHeight();
    // Scales first, then moves the path's corner onto the target's. The 120 x 100 marker in a 12 x
    // 5 target at (10, 20) has factors 0.1 and 0.05, so its apex (60, 100) lands at (16, 25).
    return { sx, 0.0f, target.getX() - sx * bounds.getX(), 0.0f, sy, target.getY() - sy * bounds.getY() };
}

void KnobPathHelper::fillHoverFrame (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour) const
{
    auto frame = hoverFramePath;
    frame.applyTransform (frame.getTransformToScaleToFit (area, false, juce::Justification::centred));
    g.setColour (colour);
    g.fillPath (frame);
}

void KnobPathHelper::fillCentreMarker (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour) const
{
    auto marker = centreMarkerPath;
    marker.applyTransform (stretchToFit (marker, area));
    g.setColour (colour);
    g.fillPath (marker);
}

float ModArcGeometry::clampedEnd (float delta) const noexcept
{
    // A value angle of 2.0 turned by 1.0 with a maximum of 2.5 ends at 2.5.
    const auto end = valueAngle + delta;
    return end < minAngle ? minAngle : juce::jmin (end, maxAngle);
}

juce::Path ModArcGeometry::arcOutline (float delta, float r) const
{
    juce::Path arc;
    arc.addCentredArc (centreX, centreY, r, r, 0.0f, valueAngle, clampedEnd (delta), true);
    return strokeOutline (arc, thickness);
}

void ModArcGeometry::drawModArc (juce::Graphics& g, float amount, int polarity, float radiusFactor,
                                 juce::Colour colour) const
{
    const auto r = radius * radiusFactor;

    if (polarity != 1)
    {
        g.setColour (colour);
        g.fillPath (arcOutline (amount * angleRange, r));
        return;
    }

    // An amount of 0.5 over a range of 4 radians gives 1 radian to each side. The halves are
    // clamped separately, so near a limit one can be shorter, and a negative amount swaps their
    // shades.
    const auto half = 0.5f * amount * angleRange;
    g.setColour (colour.darker (negativeShade));
    g.fillPath (arcOutline (-half, r));
    g.setColour (colour.brighter (positiveShade));
    g.fillPath (arcOutline (half, r));
}
