/*
 * Paints text buttons as icons, short texts or filled cells, working only from the state each
 * button holds at that moment. JUCE calls the background method first and the text method after it
 * on every paint. Where one icon or cell is the whole face, it is drawn in the background call and
 * the text method stays empty, so the button's text never appears over it. The rounded box looks
 * and the preset look split the work: box first, icon or text second. Nothing is kept between
 * paints, so one look can serve many buttons.
 */
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/ButtonShapes.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/lookandfeel/FaceText.h"

namespace
{
    namespace Style = ComponentStyleProperties;
    using Icons = IconPathLibrary::IconId;

    juce::Colour colourOf (const juce::Button& button, int id) { return button.findColour (id); }

    // True only in the pressed state. Hovering and a latched toggle do not count, so callers that
    // care about the toggle test it themselves.
    bool isHeld (const juce::Button& button) { return button.getState() == juce::Button::buttonDown; }

    void drawHoverFrame (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
    {
        // The one pixel line lies inside the area, so a frame over the full button bounds is not
        // clipped away.
        g.setColour (colour);
        g.drawRect (area, 1.0f);
    }

    // Clamps the size at zero and leaves the origin alone. A button 3 wide and 200 high with a
    // margin of 0.02 * h would get a width of 3 - 4 = -1, which becomes 0 here.
    juce::Rectangle<float> floored (float x, float y, float w, float h)
    {
        return { x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h) };
    }
}

//==============================================================================
std::optional<IconPathLibrary::IconId> NqCLAF_SvgButton::iconForName (const juce::String& name, bool toggled)
{
    // Names are matched exactly, case included. An unknown name gives no icon, and the empty
    // optional is handed on to the fill call as it is.
    if (name == "power") return Icons::powerIcon;
    // The only name for which the toggle changes the shape; for the others it shows in the colour
    // alone.
    if (name == "minimize") return toggled ? Icons::triangleDownIcon : Icons::triangleRightIcon;
    if (name == "menu") return Icons::menuBarsIcon;
    if (name == "<") return Icons::chevronLeftIcon;
    if (name == ">") return Icons::chevronRightIcon;
    if (name == "mod") return Icons::modNodesIcon;
    if (name == "show") return Icons::playCircleIcon;
    if (name == "sync") return Icons::metronomeIcon;
    if (name == "rev") return Icons::backArrowIcon;
    if (name == "lock") return Icons::lockIcon;
    return std::nullopt;
}

void NqCLAF_SvgButton::drawIconButton (juce::Graphics& g, juce::Button& button, bool highlighted, bool withBackground)
{
    // The fill keeps the resting colour id even on a toggled button, so the toggle shows through
    // the icon and not through the background.
    if (withBackground)
        g.fillAll (colourOf (button, juce::TextButton::buttonColourId));

    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto toggled = button.getToggleState();

    // A disabled button falls back to the off colour even while toggled.
    g.setColour (colourOf (button, toggled && button.isEnabled() ? juce::TextButton::textColourOnId
                                                                 : juce::TextButton::textColourOffId));
    // The margin is 1% of the height on all four sides, so it stays even on wide buttons: 100 by
    // 40 leaves 99.2 by 39.2, starting at 0.4.
    IconPathLibrary::fill (g, iconForName (Style::getText (button, "svgname", {}), toggled),
                           floored (0.01f * h, 0.01f * h, w - 0.02f * h, h - 0.02f * h),
                           (float) Style::getNumber (button, "scale", 1.0));

    if (highlighted)
        drawHoverFrame (g, { 0.0f, 0.0f, w, h }, juce::Colour (0xffaaaaaa));
}

void NqCLAF_SvgButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool highlighted, bool)
{
    drawIconButton (g, button, highlighted, true);
}

void NqCLAF_SvgButton::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) {}

void NqCLAF_SvgButtonNoBg::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                 bool highlighted, bool)
{
    // Same path as the filled variant, but whatever the parent painted stays visible around the
    // icon.
    drawIconButton (g, button, highlighted, false);
}

//==============================================================================
void NqCLAF_CircleArrowButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                     bool highlighted, bool)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    // A press counts as lit too, so a button that never latches still responds visibly while held.
    const bool lit = button.getToggleState() || isHeld (button);

    g.setColour (colourOf (button, lit ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
    // This look does not go through iconForName, so a name such as "power" has no effect here and
    // also gives the play circle.
    IconPathLibrary::fill (g,
                           Style::getText (button, "svgname", {}) == "cate" ? Icons::caretDownIcon
                                                                            : Icons::playCircleIcon,
                           floored (0.01f * h, 0.01f * h, w - 0.02f * h, h - 0.02f * h));

    if (highlighted)
        drawHoverFrame (g, { 0.0f, 0.0f, w, h }, juce::Colour (0xffaaaaaa));
}

void NqCLAF_CircleArrowButton::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) {}

