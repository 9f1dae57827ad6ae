#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class GuiColourTheme;
class NqModulatableKnob;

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

    // The colours every round knob of the section shares: grey body, light
    // value text (the label's too), thumb and slot knobs, at font size 1.6.
    void colourSectionKnob (NqModulatableKnob& knob, const GuiColourTheme& theme);

    // The two-state switches of the pages (routing, drive position): added,
    // visible, toggling on click, in the given look, lit in the theme's
    // highlight and dark in offColour when off.
    // The grid behind the filter response displays, for a field of w by h
    // pixels inside a 1-pixel margin: the rounded field (layer 0), its
    // outline (1), seven level lines without the middle one (2), the fine
    // frequency lines (3), the 100 Hz / 1 kHz / 10 kHz lines (4) and the
    // centre line (5).
    void buildResponseGrid (std::array<juce::DrawablePath, 6>& layers, float w, float h, juce::Colour fieldColour);

    void setUpPageSwitch (juce::Component& owner, juce::TextButton& button, juce::LookAndFeel& look,
                          const GuiColourTheme& theme, juce::Colour offColour, const juce::String& tooltip);
}
