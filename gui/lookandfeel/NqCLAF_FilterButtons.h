#pragma once

#include "gui/lookandfeel/NqCLAF_Base.h"

#include <array>

// Special text buttons of the filter section, the filter and buffer effects
// and the master strip. Each draws its body in drawButtonBackground and its
// text or icon in drawButtonText.

// Filter-type selector buttons: a rounded body ("cornerfactor", default 2)
// and bold text at "fontsize" (default 0.65) of the inset area.
class NqCLAF_FiltTypeButton : public NqCLAF_Base
{
public:
    NqCLAF_FiltTypeButton() = default;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_FiltTypeButton)
};

// Filter-mode buttons: a response curve chosen by the button's text ("LP",
// "BP", "HP", "NOTCH", "LO", "BELL", "HI"), stroked with a width that the
// background paint derives from the button's height.
class NqCLAF_FilterModeButton : public NqCLAF_Base
{
public:
    NqCLAF_FilterModeButton();
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    // The curve for a button text, or nullptr.
    const juce::Path* iconFor (const juce::String& text) const;

    // Written by the background paint, read by the text paint right after.
    float iconStrokeWidth = 1.0f;

    static float strokeWidthForHeight (int height);

private:
    std::array<juce::Path, 7> icons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_FilterModeButton)
};

// The dual filter's serial/parallel toggle: a small routing diagram of both
// forms, the chosen one bright (off = serial, on = parallel). "bgcolor"
// colours the F1/F2 labels. The button text is never drawn.
class NqCLAF_FiltRouteButton : public NqCLAF_Base
{
public:
    NqCLAF_FiltRouteButton() = default;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}

    const juce::Colour filter1Colour { 0xff55c0f0 };
    const juce::Colour filter2Colour { 0xfffff462 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_FiltRouteButton)
};

// Rotation-direction buttons: text "2" shows the turning arrow, "1" the same
// arrow mirrored.
class NqCLAF_RotDirButton : public NqCLAF_Base
{
public:
    NqCLAF_RotDirButton();
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

private:
    const juce::Path rotateIcon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_RotDirButton)
};

// Buffer-effect trigger buttons: the icon named by "svgname" ("pause" by
// default, "reverse", "repeat", "trig").
class NqCLAF_PauseButton : public NqCLAF_Base
{
public:
    NqCLAF_PauseButton() = default;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_PauseButton)
};

// The master lock: "bgcolor" behind a rounded body with the padlock. The
// button text is never drawn.
class NqCLAF_LockButton : public NqCLAF_Base
{
public:
    NqCLAF_LockButton() = default;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_LockButton)
};
