#pragma once

#include "gui/lookandfeel/KnobPathHelper.h"

// The large knobs: a thin track ring over 270 degrees, up to two modulation
// rings, a dark body with a pointer, the name underneath, centre marks for a
// bipolar knob and a bracket frame while hovered. The master look serves the
// master strip and the control-sequencer panels, the macro look the macro
// knobs. Geometry comes from the slider's own size, not from the rectangle
// JUCE passes in.
//
// Slider properties read: "iscenter", "Mod1"/"Mod2", "polindex1"/"polindex2",
// "mod1trkcolor"/"mod2trkcolor", "fontsize" (default 0.99), "fontface"
// (default "Medium"). The name "----" marks a placeholder knob.
class NqCLAF_MasterKnob : public NqCLAF_Base
{
public:
    NqCLAF_MasterKnob() = default;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    // Where a large knob of a given size puts its parts.
    struct Geometry
    {
        float margin = 0.0f; // t
        float size = 0.0f;   // s
        float yOffset = 0.0f;
        float radius = 0.0f;
        float centreX = 0.0f, centreY = 0.0f;
        float ringThickness = 1.0f;
        float span = 0.0f, spanLeft = 0.0f; // tw and its left edge
        juce::Rectangle<float> nameStrip;
        juce::Rectangle<float> hoverFrame;
    };
    static Geometry geometryFor (int width, int height, int widthArgument);

    static constexpr float trackStart = 1.25f * juce::MathConstants<float>::pi;
    static constexpr float trackEnd = 2.75f * juce::MathConstants<float>::pi;

    // How the master and macro knobs differ.
    struct Variant
    {
        juce::uint32 bodyBase;
        float pointerHeight; // of the radius, ending 0.57 r from the centre
        juce::uint32 pointerOutline;
        bool dryWetLabels;   // "D"/"W" for a knob named "D/W"
        float sideInset, sideTop, sideBottom; // fractions of width and height
    };
    static const Variant master;

protected:
    void paintLargeKnob (juce::Graphics& g, int widthArgument, float valueAngle, juce::Slider& slider,
                         const Variant& variant);

    juce::SharedResourcePointer<KnobPathHelper> paths;
    juce::Path track; // rebuilt at every paint

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_MasterKnob)
};

// The macro unit's knob: lighter body, longer pointer, always "-" and "+".
class NqCLAF_MacroKnob : public NqCLAF_MasterKnob
{
public:
    NqCLAF_MacroKnob() = default;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    static const Variant macro;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_MacroKnob)
};

// The band-pass and resonator knob: no body, a tick on the ring, its value
// printed inside the ring and the name below. "fontsize" defaults to 0.7.
class NqCLAF_BpKnob : public NqCLAF_Base
{
public:
    NqCLAF_BpKnob() = default;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    struct Geometry
    {
        float knobHeight = 0.0f; // hk
        float yOffset = 0.0f;
        float radius = 0.0f;
        float centreX = 0.0f, centreY = 0.0f;
        float span = 0.0f;
        juce::Rectangle<float> nameStrip;
        juce::Rectangle<float> valueBox;
    };
    static Geometry geometryFor (int width, int height);

private:
    juce::SharedResourcePointer<KnobPathHelper> paths;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_BpKnob)
};

// The macro unit's name: a rounded box in the background colour and, while
// enabled, opaque text.
class NqCLAF_MacroLabel : public NqCLAF_Base
{
public:
    NqCLAF_MacroLabel() = default;
    void drawLabel (juce::Graphics& g, juce::Label& label) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_MacroLabel)
};

// The macro unit's on/off button: "ON"/"OFF" over the button's text.
class NqCLAF_MacroButton : public NqCLAF_Base
{
public:
    NqCLAF_MacroButton() = default;
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    static juce::Rectangle<float> boxFor (const juce::Button& button);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_MacroButton)
};
