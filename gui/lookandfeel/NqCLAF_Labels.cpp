/*
 * Paints the editor's labels. A look reads text, colours and style properties from the label at
 * each paint and keeps nothing between calls, so one instance can serve many labels. Plain text
 * mostly goes through the face-text helpers, while the vertical look builds glyph outlines it can
 * turn, and two looks fill an icon in place of the text. Each drawLabel decides for itself whether
 * a disabled label fades, loses its content or looks the same.
 */
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/lookandfeel/FaceText.h"
#include "gui/lookandfeel/IconPathLibrary.h"

namespace
{
    namespace Style = ComponentStyleProperties;

    juce::Rectangle<float> wholeLabel (const juce::Label& label)
    {
        return label.getLocalBounds().toFloat();
    }

    float fontSize (const juce::Label& label)
    {
        return (float) Style::getNumber (label, "fontsize", 0.6);
    }
}

juce::Colour NqCLAF_Label::textColourFor (const juce::Label& label)
{
    // withAlpha replaces the alpha the colour came with, so a translucent text colour is still
    // drawn opaque while enabled.
    return label.findColour (juce::Label::textColourId).withAlpha (label.isEnabled() ? 1.0f : 0.38f);
}

void NqCLAF_Label::drawLabel (juce::Graphics& g, juce::Label& label)
{
    drawFaceText (g, label.getText(), Style::getText (label, "fontface", "Medium"), wholeLabel (label),
                  fontSize (label), textColourFor (label), label.getJustificationType());
}

void NqCLAF_Label2::drawLabel (juce::Graphics& g, juce::Label& label)
{
    if (Style::getInt (label, "outline", 0) == 1)
    {
        g.setColour (juce::Colour (0xff808080));
        // The half-pixel inset keeps the line inside the label: at width 40 it runs from 0.5 to
        // 39.5. jmax stops an empty label from giving a negative size.
        g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, label.getWidth() - 1),
                                (float) juce::jmax (0, label.getHeight() - 1), 2.0f, 0.5f);
    }

    // Tested after the frame, so a disabled label keeps its outline.
    if (! label.isEnabled())
        return;

    drawFaceTextWide (g, label.getText(), Style::getText (label, "fontface", "Medium"), wholeLabel (label),
                      fontSize (label), label.findColour (juce::Label::textColourId).withAlpha (1.0f),
                      label.getJustificationType());
}

juce::Font NqCLAF_VerticalLabel::fontFor (const juce::Label& label)
{
    return makeFaceFont (Style::getText (label, "fontface", "SemiBold"), fontSize (label) * (float) label.getWidth());
}

void NqCLAF_VerticalLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto w = (float) label.getWidth();
    const auto h = (float) label.getHeight();

    // Laid out across a strip ten widths long, then turned to read upwards.
    juce::GlyphArrangement glyphs;
    // The strip shares its centre with the label, which is also the pivot of the turn: at w = 20
    // it spans -90 to 110, centre 10. Centred text therefore stays centred after turning. Change
    // the offset and the width together.
    glyphs.addFittedText (fontFor (label), label.getText(), -4.5f * w, 0.0f, 10.0f * w, h,
                          label.getJustificationType(), 1, 0.01f);
    juce::Path text;
    glyphs.createPath (text);
    text.applyTransform (juce::AffineTransform::rotation (1.5f * juce::MathConstants<float>::pi, 0.5f * w, 0.5f * h));

    g.setColour (NqCLAF_Label::textColourFor (label));
    g.fillPath (text);
}

void NqCLAF_MenuLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto bounds = wholeLabel (label);
    g.setColour (label.findColour (juce::Label::backgroundColourId));
    g.fillRoundedRectangle (bounds, 3.0f);

    g.setColour (label.findColour (juce::Label::textColourId));
    g.setFont (makeFaceFont ("SemiBold", 0.9f * bounds.getHeight()));
    // One line, squeezed to no less than half its width before it is shortened.
    g.drawFittedText (label.getText(), label.getLocalBounds(), label.getJustificationType(), 1, 0.5f);
}

void NqCLAF_TooltipLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto h = (float) label.getHeight();
    drawFaceText (g, label.getText(), "Regular", { 0.0f, 0.1f * h, (float) label.getWidth(), 0.9f * h }, 0.79f,
                  label.findColour (juce::Label::textColourId).withAlpha (0.7f), label.getJustificationType());
}

juce::Font NqCLAF_TooltipLabel::getLabelFont (juce::Label& label)
{
    return label.getFont();
}

void NqCLAF_InfoSvgLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.setColour (label.findColour (juce::Label::textColourId).withAlpha (0.9f));
    IconPathLibrary::fill (g, IconPathLibrary::infoCircleIcon, wholeLabel (label).reduced (1.0f));
}

void NqCLAF_SvgLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    if (! label.isEnabled())
        return;

    std::optional<IconPathLibrary::IconId> icon;
    const auto text = label.getText();
    // The match is case-sensitive; other text leaves the icon empty.
    if (text == "Down")
        icon = IconPathLibrary::smallTriangleDownIcon;
    else if (text == "Up")
        icon = IconPathLibrary::smallTriangleUpIcon;
    else if (text == "Duck")
        icon = IconPathLibrary::duckIcon;

    g.setColour (label.findColour (juce::Label::textColourId));
    // The margin is a tenth of the height on all four sides, so a 40 by 20 label leaves 36 by 16.
    IconPathLibrary::fill (g, icon, wholeLabel (label).reduced (0.1f * (float) label.getHeight()));
}
