#pragma once

#include <juce_graphics/juce_graphics.h>

// Where everything of the main panel goes. The panel is always laid out at
// 1160 x 760 (the editor scales it), but the arithmetic is written for any
// size so that it reads as the rules it follows.
struct MainPanelLayout
{
    explicit MainPanelLayout (juce::Rectangle<int> panelBounds);

    // Header columns and the texts' boxes and heights.
    juce::Rectangle<int> brandColumn, makerColumn;
    juce::Rectangle<float> brandTextArea, versionTextArea, makerTextArea;
    float brandTextHeight = 0.0f, versionTextHeight = 0.0f, makerTextHeight = 0.0f;

    // Frame areas the frame art is drawn from.
    juce::Rectangle<float> overlayArea, filterArea, ctrlSeqArea, masterArea, modArea, fxArea;

    // Section bounds.
    juce::Rectangle<int> filterBounds, ctrlSeqBounds, masterBounds, overlayBounds, modBounds, fxBounds,
        tooltipBounds, presetBarBounds;

    static constexpr int baseWidth = 1160;
    static constexpr int baseHeight = 760;
};
