#pragma once

#include "gui/editor/MainPanelLayout.h"

#include <array>

class GuiColourTheme;

// The frame art behind the main panel's sections: sixteen filled paths
// (index 0 to 15, drawn in that order) in one of two forms, with the upper
// sections' boxes or, while a large editor is open, one box across them.
struct MainPanelFrameArt
{
    struct Piece
    {
        juce::Path path;
        juce::Colour fill;
    };

    static constexpr int numPieces = 16;
    using Pieces = std::array<Piece, numPieces>;

    // Rebuilds the pieces for the layout and form. Pieces that the open
    // editor covers (9, 13, 14, 15) keep their last form while it is open.
    static void build (Pieces& pieces, const MainPanelLayout& layout, bool editorOpen, const GuiColourTheme& theme);
};
