#pragma once

#include "gui/lookandfeel/IconPathLibrary.h"
#include "gui/lookandfeel/NqCLAF_Base.h"

// Text buttons that show an icon, a short text or a plain cell. The looks
// hold nothing: every paint follows from the button's size, toggle, enabled
// and mouse state, its colour ids and a few style properties ("svgname",
// "scale", "cornerfactor", "outlinecolor", "bgcolor", "fontsize",
// "svgoncolor").

#define NQ_BUTTON_LOOK_METHODS                                                                                      \
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool) override; \
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool) override;

// Header and side-panel icon buttons: the "buttonColourId" fill, the icon
// named by "svgname" scaled by "scale", a grey frame while hovered.
class NqCLAF_SvgButton : public NqCLAF_Base
{
public:
    NqCLAF_SvgButton() = default;
    NQ_BUTTON_LOOK_METHODS

    // The icon an "svgname" stands for on a button in a toggle state.
    static std::optional<IconPathLibrary::IconId> iconForName (const juce::String& name, bool toggled);

protected:
    void drawIconButton (juce::Graphics&, juce::Button&, bool highlighted, bool withBackground);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_SvgButton)
};

// As the icon button, without the background fill.
class NqCLAF_SvgButtonNoBg : public NqCLAF_SvgButton
{
public:
    NqCLAF_SvgButtonNoBg() = default;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_SvgButtonNoBg)
};

// A play circle, or a caret when "svgname" is "cate".
class NqCLAF_CircleArrowButton : public NqCLAF_Base
{
public:
    NqCLAF_CircleArrowButton() = default;
    NQ_BUTTON_LOOK_METHODS

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_CircleArrowButton)
};

// A die; a disabled dice button paints nothing.
class NqCLAF_DiceButton : public NqCLAF_Base
{
public:
    NqCLAF_DiceButton() = default;
    NQ_BUTTON_LOOK_METHODS

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_DiceButton)
};

// A backspace key.
class NqCLAF_ClearButton : public NqCLAF_Base
{
public:
    NqCLAF_ClearButton() = default;
    NQ_BUTTON_LOOK_METHODS

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_ClearButton)
};

// The rounded box shared by the back, direction and arrow buttons.
class NqCLAF_RoundedBoxButton : public NqCLAF_Base
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool) override;

protected:
    NqCLAF_RoundedBoxButton() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_RoundedBoxButton)
};

// A back arrow in a rounded box.
class NqCLAF_BackButton : public NqCLAF_RoundedBoxButton
{
public:
    NqCLAF_BackButton() = default;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_BackButton)
};

// Text in a rounded box: segment rows, dialog buttons.
class NqCLAF_DirButton : public NqCLAF_RoundedBoxButton
{
public:
    NqCLAF_DirButton() = default;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_DirButton)
};

// Draws exactly as the direction button.
class NqCLAF_DirButtonNoBg : public NqCLAF_DirButton
{
public:
    NqCLAF_DirButtonNoBg() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_DirButtonNoBg)
};

// A left arrow for the text "<", a right arrow for any other, on "bgcolor".
class NqCLAF_ArrowButton : public NqCLAF_RoundedBoxButton
{
public:
    NqCLAF_ArrowButton() = default;
    NQ_BUTTON_LOOK_METHODS

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_ArrowButton)
};

// One cell of a step grid.
class NqCLAF_GridButton : public NqCLAF_Base
{
public:
    NqCLAF_GridButton() = default;
    NQ_BUTTON_LOOK_METHODS

    static float cellInset (int height);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_GridButton)
};

// The preset bar's buttons: a box with corner 8; "<", ">", "Undo", "Redo"
// and "Menu" as icons, other texts as text.
class NqCLAF_PresetButton : public NqCLAF_Base
{
public:
    NqCLAF_PresetButton() = default;
    NQ_BUTTON_LOOK_METHODS

    // The band an icon text is drawn in, or nothing for a plain text.
    static std::optional<juce::Rectangle<float>> iconBand (const juce::String& text, int width, int height);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_PresetButton)
};

#undef NQ_BUTTON_LOOK_METHODS
