/*
 * Paints the linear and bar-like sliders from their colours, position and value, with later parts
 * laid over earlier ones. A background or track usually comes first, and a disabled slider then
 * mostly stops before its value is shown; the step slider instead goes on in a darker colour. The
 * step shapes are the one stored state: the constructor builds upright and flipped outlines once,
 * and each paint stretches the chosen one over its bar through drawStep and mappedInto. The hover
 * look is read from the slider at paint time.
 */
#include "gui/lookandfeel/NqCLAF_Sliders.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/lookandfeel/FaceText.h"

namespace
{
    namespace Style = ComponentStyleProperties;

    // Sizes found by subtraction pass through here, so a tiny slider gives an empty rectangle and
    // not a negative one.
    float nonNegative (float v) { return juce::jmax (0.0f, v); }

    juce::Colour colourOf (const juce::Slider& slider, int id) { return slider.findColour (id); }

    // The horizontal track shared by both plain sliders: half the height from
    // the top, whatever y JUCE gives.
    void strokeTrack (juce::Graphics& g, juce::Slider& slider, float x, float width, float height)
    {
        juce::Path track;
        track.startNewSubPath (x, height * 0.5f);
        track.lineTo (x + width, height * 0.5f);
        g.setColour (colourOf (slider, juce::Slider::rotarySliderOutlineColourId));
        g.strokePath (track, { 0.1f * height, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
    }

    // A path drawn into a rectangle, each axis scaled on its own.
    juce::Path mappedInto (const juce::Path& outline, juce::Rectangle<float> area)
    {
        const auto bounds = outline.getBounds();
        juce::Path p (outline);
        // A flat outline has no size to scale from and would divide by zero below, so it gives an
        // empty path.
        if (bounds.getWidth() <= 0.0f || bounds.getHeight() <= 0.0f)
            return {};
        // The outline is moved to the origin first because scaling works from there, then carried
        // to the target. A 100 by 1000 outline put into 20 by 50 at (0, 30) is scaled by 0.2 and
        // 0.05, so its corner (100, 1000) lands on (20, 80).
        p.applyTransform (juce::AffineTransform::translation (-bounds.getX(), -bounds.getY())
                              .scaled (area.getWidth() / bounds.getWidth(), area.getHeight() / bounds.getHeight())
                              .translated (area.getX(), area.getY()));
        return p;
    }

    // The outline stroked into one rectangle and filled, in its lower
    // `output` share, into another. At full output both rectangles are the
    // same, and so is the mapped path: it is built once for both.
    void drawStep (juce::Graphics& g, const juce::Path& outline, juce::Rectangle<float> strokeArea,
                   juce::Rectangle<float> fillArea, bool fill)
    {
        // Stroke and fill both use the colour the caller has set beforehand.
        const auto stroked = mappedInto (outline, strokeArea);
        g.strokePath (stroked, { 1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt });

        if (! fill || fillArea.getHeight() <= 0.0f)
            return;

        if (fillArea == strokeArea)
            g.fillPath (stroked);
        else
            g.fillPath (mappedInto (outline, fillArea));
    }
} // namespace

//==============================================================================
float NqCLAF_HoriSlider::thumbCentreX (float sliderPos, float sliderWidth)
{
    // Keeps the centre 7 percent away from either end so that the thumb is less likely to be cut
    // off: in a slider 200 wide it stays within 14 to 186.
    return juce::jlimit (0.07f * sliderWidth, 0.93f * sliderWidth, sliderPos);
}

void NqCLAF_HoriSlider::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto h = (float) height;
    strokeTrack (g, slider, (float) x, (float) width, h);

    if (! slider.isEnabled())
        return;

    const auto hovered = slider.isMouseOverOrDragging();
    const auto cx = thumbCentreX (sliderPos, (float) slider.getWidth());
    const auto cy = (float) y + h * 0.5f;
    // The diameter follows the height: at 20 it is 15, growing to 19.8 under the mouse. The thumb
    // is placed by its centre, so it grows evenly around the same point.
    const auto d = (hovered ? 3.3f : 2.5f) * 0.3f * h;
    const juce::Rectangle<float> thumb (cx - d * 0.5f, cy - d * 0.5f, d, d);

    g.setColour (colourOf (slider, juce::Slider::thumbColourId).brighter (hovered ? 0.5f : 0.0f));
    g.fillEllipse (thumb);
    g.setColour (juce::Colour (0x90292929));
    g.drawEllipse (thumb, 1.0f);
}

//==============================================================================
void NqCLAF_HoriSlider2::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    // Comes first because it covers the whole clip area, and before the enabled test, so a
    // disabled slider still gets its background and track.
    g.fillAll (colourOf (slider, juce::Slider::backgroundColourId));

