/*
 * Paints the buttons of the filter section, buffer effects and master strip, in two passes per
 * button: a background pass for the body and hover mark, then a text pass for the caption or icon.
 * Colours come from the button's own colour ids, and adjustable sizes, colours and icon names from
 * its style properties, read again at each paint. Where a text pass draws anything, it stops early
 * on a disabled button, which leaves just the body. The filter-mode look also carries state
 * between the passes, a stroke width, so its background must be painted before its text.
 */
#include "gui/lookandfeel/NqCLAF_FilterButtons.h"
#include "gui/lookandfeel/ButtonShapes.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/lookandfeel/FaceText.h"
#include "gui/lookandfeel/IconPathLibrary.h"

namespace
{
    namespace Style = ComponentStyleProperties;
    using ButtonShapes::isLit;

    // The order is tied to the icons array: entry i names icons[i], and iconFor walks both with
    // one index. A text added, removed or moved here needs the same change in the constructor and
    // in the array size.
    const char* const modeTexts[] = { "LP", "BP", "HP", "NOTCH", "LO", "BELL", "HI" };

    // An open response curve in a 100 x 100 box, corners rounded.
    juce::Path curve (std::initializer_list<std::initializer_list<float>> lines)
    {
        // Each inner list is one open line of flat x, y pairs and becomes its own sub-path, so a
        // single icon can hold two separate branches.
        juce::Path p;
        for (const auto& line : lines)
        {
            // The first pair is read without a size check, so a line needs at least two numbers.
            // The loop's i + 1 test drops a leftover x that has no y.
            const auto* v = line.begin();
            p.startNewSubPath (v[0], v[1]);
            for (size_t i = 2; i + 1 < line.size(); i += 2)
                p.lineTo (v[i], v[i + 1]);
        }
        // Rounding happens in the 100-unit box, before any scaling, so the corners grow and shrink
        // with the icon.
        return p.createPathWithRoundedCorners (16.0f);
    }

    // Flips a curve left to right within the 100-unit box: x becomes 100 - x, so the corner at 70
    // lands at 30 and the result still spans 0 to 100.
    juce::Path mirrored (const juce::Path& p)
    {
        auto m = p;
        m.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (100.0f, 0.0f));
        return m;
    }

    juce::Colour textColour (const juce::Button& button, bool on)
    {
        return button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
    }
}

//==============================================================================
void NqCLAF_FiltTypeButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                  bool highlighted, bool)
{
    // The corner setting is read from the button at each paint, so a changed property shows at the
    // next repaint.
    const auto body = ButtonShapes::bodyOf (button, (float) Style::getNumber (button, "cornerfactor", 2.0));
    if (body.isEmpty())
        return;

    const bool enabled = button.isEnabled();
    // A disabled button takes the off colour even when it is lit.
    g.setColour (button.findColour (enabled && isLit (button) ? juce::TextButton::buttonOnColourId
                                                              : juce::TextButton::buttonColourId));
    g.fillPath (body);

    // The outline is a brighter shade of the on colour, so it still stands out on a lit button
    // that is filled with the plain on colour.
    if (enabled && highlighted)
    {
        g.setColour (button.findColour (juce::TextButton::buttonOnColourId).brighter (0.1f));
        g.strokePath (body, juce::PathStrokeType (1.0f));
    }
}

void NqCLAF_FiltTypeButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    if (! button.isEnabled())
        return;

    const auto area = ButtonShapes::insetArea (button, 0.08f);
    g.setColour (textColour (button, isLit (button)));
    // The font height follows the inset area, not the whole button: an area 20 pixels high gives
    // 13 pixels at the default 0.65.
    g.setFont (makeFaceFont ("Medium", (float) area.getHeight() * (float) Style::getNumber (button, "fontsize", 0.65)));
    // A text that is too wide stays on one line and is squeezed to as little as 30 percent of its
    // width before it is cut short.
    g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 1, 0.3f);
}

