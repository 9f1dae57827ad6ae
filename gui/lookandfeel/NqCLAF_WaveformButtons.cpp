/*
 * Draws buttons whose face is a small curve picked by the button's text, which serves as a key and
 * is not itself shown. JUCE paints a text button by calling drawButtonBackground and then
 * drawButtonText; the waveform looks rely on that order, since the first call stores the icon
 * stroke width that the second one uses. They take their icons from a shared shape library, while
 * the shape button builds its own set once and works out its stroke width as it draws. Stored
 * icons are copied before they are fitted to a button, so one look can serve buttons of different
 * sizes.
 */
#include "gui/lookandfeel/NqCLAF_WaveformButtons.h"
#include "gui/lookandfeel/ButtonShapes.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/lookandfeel/IconPathLibrary.h"

namespace
{
    namespace Style = ComponentStyleProperties;

    const juce::PathStrokeType thinStroke (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    // The outlined body shared by the family: filled while on, outlined
    // faintly always and fully while hovered.
    void drawBody (juce::Graphics& g, const juce::Button& button, bool highlighted, juce::Colour outline)
    {
        const auto body = ButtonShapes::bodyOf (button, 1.5f);
        if (body.isEmpty())
            return;

        const auto on = button.findColour (juce::TextButton::buttonOnColourId);
        const bool enabled = button.isEnabled();
        if (enabled && button.getToggleState())
        {
            g.setColour (on);
            g.fillPath (body);
        }

        g.setColour (outline);
        g.strokePath (body, thinStroke);

        // The hover line follows the same path as the faint one, so it has to come second to show
        // at full strength.
        if (enabled && highlighted)
        {
            g.setColour (on);
            g.strokePath (body, thinStroke);
        }
    }

    juce::Colour faintOnColour (const juce::Button& button)
    {
        // withAlpha replaces the colour's own alpha: 0x61 is 97 of 255, about 38 % opaque.
        return button.findColour (juce::TextButton::buttonOnColourId).withAlpha ((juce::uint8) 0x61);
    }

    juce::Path mirroredLeftToRight (juce::Path p)
    {
        // Scaling by -1 about x = 0 moves the icon to negative x, so the result is usable only
        // after a later fit into the button, as strokeWaveform does.
        p.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f));
        return p;
    }

    // A waveform icon fitted into the area inset by a fifth of the height and
    // stroked in the text colour; disabled buttons show none.
    void strokeWaveform (juce::Graphics& g, const juce::TextButton& button, juce::Path icon, float strokeWidth)
    {
        if (! button.isEnabled())
            return;

        auto colour = button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                                 : juce::TextButton::textColourOffId);
        // Hover brightens the icon only while the button is off; an on button keeps its on colour.
        if (! button.getToggleState() && button.isMouseOver (false))
            colour = colour.brighter (0.7f);

        // The path is fitted first and stroked afterwards, so strokeWidth is in the button's
        // pixels and isn't scaled with the icon.
        icon.applyTransform (IconPathLibrary::fitTransform (icon, ButtonShapes::insetArea (button, 0.2f).toFloat()));
        g.setColour (colour);
        g.strokePath (icon, juce::PathStrokeType (strokeWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    const juce::Path& iconByName (const ShapeIconLibrary& shapes, const juce::StringArray& names, const juce::String& text)
    {
        // A name's position in the list is its icon's index in the library, so the lists must keep
        // the library's order. Text that isn't listed gives -1, which is raised to 0 and draws the
        // first icon.
        return shapes.waveformIcons[(size_t) juce::jmax (0, names.indexOf (text))];
    }
}

//==============================================================================
NqCLAF_WaveformButton::NqCLAF_WaveformButton()
    : waveformNames ({ "Sin", "Tri", "ExpLog", "Up", "UpC1", "UpDown", "RectUp", "Rnd" })
{
}

float NqCLAF_WaveformButton::strokeWidthForHeight (int height)
{
    // Height 26 gives 0.06 * 25 = 1.5 px; from height 17 down the 1 px minimum applies.
    return juce::jmax (1.0f, 0.06f * (float) (height - 1));
}

void NqCLAF_WaveformButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                  bool highlighted, bool)
{
    iconStrokeWidth = strokeWidthForHeight (button.getHeight());
    drawBody (g, button, highlighted, faintOnColour (button));
}

void NqCLAF_WaveformButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    strokeWaveform (g, button, iconByName (*shapes, waveformNames, button.getButtonText()), iconStrokeWidth);
}

//==============================================================================
NqCLAF_WaveformButton2::NqCLAF_WaveformButton2()
    : waveformNames ({ "Sin", "Tri", "ExpLog", "Down", "UpC1", "UpDown", "RectUp", "Rnd" })
{
}

void NqCLAF_WaveformButton2::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                   bool highlighted, bool)
{
    // This fills the whole component, corners outside the body included; drawBody then fills the
    // body only while the button is on.
    g.fillAll (button.findColour (juce::TextButton::buttonColourId));
    iconStrokeWidth = NqCLAF_WaveformButton::strokeWidthForHeight (button.getHeight());
    drawBody (g, button, highlighted, Style::getColour (button, "outlinecolor", "ff000000"));
}