    const auto h = (float) height;
    strokeTrack (g, slider, (float) x, (float) width, h);

    if (! slider.isEnabled())
        return;

    const auto hovered = slider.isMouseOverOrDragging();
    const auto cx = NqCLAF_HoriSlider::thumbCentreX (sliderPos, (float) slider.getWidth());
    const auto cy = (float) y + h * 0.5f;
    const auto barWidth = 0.3f * h;
    // Rounded down to whole pixels: a slider 24 high gets a bar of 14, or the full 24 under the
    // mouse.
    const auto barHeight = (float) (int) ((float) slider.getHeight() * (hovered ? 1.0f : 0.6f));

    g.setColour (colourOf (slider, juce::Slider::thumbColourId).brighter (hovered ? 0.5f : 0.0f));
    g.fillRect (juce::Rectangle<float> (cx - barWidth * 0.5f, cy - barHeight * 0.5f, barWidth, barHeight));
}

//==============================================================================
void NqCLAF_BarSlider::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                         juce::Slider& slider)
{
    const auto w = (float) slider.getWidth(), h = (float) slider.getHeight();
    const auto enabled = slider.isEnabled();
    const auto box = colourOf (slider, juce::Slider::textBoxBackgroundColourId);

    g.fillAll (colourOf (slider, juce::Slider::backgroundColourId));
    // Replaces the colour's own alpha, so an enabled box is opaque whatever the colour held, and a
    // disabled one lets the background through.
    g.setColour (box.withAlpha (enabled ? 1.0f : 0.4f));
    g.fillRect (juce::Rectangle<float> (0.5f, 0.5f, nonNegative (w - 1.0f), nonNegative (h - 1.0f)));

    if (! enabled)
        return;

    const auto value = (float) slider.getValue();
    g.setColour (colourOf (slider, juce::Slider::trackColourId).brighter (slider.isMouseOverOrDragging() ? 0.2f : 0.0f));
    // The value itself is the filled share; the slider's range is not consulted, so it has to run
    // from 0 to 1. At 101 wide a value of 0.25 fills 25 pixels, and a negative value fills
    // nothing.
    g.fillRect (juce::Rectangle<float> (0.5f, 0.5f, nonNegative ((w - 1.0f) * value), nonNegative (h - 1.0f)));

    // The frame comes last so that the value fill does not cover it.
    g.setColour (box);
    g.drawRect (juce::Rectangle<float> (0.5f, 0.5f, w - 1.0f, h - 1.0f), 0.7f);
}

