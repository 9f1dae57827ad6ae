/*
 * Turns the layout's areas and the theme's colours into filled paths, written slot by slot into an
 * array the caller owns. Slots are painted in index order, so a dark box comes before the smaller
 * grey one that covers all but its rim. A slot that is not set again keeps its previous shape.
 */
#include "gui/editor/MainPanelFrameArt.h"
#include "gui/lookandfeel/GuiColourTheme.h"

namespace
{
    const juce::Colour outlineFill { 0xff121212 };
    // The outline's colour at about 55% opacity (0x8c is 140 of 255).
    const juce::Colour dividerFill { 0x8c121212 };

    juce::Path roundedBox (juce::Rectangle<float> area, float corner)
    {
        juce::Path path;
        path.addRoundedRectangle (area, corner);
        return path;
    }

    // The outline of a path as a thin filled shape.
    juce::Path outlineOf (const juce::Path& path)
    {
        juce::Path outline;
        juce::PathStrokeType (0.5f).createStrokedPath (outline, path);
        return outline;
    }

    // A header strip across the top of a section box, top corners rounded.
    juce::Path headerStrip (juce::Rectangle<float> box)
    {
        juce::Path path;
        path.addRoundedRectangle (box.getX(), box.getY(), box.getWidth(), 0.09f * box.getHeight(), 4.0f, 4.0f, true,
                                  true, false, false);
        return path;
    }
}

void MainPanelFrameArt::build (Pieces& pieces, const MainPanelLayout& layout, bool editorOpen,
                               const GuiColourTheme& theme)
{
    const auto dark = theme.getColour (1);
    const auto grey = theme.getColour (5);
    const auto light = grey.brighter (0.2f);
    // One rim width, taken from the filter box, serves all three boxes; a height of 320 gives
    // 2.24.
    const auto t = 0.007f * layout.filterArea.getHeight();

    const auto filterInner = layout.filterArea.reduced (t);
    const auto ctrlSeqInner = layout.ctrlSeqArea.reduced (t);
    const auto masterInner = layout.masterArea.reduced (t);

    const auto set = [&pieces] (int index, juce::Path path, juce::Colour fill) {
        pieces[(size_t) index] = { std::move (path), fill };
    };

    set (0, {}, {});
    set (10, {}, {});

    set (1, roundedBox (layout.modArea, 1.0f), dark);
    // Reads back the slot just written, so a box must be set before its outline.
    set (2, outlineOf (pieces[1].path), outlineFill);
    set (3, roundedBox (layout.fxArea, 1.0f), dark);
    set (4, outlineOf (pieces[3].path), outlineFill);

    if (editorOpen)
    {
        set (5, roundedBox (layout.overlayArea, 1.0f), dark);
        set (6, outlineOf (pieces[5].path), outlineFill);
        // Emptied because the other form leaves boxes in these slots, which would paint over the
        // wide box in slot 5.
        set (7, {}, {});
        set (8, {}, {});
        set (11, {}, {});
        set (12, {}, {});
        return;
    }

    set (5, roundedBox (layout.filterArea, 4.0f), dark);
    set (6, roundedBox (filterInner, 4.0f), grey);
    set (7, roundedBox (layout.ctrlSeqArea, 4.0f), dark);
    set (8, roundedBox (ctrlSeqInner, 4.0f), grey);

    // Two thin dividers in the filter box: under its header row, and before
    // its right-hand column.
    {
        const auto& r = filterInner;
        const auto lineY = r.getY() + 0.135f * r.getHeight();
        juce::Path lines;
        lines.addRectangle (r.getX(), lineY, r.getWidth(), 1.0f);
        // Starts at the horizontal line and takes the remaining height (0.135 + 0.865 = 1), so it
        // ends on the box's bottom edge.
        lines.addRectangle (r.getX() + 0.885f * r.getWidth(), lineY, 1.0f, 0.865f * r.getHeight());
        set (9, lines, dividerFill);
    }

    set (11, roundedBox (layout.masterArea, 4.0f), dark);
    set (12, roundedBox (masterInner, 4.0f), grey);
    set (13, headerStrip (ctrlSeqInner), light);
    set (14, headerStrip (masterInner), light);

    {
        const auto& r = ctrlSeqInner;
        const auto m = 0.02f * r.getHeight();
        const auto n = r.getHeight() - 2.0f * m;
        // For an inner height of 100, m is 2 and n is 96: the box starts about 29.1 down and is
        // about 51.4 high.
        set (15, roundedBox ({ r.getX() + m, r.getY() + m + 0.282f * n, r.getWidth() - 2.0f * m, 0.535f * n }, 3.0f),
             theme.getColour (7));
    }
}