//==============================================================================
NqCLAF_FilterModeButton::NqCLAF_FilterModeButton()
{
    // y grows downwards, so a small y means a high level. This one runs level at 20 up to x = 70
    // and then falls to the bottom right corner.
    icons[0] = curve ({ { 0, 20, 70, 20, 100, 100 } });
    icons[1] = curve ({ { 0, 100, 30, 15, 70, 15, 100, 100 } });
    // Mirroring the first curve turns the falling right edge into a rising left edge. icons[0]
    // must already be filled at this point.
    icons[2] = mirrored (icons[0]);
    icons[3] = curve ({ { 0, 0, 20, 0, 40, 100, 60, 100, 80, 0, 100, 0 } });
    // Two branches, one from above and one from below, meet at (60, 50), and the second carries on
    // level to the right edge: boost and cut in one icon.
    icons[4] = curve ({ { 0, 10, 30, 10, 60, 50 }, { 0, 90, 30, 90, 60, 50, 100, 50 } });
    icons[5] = curve ({ { 0, 50, 25, 50, 40, 10, 60, 10, 75, 50 }, { 25, 50, 40, 90, 60, 90, 75, 50, 100, 50 } });
    // Built from icons[4], so it has to stay after that assignment.
    icons[6] = mirrored (icons[4]);
}

// The match is exact and case-sensitive. The pointer leads into this object's own array, so it
// must not outlive the look.
const juce::Path* NqCLAF_FilterModeButton::iconFor (const juce::String& text) const
{
    for (size_t i = 0; i < icons.size(); ++i)
        if (text == modeTexts[i])
            return &icons[i];
    return nullptr;
}

float NqCLAF_FilterModeButton::strokeWidthForHeight (int height)
{
    // Eight percent of the height less one, held between 1 and 4: a height of 26 gives 2, a height
    // of 11 gives 0.8 and is raised to 1, and a height of 61 gives 4.8 and is cut to 4.
    return juce::jlimit (1.0f, 4.0f, 0.08f * (float) (height - 1));
}

void NqCLAF_FilterModeButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                    bool highlighted, bool)
{
    g.fillAll (button.findColour (juce::TextButton::buttonColourId));
    // Set before the early return below, so the text pass never strokes with a width left over
    // from another button of a different height.
    iconStrokeWidth = strokeWidthForHeight (button.getHeight());

    const auto w = button.getWidth(), h = button.getHeight();
    // A button one pixel wide or high has no room for the body, so it keeps just the plain fill.
    if (! button.isEnabled() || w - 1 <= 0 || h - 1 <= 0)
        return;

    const juce::Rectangle<float> body (0.5f, 0.5f, (float) (w - 1), (float) (h - 1));
    const auto on = button.findColour (juce::TextButton::buttonOnColourId);
    if (button.getToggleState())
    {
        g.setColour (on);
        g.fillRect (body);
    }
    if (highlighted)
    {
        g.setColour (on);
        g.drawRect (body, 1.0f);
    }
}