//==============================================================================
void NqCLAF_RangeSlider::drawLinearSlider (juce::Graphics& g, int, int, int, int height, float, float minSliderPos,
                                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider& slider)
{
    // Nothing is drawn at 3 pixels or less.
    if (height <= 3)
        return;

    const auto h = (float) height;
    const auto r = (float) getSliderThumbRadius (slider);
    // Each handle is 2 r wide and centred on its position, so the body reaches r beyond both
    // values. With r = 6 and positions 50 and 90, the handles start at 44 and 84 and the body
    // spans 52, from 44 to 96.
    const auto left = minSliderPos - r;
    const auto right = maxSliderPos - r;
    const auto span = 2.0f * r + right - left;
    const auto background = colourOf (slider, juce::Slider::backgroundColourId);

    // A disabled slider loses its body but keeps the handle marks drawn below.
    if (span > 2.0f && slider.isEnabled())
    {
        const juce::Rectangle<float> body (left, 0.0f, span, h);
        const auto thumb = colourOf (slider, juce::Slider::thumbColourId);
        g.setColour (thumb.withAlpha ((juce::uint8) (slider.isMouseOverOrDragging() ? 0xff : 0x99)));
        g.fillRoundedRectangle (body, 2.0f);
        g.setColour (background);
        g.drawRoundedRectangle (body, 2.0f, 1.0f);
    }

    g.setColour (background);
    // The marks use the background colour and so look cut out of the body. For a height of 12 and
    // r = 6 each is inset by 3.96 and about 4.08 square; a handle too narrow for the inset gets
    // none.
    for (auto handle : { left, right })
        g.fillRect (juce::Rectangle<float> (handle + 0.33f * h, 0.33f * h, nonNegative (2.0f * r - 0.66f * h),
                                            nonNegative (h - 0.66f * h)));

    // These lines mark the inner edge of each handle, facing the other: with the handles at 44 and
    // 84 they cover 55 to 56 and 84 to 85. A zero radius makes them vanish.
    const auto e = juce::jmin (2.0f * r, 1.0f);
    g.fillRect (juce::Rectangle<float> (left + 2.0f * r - e, 0.0f, e, h));
    g.fillRect (juce::Rectangle<float> (right, 0.0f, e, h));
}

//==============================================================================
void NqCLAF_RangeSlider2::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float,
                                            float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                            juce::Slider& slider)
{
    const auto fx = (float) x, fy = (float) y, w = (float) width, h = (float) height;
    // One width sets the whole look: at a height of 20 it is 5, which gives a background line of
    // 1.5, a span 5 thick and pointers of size 10. Above a height of 24 it stays at 6.
    const auto trackWidth = juce::jmin (6.0f, 0.25f * h);
    const auto middle = fy + h * 0.5f;

    juce::Path background;
    background.startNewSubPath (fx, middle);
    background.lineTo (fx + w, middle);
    g.setColour (colourOf (slider, juce::Slider::backgroundColourId));
    g.strokePath (background, { juce::jmax (1.0f, juce::jmin (0.075f * h, trackWidth)), juce::PathStrokeType::curved,
                                juce::PathStrokeType::rounded });

    if (! slider.isEnabled())
        return;

    juce::Path valueTrack;
    valueTrack.startNewSubPath (minSliderPos, h * 0.5f);
    valueTrack.lineTo (maxSliderPos, h * 0.5f);
    g.setColour (colourOf (slider, juce::Slider::trackColourId));
    g.strokePath (valueTrack, { trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });

    const auto horizontal = style == juce::Slider::LinearHorizontal || style == juce::Slider::TwoValueHorizontal
                            || style == juce::Slider::ThreeValueHorizontal || style == juce::Slider::LinearBar;
    // For the horizontal styles the result is simply trackWidth, which is at most a quarter of the
    // height; the limit matters for other styles, where a narrow width can reduce it.
    const auto sr = juce::jmin (trackWidth, horizontal ? 0.4f * h : 0.4f * w);
    const auto thumb = colourOf (slider, juce::Slider::thumbColourId);
    // The first pointer ends at the track's middle line and the second starts there, so they do
    // not cover each other even when both values meet. The limits hold them inside the slider's
    // height.
    drawPointer (g, minSliderPos - sr, juce::jmax (0.0f, middle - 2.0f * trackWidth), 2.0f * trackWidth, thumb, 2);
    drawPointer (g, maxSliderPos - trackWidth, juce::jmin (fy + h - 2.0f * trackWidth, middle), 2.0f * trackWidth,
                 thumb, 4);
}

