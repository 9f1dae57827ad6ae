/*
 * Paints a two-value slider from back to front: the full track, the span between the two
 * positions, then a pointer for each value. The thicknesses and pointer sizes derive from one
 * track width, itself taken from the height, so the parts scale together.
 */
#include "gui/lookandfeel/NqCLAF_RangeSlider2.h"

void NqCLAF_RangeSlider2::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float,
                                            float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                            juce::Slider& slider)
{
    const auto fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;
    const auto trackWidth = juce::jmin (6.0f, 0.25f * fh);
    const juce::PathStrokeType rounded (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path background;
    background.startNewSubPath (fx, fy + fh / 2.0f);
    background.lineTo (fx + fw, fy + fh / 2.0f);
    auto backgroundStroke = rounded;
    backgroundStroke.setStrokeThickness (juce::jmax (1.0f, juce::jmin (0.075f * fh, trackWidth)));
    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.strokePath (background, backgroundStroke);

    if (! slider.isEnabled())
        return;

    juce::Path span;
    span.startNewSubPath (minSliderPos, fh / 2.0f);
    span.lineTo (maxSliderPos, fh / 2.0f);
    auto spanStroke = rounded;
    spanStroke.setStrokeThickness (trackWidth);
    g.setColour (slider.findColour (juce::Slider::trackColourId));
    g.strokePath (span, spanStroke);

    const auto sr = juce::jmin (trackWidth, slider.isHorizontal() ? 0.4f * fh : 0.4f * fw);
    const auto thumb = slider.findColour (juce::Slider::thumbColourId);
    // The upper pointer is kept from starting above 0 and the lower one from passing the bottom
    // edge, so both stay visible in a low slider.
    drawPointer (g, minSliderPos - sr, juce::jmax (0.0f, fy + fh / 2.0f - 2.0f * trackWidth), 2.0f * trackWidth, thumb, 2);
    drawPointer (g, maxSliderPos - trackWidth, juce::jmin (fy + fh - 2.0f * trackWidth, fy + fh / 2.0f),
                 2.0f * trackWidth, thumb, 4);
}
