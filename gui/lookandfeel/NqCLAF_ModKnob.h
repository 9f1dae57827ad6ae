#pragma once

#include "gui/lookandfeel/KnobPathHelper.h"
#include "gui/lookandfeel/NqCLAF_Base.h"

// The small knob of a modulation slot. It shows an empty slot as a circle
// with a plus cut out (inviting a drop), an assigned slot as a dark disc with
// the amount as an arc in the source's colour and the source's short name,
// and, while the slot sets "indicator", a dot instead of the knob.
//
// Style properties (written by the slot): "indicator" (> 0: the dot),
// "modsrc" (the short name, "-" for none), "polindex" (non-zero: a bipolar
// source, the arc spreads about 12 o'clock), "fontsize" (default 0.95 for a
// one-character name, else 0.65). Colours: trackColourId (the source),
// rotarySliderOutlineColourId (empty-slot icon), textBoxBackgroundColourId
// (disc), textBoxTextColourId (name, dot), textBoxOutlineColourId (hover).
class NqCLAF_ModKnob : public NqCLAF_Base
{
public:
    NqCLAF_ModKnob();
    ~NqCLAF_ModKnob() override;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    // The square the knob sits in: side min(w, h), centred, inset by half a pixel.
    static juce::Rectangle<float> knobSquare (float w, float h);

    // The box of the source name: inset by trunc(0.12 w) on every side.
    static juce::Rectangle<float> nameBox (int w, int h);

    // The amount arc of an assigned slot, centred on (cx, cy) for a knob
    // square of side s.
    static juce::Path amountArc (float cx, float cy, float s, float sliderPos, float rotaryStartAngle,
                                 float rotaryEndAngle, bool bipolar, bool negativeValue);

    // The name's height fraction when the slider sets none.
    static float defaultNameFraction (const juce::String& name);

private:
    juce::SharedResourcePointer<KnobPathHelper> knobPaths;
    const juce::Path plusCircleIconPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_ModKnob)
};