//==============================================================================
void NqCLAF_XoverSlider::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float minSliderPos,
                                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider& slider)
{
    if (! slider.isEnabled())
        return;

    const auto W = (float) slider.getWidth(), H = (float) slider.getHeight();
    const auto w = nonNegative (0.03f * W);

    // Both markers go into one path filled once, so a translucent colour is not laid down twice
    // where they overlap.
    juce::Path markers;
    for (auto p : { minSliderPos, maxSliderPos })
    {
        // A bar fills the upper half and a triangle narrows from it to a tip at the bottom,
        // exactly on the position. In a slider 400 by 60 the marker is 12 wide and starts to taper
        // at 30.
        markers.addRectangle (p - w * 0.5f, 0.0f, w, H * 0.5f);
        markers.addTriangle (p - w * 0.5f, H * 0.5f, p + w * 0.5f, H * 0.5f, p, H);
    }

    g.setColour (colourOf (slider, juce::Slider::thumbColourId));
    g.fillPath (markers);
}

//==============================================================================
NqCLAF_MSlider::NqCLAF_MSlider()
{
    // The outlines share a 100 by 1000 box and touch all its sides. That matters because
    // mappedInto stretches an outline's bounds over the bar: a shape falling short of the top
    // would be drawn too tall. The array index is the shape number.
    outlines[0].addRectangle (0.0f, 0.0f, 100.0f, 1000.0f);

    // Down and the two down curves, then up and the two up curves.
    auto& down = outlines[1];
    // Full height at the left edge, falling in a straight line to nothing at the right.
    down.startNewSubPath (100.0f, 1000.0f);
    down.lineTo (0.0f, 1000.0f);
    down.lineTo (0.0f, 0.0f);
    down.lineTo (100.0f, 1000.0f);
    down.closeSubPath();

    // The control point bends the slope. With the first, the curve is already 65 percent down at a
    // quarter of the width, where the straight line is 25 percent down; with the second, it is
    // just 35 percent down at three quarters.
    const juce::Point<float> downControls[] = { { 0.0f, 800.0f }, { 100.0f, 200.0f } };
    for (int i = 0; i < 2; ++i)
    {
        auto& p = outlines[(size_t) (2 + i)];
        p.startNewSubPath (100.0f, 1000.0f);
        p.lineTo (0.0f, 1000.0f);
        p.lineTo (0.0f, 0.0f);
        p.quadraticTo (downControls[i], { 100.0f, 1000.0f });
        p.closeSubPath();
    }

    auto& up = outlines[4];
    // Rises from nothing at the left edge to full height at the right.
    up.startNewSubPath (100.0f, 0.0f);
    up.lineTo (100.0f, 1000.0f);
    up.lineTo (0.0f, 1000.0f);
    up.lineTo (100.0f, 0.0f);
    up.closeSubPath();

    // Mirrors the down curves: the first has risen 35 percent at three quarters of the width, the
    // second 65 percent at one quarter.
    const juce::Point<float> upControls[] = { { 100.0f, 800.0f }, { 0.0f, 200.0f } };
    for (int i = 0; i < 2; ++i)
    {
        auto& p = outlines[(size_t) (5 + i)];
        p.startNewSubPath (100.0f, 0.0f);
        p.lineTo (100.0f, 1000.0f);
        p.lineTo (0.0f, 1000.0f);
        p.quadraticTo (upControls[i], { 100.0f, 0.0f });
        p.closeSubPath();
    }

    // A bipolar step below the middle hangs its shape upside down.
    for (size_t i = 0; i < outlines.size(); ++i)
    {
        auto& flipped = flippedOutlines[i];
        flipped = outlines[i];
        const auto bounds = flipped.getBounds();
        // Flipping about top plus bottom maps y to 1000 - y here, which leaves the bounds
        // unchanged, so either set fits the same bar rectangle. Doing it once saves a transform on
        // each paint.
        flipped.applyTransform (juce::AffineTransform::verticalFlip (bounds.getY() + bounds.getBottom()));
    }
}

int NqCLAF_MSlider::shapeIndexFor (int storedShape) noexcept
{
    // The result indexes the outline tables directly, so numShapes must not exceed their size.
    // Negative values become 0 and too large ones the last shape.
    return juce::jlimit (0, numShapes - 1, storedShape);
}

