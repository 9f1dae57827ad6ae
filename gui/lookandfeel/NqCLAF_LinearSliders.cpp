/*
 * Draws the horizontal morph slider and the crossover's split markers from the pixel positions
 * JUCE passes in. Both looks test the enabled state at paint time and hold no state of their own.
 * The geometry sits in static functions, apart from the painting, so it can be computed without a
 * Graphics context.
 */
#include "gui/lookandfeel/NqCLAF_LinearSliders.h"

float NqCLAF_HoriSlider::thumbCentre (float sliderPos, float width)
{
    // The position is clamped, not rescaled: at width 100, positions 0 to 7 all put the thumb at
    // 7.
    return juce::jlimit (0.07f * width, 0.93f * width, sliderPos);
}

void NqCLAF_HoriSlider::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto w = (float) width, h = (float) height;
    juce::Path track;
    track.startNewSubPath ((float) x, h * 0.5f);
    track.lineTo ((float) x + w, h * 0.5f);
    g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
    g.strokePath (track, juce::PathStrokeType (0.1f * h, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    if (! slider.isEnabled())
        return;

    const auto hovered = slider.isMouseOverOrDragging();
    const auto cx = thumbCentre (sliderPos, (float) slider.getWidth());
    const auto cy = (float) y + h * 0.5f;
    // Even the hovered thumb fits the height, at 0.99 of it: for h = 20 the diameter is 15, or
    // 19.8 when hovered.
    const auto d = (hovered ? 3.3f : 2.5f) * 0.3f * h;
    const juce::Rectangle<float> thumb (cx - d * 0.5f, cy - d * 0.5f, d, d);
    g.setColour (slider.findColour (juce::Slider::thumbColourId).brighter (hovered ? 0.5f : 0.0f));
    g.fillEllipse (thumb);
    g.setColour (juce::Colour (0x90292929));
    g.drawEllipse (thumb, 1.0f);
}

//==============================================================================
juce::Path NqCLAF_XoverSlider::markerPath (float minSliderPos, float maxSliderPos, float width, float height)
{
    const auto w = juce::jmax (0.0f, 0.03f * width);
    juce::Path path;
    for (const auto p : { minSliderPos, maxSliderPos })
    {
        // The rectangle fills the upper half and the triangle the lower, with its tip exactly on
        // the split position. At width 200 the marker reaches 3 pixels to either side of p.
        path.addRectangle (p - w * 0.5f, 0.0f, w, height * 0.5f);
        path.addTriangle (p - w * 0.5f, height * 0.5f, p + w * 0.5f, height * 0.5f, p, height);
    }
    return path;
}

void NqCLAF_XoverSlider::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float minSliderPos,
                                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider& slider)
{
    if (! slider.isEnabled())
        return;

    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.fillPath (markerPath (minSliderPos, maxSliderPos, (float) slider.getWidth(), (float) slider.getHeight()));
}
