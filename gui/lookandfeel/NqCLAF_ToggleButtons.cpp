#include "gui/lookandfeel/NqCLAF_ToggleButtons.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/lookandfeel/FaceText.h"

namespace
{
    namespace Style = ComponentStyleProperties;
    using Icons = IconPathLibrary::IconId;

    juce::Colour colourOf (const juce::Button& button, int id) { return button.findColour (id); }

    bool isHeld (const juce::Button& button) { return button.getState() == juce::Button::buttonDown; }

    juce::Rectangle<float> floored (float x, float y, float w, float h)
    {
        return { x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h) };
    }

    juce::Path roundedBox (juce::Rectangle<float> area, float corner)
    {
        juce::Path path;
        path.addRoundedRectangle (area, corner);
        return path;
    }

    void strokeIn (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float thickness)
    {
        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (thickness));
    }

    void faceText (juce::Graphics& g, const juce::String& text, const char* face, juce::Rectangle<float> area,
                   float heightFraction, juce::Colour colour, juce::Justification justification = juce::Justification::centred)
    {
        drawFaceText (g, text, face, area, heightFraction, colour, justification);
    }

    // What both split switches share: the fill, the middle line and the
    // frame, drawn whatever their state.
    struct SplitFrame
    {
        float wd, hd; // the frame's size
        bool on;      // the second-named half is selected
        juce::Colour textOff, textOn;
    };

    // Draws the shared parts; nothing more is drawn on a disabled switch.
    std::optional<SplitFrame> drawSplitFrame (juce::Graphics& g, juce::Button& button)
    {
        const auto wd = juce::jmax (0.0f, (float) button.getWidth() - 1.0f);
        const auto hd = juce::jmax (0.0f, (float) button.getHeight() - 1.0f);

        g.fillAll (colourOf (button, juce::TextButton::buttonColourId));
        g.setColour (colourOf (button, juce::TextButton::buttonOnColourId).withAlpha (0.7f));
        g.drawLine (wd / 2.0f + 0.5f, 0.5f, wd / 2.0f + 0.5f, hd + 0.5f);
        g.drawRect (juce::Rectangle<float> (0.5f, 0.5f, wd, hd), 1.0f);

        if (! button.isEnabled())
            return std::nullopt;

        return SplitFrame { wd, hd, button.getToggleState() || isHeld (button),
                            colourOf (button, juce::TextButton::textColourOffId),
                            colourOf (button, juce::TextButton::textColourOnId) };
    }
}

//==============================================================================
void NqCLAF_SyncButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool highlighted, bool)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto enabled = button.isEnabled();
    const auto area = juce::Rectangle<float> (0.5f, 0.5f, w - 1.0f, h - 1.0f);
    const auto corner = (float) Style::getNumber (button, "corner", 0.0);

    g.setColour (colourOf (button, button.getToggleState() && enabled ? juce::TextButton::buttonOnColourId
                                                                      : juce::TextButton::buttonColourId));
    g.fillRoundedRectangle (area, corner);

    const auto outline = Style::getColour (button, "outlinecolor", "0xff101010");
    g.setColour (outline.withAlpha (highlighted && enabled ? 1.0f : 0.6f));
    g.drawRoundedRectangle (area, corner, 1.0f);
}

void NqCLAF_SyncButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    if (! button.isEnabled())
        return;

    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto d = (float) (int) (h * 0.1f);
    g.setColour (colourOf (button, button.getToggleState() ? juce::TextButton::textColourOnId
                                                           : juce::TextButton::textColourOffId));
    IconPathLibrary::fill (g, Icons::metronomeIcon, floored (d, d, w - 2.0f * d, h - 2.0f * d));
}

//==============================================================================
NqCLAF_LfoButton::IconChoice NqCLAF_LfoButton::iconFor (const juce::String& text, bool toggled,
                                                        juce::Rectangle<float> area)
{
    if (text == "Sync") return { Icons::metronomeIcon, area };
    if (text == "Phi") return { Icons::cycleArrowsIcon, area };
    if (text == "Exp") return { Icons::squaredIcon, area };
    if (text == "Sat") return { Icons::fuelPumpIcon, area };
    if (text == "SC")
        return { toggled ? Icons::plugConnectedIcon : Icons::plugDisconnectedIcon,
                 area.reduced (0.06f * area.getWidth()) };
    if (text == "Lin") return { Icons::lineChartIcon, area.reduced (0.1f * area.getHeight()) };
    if (text == "Ext") return { Icons::powerPlugIcon, area };
    if (text == "Open") return { Icons::openExternalIcon, area };
    if (text == "Close") return { Icons::closeIcon, area };
    if (text == "Connect") return { Icons::enterIcon, area };
    if (text == "Trash") return { Icons::trashIcon, area };
    if (text == "Dice") return { Icons::diceIcon, area };
    if (text == "Add") return { Icons::plusIcon, area };
    if (text == "xfb") return { Icons::shuffleIcon, area };
    if (text == "inv") return { Icons::halfDropIcon, area };
    if (text == "pingpong") return { Icons::pingPongIcon, area };
    if (text == "duck") return { Icons::duckIcon, area };
    return { std::nullopt, area };
}