float NqCLAF_MSlider::barWidth (float cellWidth, double gate, double numConnect)
{
    // Only the part m of the cell responds to the gate; the rest is always filled. A cell of 40
    // with numConnect 0 has m = 20, so a gate of 0.5 gives 30. With numConnect 3, m shrinks to 5
    // and the same gate gives 37.5.
    const auto f = numConnect > 0.0 ? 0.5 / (numConnect + 1.0) : 0.5;
    const auto m = juce::jmin ((double) cellWidth, (double) cellWidth * f);
    return (float) juce::jmax (0.0, ((double) cellWidth - m) + gate * m);
}

void NqCLAF_MSlider::drawLinearSlider (juce::Graphics& g, int, int y, int width, int height, float sliderPos, float,
                                       float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    // Named once: an identifier made from text looks it up in the string pool.
    static const juce::Identifier gateId ("gate"), outputId ("output"), biflagId ("biflag"),
        numConnectId ("numconnect"), shapeId ("shape");

    // Without properties the step has full gate and output, grows from the bottom and uses shape
    // 0.
    const auto gate = Style::getNumber (slider, gateId, 1.0);
    const auto output = Style::getNumber (slider, outputId, 1.0);
    const auto bipolar = Style::getInt (slider, biflagId, 0) == 1;
    const auto numConnect = Style::getNumber (slider, numConnectId, 0.0);
    const auto shape = shapeIndexFor (Style::getInt (slider, shapeId, 0));

    const auto W = (float) slider.getWidth(), H = (float) slider.getHeight();
    // The position is the bar's top, so the height is what lies between it and the bottom: a
    // position of 30 in an area from 0 to 100 gives 70.
    const auto Hb = (float) (y + height) - sliderPos;

    g.setColour (juce::Colour (0xff282828));
    g.fillRect (juce::Rectangle<float> (0.5f, 0.5f, nonNegative (W - 1.0f), nonNegative (H - 1.0f)));

    const auto barColour = colourOf (slider, juce::Slider::thumbColourId)
                               .darker (slider.isEnabled() ? 0.0f : 2.5f)
                               .withAlpha (0.9f);
    // Stays current for every branch below, since drawStep sets no colour.
    g.setColour (barColour);

    const auto U = barWidth ((float) width, gate, numConnect);
    const auto& outline = outlines[(size_t) shape];

    // The filled part's top inside a bar of height span.
    const auto emptyShare = [output] (float span) { return juce::jmin (span, (float) (1.0 - output) * span); };

    if (! bipolar)
    {
        // The stroke shows the full step and the fill its output share, resting on the bottom.
        // With a height of 70 and an output of 0.6, the top 28 stay unfilled and the lower 42 are
        // filled.
        const auto d = emptyShare (Hb);
        drawStep (g, outline, { 0.0f, sliderPos, U, Hb }, { 0.0f, sliderPos + d, U, Hb - d }, output > 0.0 && Hb > 0.0f);
        return;
    }

    const auto v = slider.getValue();
    const auto c = H * 0.5f;

    if (v > 0.5)
    {
        // The bar stands on the middle line. At a height of 100 and a position of 20 it covers 20
        // to 50, and an output of 0.5 fills 35 to 50. A position below the middle gives no height.
        const auto top = juce::jmin (c, sliderPos);
        const auto Z = nonNegative (c - sliderPos);
        const auto d = emptyShare (Z);
        drawStep (g, outline, { 0.0f, top, U, Z }, { 0.0f, top + d, U, Z - d }, Z > 0.0f);
    }
    else if (v < 0.5)
    {
        // The shape hangs from the middle line, upside down.
        const auto& flipped = flippedOutlines[(size_t) shape];
        // The depth comes from the value, not the position, and takes the range as 0 to 1: 0.2 at
        // a height of 100 hangs 30 down. The fill starts at the middle line, so here the unfilled
        // share lies at the bottom.
        const auto Y = nonNegative ((float) (0.5 - v) * H);
        const auto d = emptyShare (Y);
        drawStep (g, flipped, { 0.0f, c, U, Y }, { 0.0f, c, U, Y - d }, Y > 0.0f);
    }
    else
    {
        // A value exactly in the middle has no height, so a half-pixel line shows that the step is
        // there and how wide its gate is.
        g.fillRect (juce::Rectangle<float> (0.0f, c - 0.25f, U, 0.5f));
    }
}

