#pragma once

#include "gui/lookandfeel/IconPathLibrary.h"
#include "gui/lookandfeel/NqCLAF_Base.h"

// Looks of text buttons that act as switches: the tempo-sync toggle, the
// small option buttons of the modulator and effect panels, the buttons of
// the control-sequencer panels, the A/B and +/- split switches and the
// pre/post slide switch. They keep nothing between paints; every paint
// follows from the button's size and state, its colour ids and the style
// properties "corner", "outlinecolor", "svg", "fontsize" and "fontface".

// The tempo-sync toggle: a rounded box and the metronome.
class NqCLAF_SyncButton : public NqCLAF_Base
{
public:
    NqCLAF_SyncButton() = default;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_SyncButton)
};

// Option buttons: an outlined box, filled while on, and an icon chosen by
// the button text; "Bi" shows "+" and "-" split by a diagonal.
class NqCLAF_LfoButton : public NqCLAF_Base
{
public:
    NqCLAF_LfoButton() = default;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool) override;

    // The icon a button text stands for, and the part of the text area it is
    // fitted into; no icon for other texts.
    struct IconChoice
    {
        std::optional<IconPathLibrary::IconId> icon;
        juce::Rectangle<float> area;
    };
    static IconChoice iconFor (const juce::String& text, bool toggled, juce::Rectangle<float> area);

private:
    juce::Rectangle<float> outer, inner; // of the button being painted, rewritten by each background paint

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_LfoButton)
};

// The control-sequencer panels' buttons: box, outline, icon or text and
// hover outline, all drawn with the background.
class NqCLAF_CtrlPanelButton : public NqCLAF_Base
{
public:
    NqCLAF_CtrlPanelButton() = default;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_CtrlPanelButton)
};

// "A" above "B"; B is the selected half while the button is on.
class NqCLAF_AbButton : public NqCLAF_Base
{
public:
    NqCLAF_AbButton() = default;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_AbButton)
};

// "+" beside "-"; "+" is the selected half while the button is on.
class NqCLAF_PosOrNegButton : public NqCLAF_Base
{
public:
    NqCLAF_PosOrNegButton() = default;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_PosOrNegButton)
};

// A slide switch: off shows "Pre" with the thumb at the left, on shows
// "Post" with the thumb at the right.
class NqCLAF_PrePostButton : public NqCLAF_Base
{
public:
    NqCLAF_PrePostButton() = default;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}

    // Where the thumb sits on a switch of this size.
    static juce::Rectangle<float> thumbBounds (int width, int height, bool on);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_PrePostButton)
};
