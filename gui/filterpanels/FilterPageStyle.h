#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The caption labels of the filter pages: a fixed, non-editable text drawn by
// a label look that reads its background from "bgcolor", its size from
// "fontsize" and its face from "fontface".
namespace FilterPageStyle
{
    struct Caption
    {
        juce::String text;
        juce::Justification justification;
        juce::Colour background, textColour;
        double fontSize;
        juce::String face;
    };

    // Adds the label to its owner, visible, and styles it.
    void setUpCaption (juce::Component& owner, juce::Label& label, juce::LookAndFeel& look, const Caption& caption);
}