void NqCLAF_LfoButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool highlighted, bool)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    outer = { 0.0f, 0.0f, w, h };
    inner = { 0.5f, 0.5f, w - 1.0f, h - 1.0f };

    const auto text = button.getButtonText();
    const auto enabled = button.isEnabled();
    auto path = roundedBox (inner, 1.8f);

    if (text == "Bi")
    {
        const auto k = 0.1f * inner.getHeight();
        path.startNewSubPath (inner.getX() + k, inner.getY() + inner.getHeight() - k);
        path.lineTo (inner.getX() + k + juce::jmax (0.0f, inner.getWidth() - 2.0f * k), inner.getY() + k);
    }

    const auto onColour = colourOf (button, juce::TextButton::buttonOnColourId);
    if (button.getToggleState() && enabled)
    {
        g.setColour (onColour);
        g.fillPath (path);
    }

    strokeIn (g, path, Style::getColour (button, "outlinecolor", "0xff808080"), 1.0f);

    if (highlighted && enabled && text != "----")
        strokeIn (g, path, onColour, 2.0f);
}

void NqCLAF_LfoButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    if (! button.isEnabled())
        return;

    const auto text = button.getButtonText();
    const auto lit = (button.getToggleState() || isHeld (button)) && text != "----";
    auto colour = colourOf (button, lit ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
    if (button.isMouseOver())
        colour = colour.darker (0.2f);

    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto t = (float) (int) (h * 0.12f);
    const auto area = floored (0.0f, t, w, h - 2.0f * t);

    if (text == "Bi")
    {
        const auto r = area.reduced (0.1f * area.getHeight());
        faceText (g, "+", "Bold", { r.getX(), r.getY(), r.getWidth() / 2.0f, 0.6f * r.getHeight() }, 1.9f, colour);
        faceText (g, "-", "Bold",
                  { r.getX() + r.getWidth() / 2.0f, r.getY() + 0.4f * r.getHeight(), r.getWidth() / 2.0f,
                    0.6f * r.getHeight() },
                  2.5f, colour);
        return;
    }

    const auto choice = iconFor (text, button.getToggleState(), area);
    g.setColour (colour);
    IconPathLibrary::fill (g, choice.icon, choice.area);
}

//==============================================================================
void NqCLAF_CtrlPanelButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                   bool highlighted, bool)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto text = button.getButtonText();
    const auto enabled = button.isEnabled();
    const auto active = enabled && text != "----";
    const auto on = (button.getToggleState() || button.isMouseButtonDown()) && enabled;
    const auto iconMode = Style::getInt (button, "svg", 0) == 1;
    const auto area = floored (0.0f, 0.12f * h, w, h - 0.24f * h);

    g.fillAll (colourOf (button, juce::TextButton::buttonColourId));

    const auto path = roundedBox (floored (0.5f, 0.5f, w - 1.0f, h - 1.0f), 1.8f);
    const auto onColour = colourOf (button, juce::TextButton::buttonOnColourId);
    if (on)
    {
        g.setColour (onColour);
        g.fillPath (path);
    }

    strokeIn (g, path, Style::getColour (button, "outlinecolor", "0xff808080"), 1.0f);

    if (active && iconMode)
    {
        g.setColour (colourOf (button, on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
        if (text == "Menu")
            IconPathLibrary::fill (g, Icons::menuLinesIcon, area.reduced (0.1f * area.getHeight()));
        else if (text == "Trash")
            IconPathLibrary::fill (g, Icons::trashIcon, area);
        else if (text == "Dice")
            IconPathLibrary::fill (g, Icons::diceIcon, area);
    }
    else if (active)
    {
        drawFaceText (g, text, Style::getText (button, "fontface", "Medium"), area,
                      (float) Style::getNumber (button, "fontsize", 0.65), colourOf (button, juce::Label::textColourId),
                      juce::Justification::centred);
    }

    if (highlighted && active)
        strokeIn (g, path, onColour, 2.0f);
}

//==============================================================================
void NqCLAF_AbButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool highlighted, bool)
{
    const auto frame = drawSplitFrame (g, button);
    if (! frame)
        return;

    const auto wd = frame->wd, hd = frame->hd;
    const auto on = frame->on;
    const auto textOff = frame->textOff, textOn = frame->textOn;
    const juce::Colour light (0xffd0d0d0), edge (0xff808080);
    const juce::Rectangle<float> top (0.5f, 0.5f, wd, hd / 2.0f), bottom (0.5f, hd / 2.0f + 0.5f, wd, hd / 2.0f);

    // The selected half is filled light, the other outlined.
    auto half = [&] (juce::Rectangle<float> r, bool selected, const char* letter)
    {
        g.setColour (selected ? light : edge);
        if (selected)
            g.fillRect (r);
        else
            g.drawRect (r, 1.0f);
        faceText (g, letter, "SemiBold", r, 1.0f, selected ? textOn : textOff);
    };
    half (top, ! on, "A");
    half (bottom, on, "B");

    if (highlighted)
    {
        g.setColour (juce::Colour (0xffa0a0a0));
        g.drawRect (juce::Rectangle<float> (0.5f, 0.5f, wd, hd), 1.0f);
    }
}