//==============================================================================
void NqCLAF_DiceButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool highlighted, bool)
{
    if (! button.isEnabled())
        return;

    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    auto colour = colourOf (button, juce::TextButton::textColourOffId);
    // Toggle and press win over hover; the darkening is applied only to the resting colour.
    if (button.getToggleState() || button.isMouseButtonDown())
        colour = colourOf (button, juce::TextButton::textColourOnId);
    else if (highlighted)
        colour = colour.darker (0.2f);

    g.setColour (colour);
    // Takes 12% of the height off the top and the bottom and keeps the full width: at 50 high the
    // icon starts at 6 and is 38 high.
    IconPathLibrary::fill (g, Icons::diceIcon, floored (0.0f, 0.12f * h, w, h - 0.24f * h));
}

void NqCLAF_DiceButton::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) {}

//==============================================================================
void NqCLAF_ClearButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool highlighted, bool)
{
    if (! button.isEnabled())
        return;

    // The half pixel inset is shared by the icon and the hover frame, which keeps the two aligned.
    const auto area = floored (0.5f, 0.5f, (float) button.getWidth() - 1.0f, (float) button.getHeight() - 1.0f);
    // Only a press lights this icon; the toggle state is not looked at.
    g.setColour (colourOf (button, isHeld (button) ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
    IconPathLibrary::fill (g, Icons::clearIcon, area);

    if (highlighted)
        drawHoverFrame (g, area, juce::Colour (0xffd0d0d0));
}

void NqCLAF_ClearButton::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) {}

//==============================================================================
void NqCLAF_RoundedBoxButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                    bool highlighted, bool)
{
    // An empty body path ends the paint here, before any colour is set or anything is stroked.
    const auto box = ButtonShapes::bodyOf (button, (float) Style::getNumber (button, "cornerfactor", 2.0));
    if (box.isEmpty())
        return;

    const bool enabled = button.isEnabled();
    // Being lit counts only while enabled, so a disabled button that is toggled on shows the
    // resting fill.
    g.setColour (colourOf (button, enabled && ButtonShapes::isLit (button) ? juce::TextButton::buttonOnColourId
                                                                           : juce::TextButton::buttonColourId));
    g.fillPath (box);

    // The default has zero alpha, so the outline becomes visible only on buttons that set
    // "outlinecolor".
    g.setColour (Style::getColour (button, "outlinecolor", "0x00000000"));
    g.strokePath (box, juce::PathStrokeType (0.8f));

    if (enabled && highlighted)
    {
        // Stroked after the outline on the same path and slightly wider, 1.0 against 0.8, so it
        // covers the outline while hovered.
        g.setColour (colourOf (button, juce::TextButton::buttonOnColourId).brighter (0.1f));
        g.strokePath (box, juce::PathStrokeType (1.0f));
    }
}

void NqCLAF_BackButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The box has already been painted by the background call; a disabled button only loses its
    // arrow.
    if (! button.isEnabled())
        return;

    g.setColour (colourOf (button, button.getToggleState() ? juce::TextButton::textColourOnId
                                                           : juce::TextButton::textColourOffId));
    // The inset is a tenth of the width and is taken from the height as well: a 40 by 20 button
    // leaves 32 by 12 for the arrow.
    IconPathLibrary::fill (g, Icons::backArrowIcon,
                           button.getLocalBounds().toFloat().reduced (0.1f * (float) button.getWidth()),
                           (float) Style::getNumber (button, "scale", 1.0));
}

void NqCLAF_DirButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    if (! button.isEnabled())
        return;

    const auto area = ButtonShapes::insetArea (button, 0.08f);
    g.setColour (colourOf (button, ButtonShapes::isLit (button) ? juce::TextButton::textColourOnId
                                                                : juce::TextButton::textColourOffId));
    // The font height follows the inset area, not the whole button: an area 20 high with the
    // default factor gives 13.
    g.setFont (makeFaceFont ("Medium", (float) area.getHeight() * (float) Style::getNumber (button, "fontsize", 0.65)));
    // One line only; a long text is squeezed to as little as 30% of its width before it is
    // shortened.
    g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 1, 0.3f);
}

void NqCLAF_ArrowButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                                               bool highlighted, bool down)
{
    // Fills the corners outside the rounded box. It has to come before the base class call, or it
    // would paint over the box.
    g.fillAll (Style::getColour (button, "bgcolor", "0xff000000"));
    NqCLAF_RoundedBoxButton::drawButtonBackground (g, button, colour, highlighted, down);
}

void NqCLAF_ArrowButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    if (! button.isEnabled())
        return;

    g.setColour (colourOf (button, ButtonShapes::isLit (button) ? juce::TextButton::textColourOnId
                                                                : juce::TextButton::textColourOffId));
    IconPathLibrary::fill (g, button.getButtonText() == "<" ? Icons::arrowLeftIcon : Icons::arrowRightIcon,
                           ButtonShapes::insetArea (button, 0.19f).toFloat());
}

