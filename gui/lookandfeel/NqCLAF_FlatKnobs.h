#pragma once

#include "gui/lookandfeel/KnobPathHelper.h"

// Knobs drawn flat, without a background of their own: two thin concentric
// ring tracks over 270 degrees carrying the rings of the two modulation
// slots, a disc with a pointer, the name underneath, centre marker and side
// labels for a bipolar knob, and a bracket frame while hovered. The NoBg look
// serves the filter section, the flat look the trigger and buffer effects.
//
// Slider properties read: "iscenter", "Mod1"/"Mod2", "polindex1"/"polindex2",
// "mod1trkcolor"/"mod2trkcolor", "fontsize" (0.99), "fontface" ("Medium"),
// and for the NoBg look "thumbbgcolor". The name "----" marks a placeholder.
class NqCLAF_NormKnobNoBg : public NqCLAF_Base
{
public:
    NqCLAF_NormKnobNoBg() = default;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    // Where a flat knob of the slider's size puts its parts.
    struct Geometry
    {
        float radius = 0.0f;
        float centreX = 0.0f, centreY = 0.0f;
        float thickness = 1.0f;
        float markerSpan = 0.0f;
        juce::Rectangle<float> nameStrip, sideLabelStrip, hoverFrame;
    };
    static Geometry geometryFor (int width, int height, int widthArgument);

    static constexpr float trackStart = 1.25f * juce::MathConstants<float>::pi;
    static constexpr float trackEnd = 2.75f * juce::MathConstants<float>::pi;
    static constexpr float outerTrack = 0.95f, innerTrack = 0.76f;

    static constexpr juce::uint32 pointerFill = 0xffeaeae1, pointerOutline = 0xff2d2d1f;

private:
    juce::SharedResourcePointer<KnobPathHelper> paths;
    juce::Path ringTrackPath; // scratch, rebuilt at every paint

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_NormKnobNoBg)
};

// The flatter sibling: a translucent disc with an outline, a dot in the
// thumb colour and a plain pointer.
class NqCLAF_FlatKnob : public NqCLAF_Base
{
public:
    NqCLAF_FlatKnob() = default;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

private:
    juce::SharedResourcePointer<KnobPathHelper> paths;
    juce::Path ringTrackPath, discPath, dotPath, pointerPath; // scratch, rebuilt at every paint

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_FlatKnob)
};
