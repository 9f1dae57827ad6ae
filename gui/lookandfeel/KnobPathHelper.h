#pragma once

#include "gui/lookandfeel/NqCLAF_Base.h"

// Outlines that decorate every rotary knob, built once per process and shared
// by the knob looks (juce::SharedResourcePointer<KnobPathHelper>). They sit in
// a 100 x 100 design box; a look copies one and transforms the copy, the
// shared paths never change after construction.
//
// The class derives from the base look only to live under the same sharing
// rule as the looks; it is never installed on a component.
class KnobPathHelper : public NqCLAF_Base
{
public:
    KnobPathHelper();

    // Four corner brackets with 10-unit arms, already turned into their
    // 1-unit stroke outline: a look fits and fills it (proportions not kept).
    const juce::Path hoverFramePath;

    // Four corner brackets with 20-unit arms as open lines: a look fits them
    // keeping proportions and strokes them.
    const juce::Path modFramePath;

    // The centre mark of a bipolar knob: a triangle 120 wide and 100 high
    // with its apex pointing down.
    const juce::Path centreMarkerPath;

    juce::Path getHoverFramePath() const { return hoverFramePath; }
    juce::Path getModFramePath() const { return modFramePath; }

    // Scales width and height independently so that the path's bounds fill
    // the target exactly (the centre marker's fit).
    static juce::AffineTransform stretchToFit (const juce::Path& path, juce::Rectangle<float> target);

    // The hover frame filled into a rectangle: the brackets reach all four
    // corners, the stroke scaled with the path.
    void fillHoverFrame (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour) const;

    // The centre marker stretched into a rectangle and filled.
    void fillCentreMarker (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour) const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobPathHelper)
};

// What a knob look knows about one knob while it paints, and the routine that
// draws the ring of one modulation slot around it. Angles are JUCE's:
// radians, 0 at 12 o'clock, clockwise.
struct ModArcGeometry
{
    float centreX = 0.0f, centreY = 0.0f;
    float radius = 0.0f;
    float valueAngle = 0.0f;
    float minAngle = 0.0f, maxAngle = 0.0f; // the ring's far end stays inside these
    float angleRange = 0.0f;                // the angle an amount of 1 spans
    float thickness = 1.0f;
    float negativeShade = 0.25f, positiveShade = 0.25f;

    // The shading pairs of the two knob families.
    static constexpr float largeKnobShade = 0.25f;
    static constexpr float flatKnobNegativeShade = 0.35f, flatKnobPositiveShade = 0.15f;

    // One slot's ring at radius x radiusFactor. A unipolar source (polarity
    // other than 1) runs from the value by amount x angleRange; a bipolar one
    // spreads half of that to each side, the counter-clockwise half of a
    // positive amount darker, the other brighter.
    void drawModArc (juce::Graphics& g, float amount, int polarity, float radiusFactor, juce::Colour colour) const;

    // The end of a ring that starts at the value and turns by delta.
    float clampedEnd (float delta) const noexcept;

    // The filled outline of the arc from the value by delta at radius r.
    juce::Path arcOutline (float delta, float r) const;
};
