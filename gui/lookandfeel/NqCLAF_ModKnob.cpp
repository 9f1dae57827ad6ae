/*
 * Paints a modulation slot's knob in one of three states, chosen afresh at each paint from the
 * slider's properties and enabled flag. The indicator dot comes first and ends the paint;
 * otherwise the slot shows either the plus icon or the disc with arc and name, and the hover frame
 * goes on top. The static helpers supply the geometry. The icon and the frame are stored paths, so
 * painting transforms copies of them.
 */
#include "gui/lookandfeel/NqCLAF_ModKnob.h"

#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/lookandfeel/FaceText.h"
#include "gui/lookandfeel/IconPathLibrary.h"

NqCLAF_ModKnob::NqCLAF_ModKnob() : plusCircleIconPath (IconPathLibrary::load (IconPathLibrary::plusCircleIcon)) {}

NqCLAF_ModKnob::~NqCLAF_ModKnob() = default;

juce::Rectangle<float> NqCLAF_ModKnob::knobSquare (float w, float h)
{
    // For 40 by 30, s is 30 and the square starts at (5.5, 0.5) with side 29. The lost pixel keeps
    // the edge inside the slider, and jmax keeps a zero-sized one from going negative.
    const auto s = juce::jmin (w, h);
    return { w / 2.0f - s / 2.0f + 0.5f, h / 2.0f - s / 2.0f + 0.5f, juce::jmax (0.0f, s - 1.0f),
             juce::jmax (0.0f, s - 1.0f) };
}

juce::Rectangle<float> NqCLAF_ModKnob::nameBox (int w, int h)
{
    // The inset comes from the width on both axes and is cut to whole pixels: w = 30 gives 3.6, so
    // 3, and a box 24 wide.
    const auto m = (int) (0.12f * (float) w);
    return { (float) m, (float) m, (float) juce::jmax (0, w - 2 * m), (float) juce::jmax (0, h - 2 * m) };
}

float NqCLAF_ModKnob::defaultNameFraction (const juce::String& name)
{
    return name.length() == 1 ? 0.95f : 0.65f;
}

juce::Path NqCLAF_ModKnob::amountArc (float cx, float cy, float s, float sliderPos, float rotaryStartAngle,
                                      float rotaryEndAngle, bool bipolar, bool negativeValue)
{
    const auto p = 0.49f * 0.77f * s;
    const juce::Rectangle<float> square (cx - p, cy - p, 2.0f * p, 2.0f * p);
    // Signed sweep from the middle of the travel. Over a 270 degree range, position 0.75 gives
    // 67.5 degrees and 0.25 gives -67.5.
    auto b = (rotaryEndAngle - rotaryStartAngle) * (sliderPos - 0.5f);

    juce::Path arc;
    if (! bipolar)
    {
        // The arc starts a little off 12 o'clock, on the side of the amount.
        auto from = 0.0f;
        if (sliderPos < 0.5f)
            from = -0.1f;
        else if (sliderPos > 0.5f)
            from = 0.1f;
        else
            b = 0.0f;

        arc.addPieSegment (square, from, b, 0.85f);
    }
    else
    {
        // Spreads to both sides of 12 o'clock, so 67.5 degrees becomes a band from -54 to 54. The
        // sign of b only swaps the ends, which is why a negative amount needs its own flag.
        arc.addPieSegment (square, -0.8f * b, 0.8f * b, 0.85f);

        // A negative amount shows the same band about 6 o'clock.
        if (negativeValue)
            arc.applyTransform (juce::AffineTransform::verticalFlip (2.0f * cy));
    }

    arc.closeSubPath();
    return arc;
}

void NqCLAF_ModKnob::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                       float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto w = slider.getWidth();
    const auto h = slider.getHeight();
    const auto enabled = slider.isEnabled();
    const auto square = knobSquare ((float) w, (float) h);
    const auto s = (float) juce::jmin (w, h);

    const auto name = ComponentStyleProperties::getText (slider, "modsrc", "-");
    // A disabled slot counts as unassigned even when it has a source, so it falls to the icon
    // branch below.
    const auto assigned = name != "-" && enabled;
    const auto bipolar = ComponentStyleProperties::getInt (slider, "polindex", 0) != 0;

    // Returns before the enabled and hover tests, so the dot looks the same in those states and
    // never gets a frame.
    if (ComponentStyleProperties::getInt (slider, "indicator", 0) > 0)
    {
        g.setColour (juce::Colour (0xff000000));
        g.fillEllipse (square);
        g.setColour (slider.findColour (juce::Slider::textBoxTextColourId).brighter (0.3f).withAlpha ((juce::uint8) 0xcc));
        // The disc is one pixel smaller all round, leaving the black one as a rim; its partial
        // alpha also lets the black darken it.
        g.fillEllipse (square.reduced (1.0f));
        return;
    }

    const auto hover = slider.isMouseOverOrDragging() && enabled;

    if (! assigned)
    {
        auto icon = plusCircleIconPath;
        icon.applyTransform (IconPathLibrary::fitTransform (icon, square));
        auto colour = slider.findColour (juce::Slider::rotarySliderOutlineColourId);

        if (enabled)
        {
            g.setColour (colour);
            g.fillPath (icon);
        }
        else
        {
            g.setColour (colour.darker (0.1f));
            // Disabled slots get only the icon's outline, which sets them apart from the filled
            // icon of an enabled empty slot.
            g.strokePath (icon, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered,
                                                      juce::PathStrokeType::butt));
        }
    }
    else
    {
        g.setColour (slider.findColour (juce::Slider::textBoxBackgroundColourId).darker (0.1f));
        g.fillEllipse (square);

        const auto arcColour = slider.findColour (juce::Slider::trackColourId).brighter (0.05f).brighter (0.8f);
        g.setColour (arcColour);
        // The centre follows the rectangle JUCE passes in, while s comes from the slider's own
        // size. The sign is read from the slider's value, not from its position.
        g.fillPath (amountArc ((float) x + (float) width / 2.0f, (float) y + (float) height / 2.0f, s, sliderPos,
                               rotaryStartAngle, rotaryEndAngle, bipolar, slider.getValue() < 0.0));

        const auto fraction = (float) ComponentStyleProperties::getNumber (slider, "fontsize",
                                                                           defaultNameFraction (name));
        drawFaceText (g, name, "Numb", nameBox (w, h), fraction, slider.findColour (juce::Slider::textBoxTextColourId),
                      juce::Justification::centred);
    }

    if (hover)
    {
        // A copy, because the helper object is shared with other looks and scaling its path in
        // place would carry over into later paints.
        auto frame = knobPaths->modFramePath;
        frame.applyTransform (frame.getTransformToScaleToFit (
            { 0.5f, 0.5f, (float) juce::jmax (0, w - 1), (float) juce::jmax (0, h - 1) }, true,
            juce::Justification::centred));
        g.setColour (slider.findColour (juce::Slider::textBoxOutlineColourId).darker (0.5f));
        g.strokePath (frame, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}