//==============================================================================
juce::String NqCLAF_MSliderTp::valueText (double semitones)
{
    // Positive values need their sign added, while negative ones bring it along from the number.
    // Zero has no text.
    if (semitones > 0.0)
        return "+" + juce::String (semitones) + "st";
    if (semitones < 0.0)
        return juce::String (semitones) + "st";
    return {};
}

juce::Rectangle<float> NqCLAF_MSliderTp::barArea (float w, float h, double semitones, float sliderPos)
{
    // One pixel is kept free at top and bottom, and E is half of the rest: a height of 50 gives D
    // = 48 and E = 24.
    const auto D = nonNegative (h - 2.0f);
    const auto E = D * 0.5f;
    const auto x = 0.05f * w;
    const auto barWidth = nonNegative (0.9f * w);

    // The top follows the position while the foot stays at E + 2: at a height of 50 a position of
    // 13 gives a bar from 14 to 26.
    if (semitones > 0.0)
        return { x, sliderPos + 1.0f, barWidth, nonNegative (D + 1.0f - sliderPos - E) };
    // Grows downwards by a twelfth of E per semitone, so with E = 24 a value of -3 gives 6 and -12
    // the full 24. Lower values would go beyond E, so the slider's range should end at -12.
    if (semitones < 0.0)
        return { x, E + 1.0f, barWidth,
                 (float) ((double) E - juce::jmin ((double) E, (semitones + 12.0) * 0.083333333 * (double) E)) };
    return {};
}

void NqCLAF_MSliderTp::drawLinearSlider (juce::Graphics& g, int, int, int, int, float sliderPos, float, float,
                                         juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto W = (float) slider.getWidth(), H = (float) slider.getHeight();

    juce::Path frame;
    frame.addRectangle (0.5f, 0.5f, W - 1.0f, H - 1.0f);
    g.setColour (colourOf (slider, juce::Slider::backgroundColourId));
    g.fillPath (frame);
    g.setColour (colourOf (slider, juce::Slider::rotarySliderOutlineColourId));
    g.strokePath (frame, { 1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt });

    // A disabled slider shows just the box and its frame.
    if (! slider.isEnabled())
        return;

    const auto u = slider.getValue();
    g.setColour (colourOf (slider, juce::Slider::thumbColourId));

    // barArea and valueText are empty at zero, so a line across the middle stands in for both.
    if (u == 0.0)
    {
        g.fillRect (juce::Rectangle<float> (0.5f, H * 0.5f - 0.5f, W - 1.0f, 1.0f));
    }
    else
    {
        // Must be worked out as in barArea, since the text area relies on the same middle. At a
        // height of 50 the text of a raised bar lies from 25 to 44.2, that of a hanging bar from
        // 5.8 to 25.
        const auto E = nonNegative (H - 2.0f) * 0.5f;
        const auto bar = barArea (W, H, u, sliderPos);
        const auto up = u > 0.0;

        juce::Path body;
        // The two flags round just the end away from the middle: the top corners of a raised bar,
        // the bottom ones of a hanging bar. The end at the middle stays square.
        body.addRoundedRectangle (bar.getX(), bar.getY(), bar.getWidth(), bar.getHeight(), 2.0f, 2.0f, up, up, ! up,
                                  ! up);
        g.fillPath (body);

        // The text sits in the half the bar leaves free: the lower half
        // above the middle line's bar, the upper half below it.
        const juce::Rectangle<float> textArea (0.05f * W, up ? E + 1.0f : 0.2f * E + 1.0f, 0.9f * W,
                                               nonNegative (0.8f * E));
        drawFaceText (g, valueText (u), "Regular", textArea, 0.7f, juce::Colour (textArgb),
                      up ? juce::Justification::centredBottom : juce::Justification::centredTop);
    }

    // Painted over bar and text, so hoverArgb has to be translucent for them to remain readable.
    // Dragging is not tested, so the tint goes once the mouse leaves the slider.
    if (slider.isMouseOver (false))
    {
        g.setColour (juce::Colour (hoverArgb));
        g.fillPath (frame);
    }
}
