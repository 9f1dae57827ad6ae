/*
 * Paints number boxes in layers: fill, frame, value bar with its end mark, text and hover line, in
 * that order because later layers must lie on top. drawNumbox holds this sequence for the plain
 * variants, and their drawRotarySlider overrides merely choose its options. The bar geometry sits
 * in static functions that work from plain numbers, so it can be reasoned about apart from any
 * painting. The bracketed box keeps one frame path, built at construction and fitted to the slider
 * on each paint, and shares just the text step with the others.
 */
#include "gui/lookandfeel/NqCLAF_Numbox.h"

#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/lookandfeel/FaceText.h"

namespace
{
    const juce::PathStrokeType thinStroke (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    // Leaves one pixel free on each side of the text; the limits keep the area from going negative
    // in a slider under 2 pixels.
    void drawValueText (juce::Graphics& g, juce::Slider& slider)
    {
        const auto w = (float) slider.getWidth();
        const auto h = (float) slider.getHeight();
        drawFaceText (g, slider.getTextFromValue (slider.getValue()), "Medium",
                      { 1.0f, 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f) },
                      (float) ComponentStyleProperties::getNumber (slider, "fontsize", 0.75),
                      slider.findColour (juce::Slider::textBoxTextColourId), juce::Justification::centred);
    }

    juce::Path makeSizeBoxFrame()
    {
        juce::Path p;
        // Each bracket is a subpath of its own, with the corner as its middle point, so the sides
        // between the brackets stay open.
        const auto bracket = [&p] (float x0, float y0, float x1, float y1, float x2, float y2) {
            p.startNewSubPath (x0, y0);
            p.lineTo (x1, y1);
            p.lineTo (x2, y2);
        };
        bracket (15, 0, 0, 0, 0, 15);
        bracket (15, 60, 0, 60, 0, 45);
        bracket (85, 0, 100, 0, 100, 15);
        bracket (85, 60, 100, 60, 100, 45);
        return p;
    }
} // namespace

//==============================================================================
double NqCLAF_Numbox::linearProportion (const juce::Slider& slider)
{
    const auto range = slider.getRange();
    // An empty range would divide by zero below, so it counts as the minimum. Otherwise, for a
    // range of 20 to 120, a value of 45 gives 0.25.
    if (range.getLength() <= 0.0)
        return 0.0;

    return juce::jlimit (0.0, 1.0, (slider.getValue() - range.getStart()) / range.getLength());
}

juce::Rectangle<float> NqCLAF_Numbox::valueBar (float w, float h, double p, bool bipolar)
{
    // The inset k follows the height but stays within 1 to 8 pixels: a box 21 high gets 1.4, one
    // 10 high gets 1. It is taken off both ends, so a box 101 wide leaves 97.2 for the bar, and p
    // = 0.25 fills 24.3 of that from the left.
    const auto k = juce::jlimit (1.0f, 8.0f, 0.07f * (h - 1.0f));
    const auto available = juce::jmax (w - 1.0f - 2.0f * k, 0.0f);
    const auto barHeight = juce::jmax (h - 1.0f - 2.0f * k, 0.0f);
    const auto top = k + 0.5f;

    if (! bipolar)
        return { k + 0.5f, top, (float) (available * p), barHeight };

    // The bipolar bar starts at the middle and can reach half of the available length. In a box
    // 101 wide and 21 high the centre is 50.5, so p = 0.75 runs 24.3 to the right and p = 0.25 the
    // same distance to the left.
    const auto centre = (w - 1.0f) / 2.0f + 0.5f;
    if (p > 0.5)
        return { centre, top, (float) ((p - 0.5) * available), barHeight };
    if (p < 0.5)
    {
        const auto b = (float) ((0.5 - p) * available);
        return { centre - b, top, b, barHeight };
    }
    return {};
}

juce::Colour NqCLAF_Numbox::barColour (juce::Colour thumb)
{
    return thumb.isOpaque() ? thumb.withAlpha (opaqueBarAlpha) : thumb;
}

juce::Rectangle<float> NqCLAF_Numbox::endMark (juce::Rectangle<float> bar, float, double p, bool bipolar)
{
    // The mark sits at the end that moves with the value: the left edge for a bipolar bar below
    // the middle, the right edge otherwise. It is never wider than the bar, so an empty bar gets
    // an empty mark.
    const auto b = bar.getWidth();
    const auto markWidth = juce::jmin (b, 1.0f);

    if (bipolar && p < 0.5)
        return { bar.getX(), bar.getY(), markWidth, bar.getHeight() };

    return { bar.getRight() - markWidth, bar.getY(), markWidth, bar.getHeight() };
}