void NqCLAF_FilterModeButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    if (! button.isEnabled())
        return;

    const auto* icon = iconFor (button.getButtonText());
    if (icon == nullptr)
        return;

    // Hover brightens the icon of an off button; an on button keeps its on colour unchanged.
    auto colour = textColour (button, button.getToggleState());
    if (! button.getToggleState() && button.isMouseOver())
        colour = colour.brighter (0.7f);

    // The stored icon is shared by all paints, so the fitting is done on a copy.
    auto path = *icon;
    path.applyTransform (IconPathLibrary::fitTransform (path, ButtonShapes::insetArea (button, 0.2f).toFloat()));
    g.setColour (colour);
    // Stroking comes after the fit, so the line width is in pixels of the button and is not scaled
    // along with the icon.
    g.strokePath (path, juce::PathStrokeType (iconStrokeWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

//==============================================================================
void NqCLAF_FiltRouteButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                   bool highlighted, bool)
{
    // Clamped at zero so that a button smaller than its two one-pixel margins gives an empty body
    // instead of a negative size.
    const auto wb = (float) juce::jmax (0, button.getWidth() - 2), hb = (float) juce::jmax (0, button.getHeight() - 2);
    const juce::Rectangle<float> body (1.0f, 1.0f, wb, hb);

    g.setColour (button.findColour (juce::TextButton::buttonColourId));
    g.fillRoundedRectangle (body, 2.0f);
    g.setColour (juce::Colour (0xff080808));
    g.drawRoundedRectangle (body, 2.0f, 0.5f);

    // A disabled button shows the empty panel, without either diagram.
    if (! button.isEnabled())
        return;

    if (highlighted)
    {
        g.setColour (juce::Colour (0xffb0b0b0));
        g.drawRoundedRectangle ({ 2.0f, 2.0f, juce::jmax (0.0f, wb - 2.0f), juce::jmax (0.0f, hb - 2.0f) }, 2.0f, 1.0f);
    }

    const bool parallel = button.getToggleState();
    const auto labelColour = Style::getColour (button, "bgcolor", "ff000000");
    const juce::Colour brightLine (0xffd0d0d0), darkLine (0xff606060);

    // Both margins are taken from the height, so they don't widen on a long button. With hb = 40
    // the inner area is 32 high, and t is about 15.
    const auto inner = body.reduced (0.05f * hb, 0.1f * hb);
    const auto t = 0.47f * inner.getHeight();

    // Draws one filter block. An unlit block keeps its hue but is darkened, while its label colour
    // stays the same in both states.
    const auto box = [&] (juce::Rectangle<float> area, juce::Colour colour, bool lit, const char* text) {
        g.setColour (lit ? colour : colour.darker (1.5f));
        g.fillRect (area);
        drawFaceText (g, text, "SemiBold", area, 0.9f, labelColour, juce::Justification::centred);
    };

    // Serial: the two filters in a row on one line.
    const auto row = inner.withHeight (t).reduced (0.1f * inner.getWidth(), 0.26f * t);
    // The parallel diagram below reuses this left edge and width, so both forms line up at the
    // sides.
    const auto rX = row.getX(), rW = row.getWidth();
    g.setColour (parallel ? darkLine : brightLine);
    // Drawn before the blocks, which then cover it, so the line shows just at the ends and in the
    // gap between them.
    g.drawLine (rX, row.getCentreY(), rX + rW, row.getCentreY());
    // Two blocks of 0.33 and a gap of 0.15 take 0.81 of the width, and half the rest goes in
    // front. With rW = 100, F1 spans 9.5 to 42.5 and F2 57.5 to 90.5.
    const auto first = rX + (rW - 0.66f * rW - 0.15f * rW) / 2.0f;
    box ({ first, row.getY(), 0.33f * rW, row.getHeight() }, filter1Colour, ! parallel, "F1");
    box ({ first + 0.33f * rW + 0.15f * rW, row.getY(), 0.33f * rW, row.getHeight() }, filter2Colour, ! parallel, "F2");

    // Parallel: the two filters stacked between a split and a join.
    const auto band = inner.withTrimmedTop (inner.getHeight() - t).reduced (0.0f, 0.1f * t);
    const auto pY = band.getY(), pH = band.getHeight();
    // The split and join uprights stand at 15 and 85 percent of the width, and the blocks reach
    // from 30 to 70 percent, so the short stubs bridge the space between.
    const auto mL = rX + 0.15f * rW, mR = rX + 0.85f * rW;
    const auto midL = rX + 0.3f * rW, midR = rX + 0.7f * rW;
    const auto yU = pY + 0.25f * pH, yM = pY + 0.5f * pH, yL = pY + 0.75f * pH;
    g.setColour (parallel ? brightLine : darkLine);
    g.drawLine (mL, yU, mL, yL);
    g.drawLine (mR, yU, mR, yL);
    g.drawLine (rX, yM, mL, yM);
    g.drawLine (mR, yM, rX + rW, yM);
    g.drawLine (mL, yU, midL, yU);
    g.drawLine (mL, yL, midL, yL);
    g.drawLine (midR, yU, mR, yU);
    g.drawLine (midR, yL, mR, yL);
    // The width of 0.4 rW ends exactly at midR, where the right-hand stubs begin. Two heights of
    // 0.45 leave a tenth of the band free between the blocks.
    box ({ midL, pY, 0.4f * rW, 0.45f * pH }, filter1Colour, parallel, "F1");
    box ({ midL, pY + 0.55f * pH, 0.4f * rW, 0.45f * pH }, filter2Colour, parallel, "F2");
}

//==============================================================================
NqCLAF_RotDirButton::NqCLAF_RotDirButton() : rotateIcon (IconPathLibrary::load (IconPathLibrary::rotateIcon)) {}

void NqCLAF_RotDirButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                bool highlighted, bool down)
{
    const auto body = ButtonShapes::bodyOf (button, 3.0f);
    if (body.isEmpty())
        return;

    const auto on = button.findColour (juce::TextButton::buttonOnColourId);
    // Disabled means a faint outline at about 30 percent opacity (0x4c of 255) and no fill,
    // whatever the toggle state.
    if (! button.isEnabled())
    {
        g.setColour (on.withAlpha ((juce::uint8) 0x4c));
        g.strokePath (body, juce::PathStrokeType (1.0f));
        return;
    }

    // Holding the mouse down fills the body at once, before the toggle state has changed.
    if (button.getToggleState() || down)
    {
        g.setColour (on);
        g.fillPath (body);
    }
    else
    {
        g.setColour (button.findColour (juce::TextButton::buttonColourId));
        g.strokePath (body, juce::PathStrokeType (1.0f));
    }

    if (highlighted)
    {
        // The hover outline is the body shrunk about its own centre, so it lies inside the edge:
        // on a body 100 wide it sits 3.5 in from each side.
        auto inner = body;
        const auto centre = body.getBounds().getCentre();
        inner.applyTransform (juce::AffineTransform::scale (0.93f, 0.93f, centre.x, centre.y));
        g.setColour (on.brighter (0.1f));
        g.strokePath (inner, juce::PathStrokeType (1.5f));
    }
}

