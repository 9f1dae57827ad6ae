#pragma once

#include "gui/fxpanels/FxValueTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

class FxPanelKit;
struct FxControl;

// Rows the EQ, formant and frequency shifter panels share: the HP/LP cutoff
// strip, a slider on the dark strip and the row of three captioned knobs.
namespace PanelRows
{
    // One cutoff of the HP/LP strip: its caption, centred on the dark strip,
    // its outlined box and its row of the panel's table.
    struct Cutoff
    {
        juce::Label& caption;
        juce::Slider& box;
        juce::String suffix;
        FxValueTexts::ValueText text;
    };

    // Sets up "HP" (off at 0, its default) and "LP" (off at 1, its default)
    // and appends their rows to the table.
    void addCutoffRows (FxPanelKit& kit, std::vector<FxControl>& controls, const Cutoff& highPass,
                        const Cutoff& lowPass);

    // The body of the tilt EQ and formant panels, inside a margin of 0.03 of
    // its height (1 to 12 pixels): an upper strip in 0.43 of the height less
    // a gap (gapFraction of it, 1 to 8 pixels), a lower strip 0.41 of the
    // upper one high, a gap of a quarter of that, and the rest.
    struct StripFrame
    {
        juce::Rectangle<int> upper, lower, rest;
    };
    StripFrame stripFrame (juce::Rectangle<int> body, float upperGapFraction);

    // A horizontal slider on the dark strip (the frequency shifter's
    // sideband, the formant's morph): no text box, a light thumb.
    void setUpStripSlider (FxPanelKit& kit, juce::Slider& slider, juce::LookAndFeel& look, const juce::String& tooltip);

    // The HP group at the left of the row (hpFraction of its width), the LP
    // group as wide or narrower at the right. In a group the caption takes
    // 0.35 of the width less a fifth of that as gap, the box the rest.
    void placeCutoffPair (juce::Rectangle<int> row, float hpFraction, juce::Label& hpCaption, juce::Slider& hpBox,
                          juce::Label& lpCaption, juce::Slider& lpBox);

    // Three columns of 0.31 of the area's width, gapFraction of it apart and
    // centred: a caption over each knob in 0.99 of the area's height, the
    // caption band 0.28 of that less a gap of a tenth of it (1 to 8 pixels).
    void placeKnobColumns (juce::Rectangle<int> area, float gapFraction,
                           const std::array<juce::Component*, 3>& captions,
                           const std::array<juce::Component*, 3>& knobs);
} // namespace PanelRows