//==============================================================================
void NqCLAF_PosOrNegButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                  bool highlighted, bool)
{
    const auto frame = drawSplitFrame (g, button);
    if (! frame)
        return;

    const auto wd = frame->wd, hd = frame->hd;
    const auto on = frame->on;
    const auto textOff = frame->textOff, textOn = frame->textOn;
    const juce::Rectangle<float> left (0.5f, 0.5f, wd / 2.0f, hd), right (wd / 2.0f + 0.5f, 0.5f, wd / 2.0f, hd);

    g.setColour (on ? textOn : textOff);
    g.fillRect (left);
    faceText (g, "+", "SemiBold", left, 1.2f, on ? textOff : textOn);

    g.setColour (on ? textOff : textOn);
    g.fillRect (right);
    faceText (g, "-", "SemiBold", right, 1.5f, on ? textOn : textOff);

    if (highlighted)
    {
        g.setColour (colourOf (button, juce::TextButton::buttonOnColourId));
        g.drawRect (juce::Rectangle<float> (0.5f, 0.5f, wd, hd), 1.0f);
    }
}

//==============================================================================
juce::Rectangle<float> NqCLAF_PrePostButton::thumbBounds (int width, int height, bool on)
{
    const auto iw = juce::jmax (0.0f, (float) width - 2.0f), ih = juce::jmax (0.0f, (float) height - 2.0f);
    const auto m = juce::jlimit (1.0f, 8.0f, 0.15f * ih);
    const auto th = juce::jmax (0.0f, ih - 2.0f * m);
    const auto travel = juce::jmax (0.0f, iw / 2.0f - 2.0f * m);
    const auto tw = juce::jmin (travel, 1.1f * th);
    const auto x = on ? (iw / 2.0f + 1.0f + m) + travel - tw : 1.0f + m;
    return { x, 1.0f + m, tw, th };
}

void NqCLAF_PrePostButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                 bool highlighted, bool)
{
    const auto iw = juce::jmax (0.0f, (float) button.getWidth() - 2.0f);
    const auto ih = juce::jmax (0.0f, (float) button.getHeight() - 2.0f);
    const auto body = roundedBox ({ 1.0f, 1.0f, iw, ih }, 6.0f);

    g.setColour (colourOf (button, juce::TextButton::buttonColourId));
    g.fillPath (body);

    if (! button.isEnabled())
        return;

    const auto on = button.getToggleState();
    drawFaceText (g, on ? "Post" : "Pre", "Medium", { 1.0f + 0.1f * iw, 1.0f, 0.8f * iw, ih },
                  (float) Style::getNumber (button, "fontsize", 0.6), colourOf (button, juce::TextButton::textColourOffId),
                  on ? juce::Justification::centredLeft : juce::Justification::centredRight);

    auto outline = Style::getColour (button, "outlinecolor", "0xff000000");
    if (highlighted)
        outline = outline.brighter (1.5f);
    strokeIn (g, body, outline, highlighted ? 1.2f : 1.0f);

    g.setColour (colourOf (button, juce::TextButton::buttonOnColourId));
    g.fillRoundedRectangle (thumbBounds (button.getWidth(), button.getHeight(), on), 4.0f);
}