void NqCLAF_RotDirButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    if (! button.isEnabled())
        return;

    const auto text = button.getButtonText();
    if (text != "1" && text != "2")
        return;

    const bool lit = isLit (button);
    auto colour = textColour (button, lit);
    if (! lit && button.isMouseOver())
        colour = colour.brighter (0.3f);

    auto icon = rotateIcon;
    // Mirroring about x = 0 moves the arrow to the other side of the axis. The fit below is
    // computed from the mirrored path and brings it back into the button, so the flip must come
    // first.
    if (text == "1")
        icon.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f));

    icon.applyTransform (IconPathLibrary::fitTransform (icon, ButtonShapes::insetArea (button, 0.1f).toFloat()));
    g.setColour (colour);
    g.fillPath (icon);
}

//==============================================================================
void NqCLAF_PauseButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool highlighted, bool)
{
    // The background is the same for on and off; the toggle state shows in the icon's colour
    // alone.
    g.fillAll (button.findColour (juce::TextButton::buttonColourId));

    if (highlighted && button.isEnabled())
    {
        g.setColour (juce::Colour (0xff808080));
        g.drawRect (juce::Rectangle<float> (0.5f, 0.5f, (float) juce::jmax (0, button.getWidth() - 1),
                                            (float) juce::jmax (0, button.getHeight() - 1)),
                    1.0f);
    }
}

void NqCLAF_PauseButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    if (! button.isEnabled())
        return;

    const auto name = Style::getText (button, "svgname", "pause");
    // Stays empty when the name matches none of the four, and is handed to the fill in that form.
    std::optional<IconPathLibrary::IconId> icon;
    if (name == "pause")
        icon = IconPathLibrary::pauseCircleIcon;
    else if (name == "reverse")
        icon = IconPathLibrary::rewindCircleIcon;
    else if (name == "repeat")
        icon = IconPathLibrary::loopArrowsIcon;
    else if (name == "trig")
        icon = IconPathLibrary::decayCurveIcon;

    g.setColour (textColour (button, button.getToggleState()));
    IconPathLibrary::fill (g, icon, ButtonShapes::insetArea (button, 0.1f).toFloat());
}

//==============================================================================
void NqCLAF_LockButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool highlighted, bool)
{
    const auto w = (float) juce::jmax (0, button.getWidth() - 1), h = (float) juce::jmax (0, button.getHeight() - 1);
    const juce::Rectangle<float> outer (0.5f, 0.5f, w, h);
    // Half a pixel inside the outer shape on each side, so the dark fill painted first remains
    // visible as a thin rim.
    const juce::Rectangle<float> inner (1.0f, 1.0f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f));

    // Fills the whole button first, because the rounded body leaves the corners uncovered.
    g.fillAll (Style::getColour (button, "bgcolor", "0xff202020"));

    g.setColour (juce::Colour (0xff101010));
    g.fillRoundedRectangle (outer, 4.0f);
    g.setColour (button.findColour (juce::TextButton::buttonColourId));
    g.fillRoundedRectangle (inner, 4.0f);

    const bool on = button.getToggleState();
    if (on)
    {
        g.setColour (button.findColour (juce::TextButton::buttonOnColourId));
        g.fillRoundedRectangle (inner, 4.0f);
    }

    if (highlighted)
    {
        g.setColour (juce::Colours::white);
        g.drawRect (outer, 1.0f);
    }

    // A disabled lock that is on keeps its lit body but takes the off colour for the padlock.
    g.setColour (textColour (button, on && button.isEnabled()));
    // The inset is taken from the height on all four sides: 7 pixels when h is 50.
    IconPathLibrary::fill (g, IconPathLibrary::lockIcon, outer.reduced (0.14f * h));
}