void NqCLAF_WaveformButton2::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // Both directions of the ramp: "ExpLog" rises, "Down" falls.
    const auto index = waveformNames.indexOf (button.getButtonText());
    // 2 and 3 are the positions of "ExpLog" and "Down" in this class's name list, so reordering
    // that list breaks these tests. Both draw library icon 2, once mirrored and once as stored;
    // icon 3 isn't used here.
    if (index == 2)
        strokeWaveform (g, button, mirroredLeftToRight (shapes->waveformIcons[2]), iconStrokeWidth);
    else if (index == 3)
        strokeWaveform (g, button, shapes->waveformIcons[2], iconStrokeWidth);
    else
        strokeWaveform (g, button, iconByName (*shapes, waveformNames, button.getButtonText()), iconStrokeWidth);
}

//==============================================================================
void NqCLAF_BbpWaveformButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                     bool highlighted, bool)
{
    g.fillAll (button.findColour (juce::TextButton::buttonColourId));
    iconStrokeWidth = NqCLAF_WaveformButton::strokeWidthForHeight (button.getHeight());
    drawBody (g, button, highlighted, faintOnColour (button));
}

void NqCLAF_BbpWaveformButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto& ramp = shapes->waveformIcons[2];
    // Only the exact text "Down" mirrors the ramp; any other text, even an empty one, draws it as
    // stored.
    strokeWaveform (g, button, button.getButtonText() == "Down" ? mirroredLeftToRight (ramp) : ramp, iconStrokeWidth);
}

//==============================================================================
namespace
{
    juce::Path strokedLine (const juce::Path& line)
    {
        juce::Path outline;
        // Turns the line into a closed outline 3 units wide in the 100 x 100 design box, matching
        // the 3-unit bar of the flat icon.
        juce::PathStrokeType (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt).createStrokedPath (outline, line);
        return outline;
    }

    juce::Path straight (float x0, float y0, float x1, float y1)
    {
        juce::Path p;
        p.startNewSubPath (x0, y0);
        p.lineTo (x1, y1);
        return strokedLine (p);
    }

    juce::Path curved (float x0, float y0, float cx, float cy, float x1, float y1)
    {
        juce::Path p;
        p.startNewSubPath (x0, y0);
        p.quadraticTo (cx, cy, x1, y1);
        return strokedLine (p);
    }

    std::array<juce::Path, NqCLAF_ShapeButton::numShapes> buildShapeIcons()
    {
        juce::Path flat;
        flat.addRectangle (0.0f, 48.5f, 100.0f, 3.0f);
        // The order is the shape number that the button's text carries. As y grows downwards, 1 to
        // 3 fall from left to right and 4 to 6 rise. The control point sets the bend: shape 2
        // drops early and shape 3 late, shape 5 climbs late and shape 6 early. Too few entries
        // would still compile and leave empty icons at the end.
        return { flat,
                 straight (0, 0, 100, 100),
                 curved (0, 0, 0, 80, 100, 100),
                 curved (0, 0, 100, 20, 100, 100),
                 straight (0, 100, 100, 0),
                 curved (0, 100, 100, 80, 100, 0),
                 curved (0, 100, 0, 20, 100, 0) };
    }
}

NqCLAF_ShapeButton::NqCLAF_ShapeButton() : shapeIcons (buildShapeIcons()) {}

int NqCLAF_ShapeButton::shapeIndexFor (const juce::String& text)
{
    // getIntValue gives 0 for text without a leading number, so such text draws the flat shape;
    // "-3" also ends at 0, and a number that is too large gets the last shape.
    return juce::jlimit (0, numShapes - 1, text.getIntValue());
}

void NqCLAF_ShapeButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool highlighted, bool)
{
    drawBody (g, button, highlighted, Style::getColour (button, "outlinecolor", "ff000000"));
}

void NqCLAF_ShapeButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto index = shapeIndexFor (button.getButtonText());
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    // The flat line gets wider side margins than the others: in a 60 x 40 button it has 14 px each
    // side and an area 32 wide, against 6 px and 48.
    const auto side = (index == 0 ? 0.35f : 0.15f) * h;
    const juce::Rectangle<float> area (side, 0.15f * h, juce::jmax (0.0f, w - 2.0f * side), juce::jmax (0.0f, 0.7f * h));

    auto icon = shapeIcons[(size_t) index];
    icon.applyTransform (IconPathLibrary::fitTransform (icon, area));
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId));
    // Stroking the closed outline thickens the line on both sides. Height 40 gives 0.07 * 28 =
    // 1.96 px, and the limits keep tiny buttons at 1 px and huge ones at 10.
    g.strokePath (icon, juce::PathStrokeType (juce::jlimit (1.0f, 10.0f, 0.07f * 0.7f * h), juce::PathStrokeType::mitered,
                                              juce::PathStrokeType::butt));
}
