#pragma once

#include "gui/lookandfeel/NqCLAF_Base.h"

// A slide switch for a two-position toggle: off shows "Pre" with the thumb on
// the left, on shows "Post" with the thumb on the right. The rounded body is
// filled with "buttonColourId"; text ("textColourOffId", face "Medium" at
// "fontsize", default 0.6), outline ("outlinecolor", default opaque black,
// brighter while hovered) and thumb ("buttonOnColourId") only while enabled.
class NqCLAF_PrePostButton : public NqCLAF_Base
{
public:
    NqCLAF_PrePostButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}

    // Where the thumb sits in a button of this size.
    static juce::Rectangle<float> thumbBounds (int width, int height, bool on);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_PrePostButton)
};