void NqCLAF_Numbox::drawNumbox (juce::Graphics& g, juce::Slider& slider, bool fillBox, bool alwaysOutline,
                                float hoverThickness)
{
    const auto w = (float) slider.getWidth();
    const auto h = (float) slider.getHeight();

    juce::Path box;
    // The half-pixel offset centres a one-pixel stroke on the outermost pixels, so it is neither
    // blurred over two nor cut off at the edge.
    box.addRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f);

    if (fillBox)
    {
        g.setColour (slider.findColour (juce::Slider::textBoxBackgroundColourId));
        g.fillPath (box);
    }

    // A permanent frame takes precedence; the "outline" property is not read then.
    if (alwaysOutline)
    {
        g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
        g.strokePath (box, thinStroke);
    }
    else if (ComponentStyleProperties::getInt (slider, "outline", 0) == 1)
    {
        g.setColour (slider.findColour (juce::Slider::textBoxOutlineColourId));
        g.strokePath (box, thinStroke);
    }

    // A disabled box ends here with its fill and frame, without bar, text or hover line.
    if (! slider.isEnabled())
        return;

    // The bar lies under the text, translucent, so the value stays readable
    // at any position.
    const auto bipolar = ComponentStyleProperties::getNumber (slider, "biflag", 0.0) > 0.0;
    const auto p = linearProportion (slider);
    const auto bar = valueBar (w, h, p, bipolar);
    const auto thumb = barColour (slider.findColour (juce::Slider::thumbColourId));
    g.setColour (thumb);
    g.fillRect (bar); // a bar of no width (at the minimum, or a bipolar box at its middle) shows nothing
    // This alpha replaces the bar's own, 76 of 255 being about 0.3, so the mark stands out from a
    // bar tinted at 0.12.
    g.setColour (thumb.withAlpha ((juce::uint8) 76));
    g.drawRect (endMark (bar, w, p, bipolar), 1.0f);

    drawValueText (g, slider);

    if (slider.isMouseOverOrDragging())
    {
        g.setColour (juce::Colour (hoverArgb));
        g.strokePath (box, juce::PathStrokeType (hoverThickness, juce::PathStrokeType::mitered,
                                                 juce::PathStrokeType::butt));
    }
}

void NqCLAF_Numbox::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                      juce::Slider& slider)
{
    drawNumbox (g, slider, true, false, 1.0f);
}

void NqCLAF_NumboxNoBg2::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                           juce::Slider& slider)
{
    drawNumbox (g, slider, false, true, 1.5f);
}

//==============================================================================
NqCLAF_SizeBox::NqCLAF_SizeBox() : sizeBoxFramePath (makeSizeBoxFrame()) {}

juce::Path NqCLAF_SizeBox::fittedFrame (float w, float h) const
{
    auto frame = sizeBoxFramePath;
    // A slider of 80 by 40 offers 79 by 39.5, so the 100 by 60 frame is scaled by the smaller
    // ratio, about 0.66, to roughly 65.8 by 39.5. A copy is transformed, since the member is const
    // and serves every size.
    frame.applyTransform (frame.getTransformToScaleToFit (0.5f, 0.5f, w - 1.0f, h - 0.5f, true,
                                                          juce::Justification::centred));
    juce::Path outline;
    // Stroking after the fit keeps the line one pixel wide at any scale. The result is the contour
    // of that line, which is why the caller fills it.
    thinStroke.createStrokedPath (outline, frame, {}, 1.0f);
    return outline;
}

void NqCLAF_SizeBox::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                       juce::Slider& slider)
{
    const auto outline = fittedFrame ((float) slider.getWidth(), (float) slider.getHeight());
    g.setColour (slider.findColour (juce::Slider::textBoxOutlineColourId));
    g.fillPath (outline);

    if (! slider.isEnabled())
        return;

    drawValueText (g, slider);

    if (slider.isMouseOverOrDragging())
    {
        g.setColour (slider.findColour (juce::Slider::textBoxHighlightColourId));
        // Stroking the contour of the already filled line thickens the brackets on both sides.
        g.strokePath (outline, juce::PathStrokeType (1.1f, juce::PathStrokeType::mitered,
                                                     juce::PathStrokeType::butt));
    }
}