//==============================================================================
float NqCLAF_GridButton::cellInset (int height)
{
    // 9% of the height, kept between 1 and 10: 40 gives 3.6, 8 gives 0.72 and so 1, 200 gives 18
    // and so 10.
    return juce::jlimit (1.0f, 10.0f, 0.09f * (float) height);
}

void NqCLAF_GridButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool highlighted, bool)
{
    // Covers the whole button first; what the smaller cell leaves uncovered becomes the line
    // between neighbouring cells.
    g.fillAll (colourOf (button, juce::TextButton::buttonColourId));

    const auto f = cellInset (button.getHeight());
    juce::Path cell;
    // The same inset is used on all sides. A button narrower than twice the inset gets a cell of
    // zero width, not a negative one.
    cell.addRectangle (floored (f, f, (float) button.getWidth() - 2.0f * f, (float) button.getHeight() - 2.0f * f));

    const bool enabled = button.isEnabled();
    // The cell takes its fill from the text colour ids, since the button colour is already used
    // for the surround.
    g.setColour (colourOf (button, enabled && ButtonShapes::isLit (button) ? juce::TextButton::textColourOnId
                                                                           : juce::TextButton::textColourOffId));
    g.fillPath (cell);

    if (highlighted && enabled)
    {
        g.setColour (colourOf (button, juce::TextButton::buttonOnColourId).brighter (0.7f));
        g.strokePath (cell, juce::PathStrokeType (1.0f));
    }
}

void NqCLAF_GridButton::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) {}

//==============================================================================
std::optional<juce::Rectangle<float>> NqCLAF_PresetButton::iconBand (const juce::String& text, int width, int height)
{
    float factor = 0.0f;
    if (text == "<" || text == ">" || text == "Menu")
        factor = 0.25f;
    else if (text == "Undo" || text == "Redo")
        factor = 0.17f;
    else
        return std::nullopt;

    // The margin is cut to whole pixels. At 30 high, an arrow gets (int) 7.5 = 7 and a band 16
    // high, while "Undo" gets (int) 5.1 = 5 and a taller band of 20.
    const auto t = (float) (int) ((float) height * factor);
    return floored (0.0f, t, (float) width, (float) height - 2.0f * t);
}

void NqCLAF_PresetButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                bool highlighted, bool)
{
    const auto box = ButtonShapes::bodyOf (button, 8.0f);
    if (box.isEmpty())
        return;

    const bool toggled = button.getToggleState(), enabled = button.isEnabled();
    const auto on = colourOf (button, juce::TextButton::buttonOnColourId);
    const auto off = colourOf (button, juce::TextButton::buttonColourId);

    // Only a toggled button is darkened when disabled; one that is off keeps the same fill in both
    // cases.
    g.setColour (toggled ? (enabled ? on : on.darker (0.38f)) : off);
    g.fillPath (box);

    if (highlighted && enabled)
    {
        // Painted over the fill just made, so hovering needs no separate branch for the normal
        // fill above.
        g.setColour (toggled ? on.darker (0.2f) : off.darker (0.55f));
        g.fillPath (box);
        g.setColour (on);
        g.strokePath (box, juce::PathStrokeType (1.0f));
    }
}

void NqCLAF_PresetButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto w = button.getWidth(), h = button.getHeight();
    // The height of 1 is only a starting value; withPointHeight sets the real size in points, 19.5
    // for a button 30 high with the default factor.
    g.setFont (makeFaceFont ("Medium", 1.0f).withPointHeight ((float) h * (float) Style::getNumber (button, "fontsize", 0.65)));

    const bool toggled = button.getToggleState();
    auto colour = colourOf (button, isHeld (button) || toggled ? juce::TextButton::textColourOnId
                                                               : juce::TextButton::textColourOffId);
    if (! button.isEnabled())
        colour = colour.darker (0.8f);
    // Comes last on purpose of order: for a toggled button it replaces both the on colour and the
    // disabled darkening, and it applies to plain texts as well as icons.
    if (toggled)
        colour = Style::getColour (button, "svgoncolor", "0xff616263");
    g.setColour (colour);

    const auto text = button.getButtonText();
    // iconBand accepts exactly five texts, so the last branch below can only be "Menu". A text
    // added there needs its own branch here, or it would show the menu bars.
    if (const auto band = iconBand (text, w, h))
    {
        std::optional<IconPathLibrary::IconId> icon;
        if (text == "<") icon = Icons::chevronLeftIcon;
        else if (text == ">") icon = Icons::chevronRightIcon;
        else if (text == "Undo") icon = Icons::undoIcon;
        else if (text == "Redo") icon = Icons::redoIcon;
        else icon = Icons::menuBarsIcon;

        IconPathLibrary::fill (g, icon, *band);
        return;
    }

    g.drawFittedText (text, 0, 0, w, h, juce::Justification::centred, 1, 0.3f);
}
