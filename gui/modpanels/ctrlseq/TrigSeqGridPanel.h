#pragma once

#include "gui/lookandfeel/GuiColourTheme.h"
#include "gui/modpanels/ctrlseq/TrigSeqTreeWatch.h"
#include "model/TrigSeqPatternEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class TrigSeqGridPanel;

// One block on the CTRL SEQ grid. It never takes the mouse itself: hit
// testing only tells the grid which block is under the pointer.
class TrigSeqGridComp : public juce::Component
{
public:
    TrigSeqGridComp (int track, int start, int length, TrigSeqGridPanel& grid);

    bool hitTest (int x, int y) override;
    void resized() override;

    int track, start, length;

private:
    TrigSeqGridPanel& grid;
    juce::SharedResourcePointer<GuiColourTheme> theme;
    juce::DrawablePath body, outline;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrigSeqGridComp)
};

// The translucent bar shown while a block is drawn, moved or resized.
class TrigSeqGridOverlayComp : public juce::Component
{
public:
    TrigSeqGridOverlayComp();
    void resized() override;

private:
    juce::DrawablePath body, outline;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrigSeqGridOverlayComp)
};

// Keeps a moved bar on the grid, its top-left corner on a cell's.
class GridConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

    juce::Rectangle<int> gridRect;
    std::array<std::array<juce::Rectangle<int>, 32>, 16> cells;
};

// The pattern grid of the CTRL SEQ editor window: 16 tracks by 32 steps.
// A press on an empty cell draws a block (dragging sets its length either
// way), a press in a block's middle moves it, near either end resizes it, a
// right click deletes it. A block placed over others shortens, splits or
// deletes them. 10 ms after each release the whole pattern is written into
// the slot child of the "trigseq" tree that was loaded; an edit still
// waiting is written when the grid goes. Once the slot was changed from
// outside (a load, a pattern copy) the blocks held are never written: the
// grid shows the stored slot again before it takes the next edit.
class TrigSeqGridPanel : public juce::Component, private juce::MultiTimer
{
public:
    static constexpr int numTracks = 16, numSteps = 32;

    TrigSeqGridPanel();
    ~TrigSeqGridPanel() override;

    void setPatternTree (juce::ValueTree trigSeqTree);

    // Shows the current pattern slot. An edit still waiting to be written
    // goes into the slot it was made in first, unless that slot was changed
    // from outside since.
    void loadPattern();

    // Dice: a random fill of the track over the steps in use, or (clear) no
    // blocks; written at once.
    void randomiseOrClearTrack (bool clear, int track);

    // Writes every block into the loaded slot (nothing without a tree, nor
    // while the blocks held are outdated).
    void writePattern();

    // Whether the slot was changed from outside since the grid loaded it.
    bool isOutdated() const noexcept { return treeWatch.isOutdated(); }

    // The pattern index shown by the enclosing editor window's selector, 0
    // without one; and the index last loaded, where edits are written.
    int getCurrentPatternIndex() const;
    int getLoadedPatternIndex() const noexcept { return loadedIndex; }

    // The blocks of a track as (start, length), in list order.
    std::vector<std::pair<int, int>> getBlocks (int track) const;
    const TrigSeqGridComp* getBlock (int track, int index) const;

    bool isWritePending() const { return isTimerRunning (writeTimer); }

    juce::Rectangle<float> getCell (int track, int step) const;
    const TrigSeqGridOverlayComp& getPreviewBar() const noexcept { return previewBar; }
    int getDragMode() const noexcept { return dragMode; }

    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent&) override {}

    // Set by a block's hit test.
    void setHoveredBlock (int track, int start, int length) noexcept;

    static constexpr int writeTimer = 0, writeDelayMs = 10;
    static constexpr juce::uint32 shadingArgb = 0xff292929, lineArgb = 0xff808080, beatArgb = 0xffcccccc;

private:
    struct PendingBlock
    {
        int track = -1, start = -1, length = -1;
    };

    void timerCallback (int timerId) override;
    // Before an edit: the stored slot again when the blocks held are outdated.
    void takeStoredPatternIfOutdated();
    void cancelGesture();

    int trackAt (juce::Point<float> p) const;
    int stepAt (juce::Point<float> p, int track) const;
    int stepOfTrackZeroAt (float x) const;
    void updateMouseCursor();
    void placePendingBlock (int mode);
    void removeBlocksStartingAt (int track, int start);
    void applyBlockTrim (TrigSeqGridComp& block, int newLength, int newStart);
    void rebuildGridPaths();
    void deleteAllBlocks();
    void showPreviewBar (juce::Rectangle<int> bounds);

    // Cells start .. last of a track as one rectangle: from the smaller of
    // start's left and last's right edge, up to last's right edge.
    juce::Rectangle<int> spanOf (int track, int start, int last) const;
    juce::Rectangle<float> floatCell (int track, int step) const;
    juce::Rectangle<int> intCell (int track, int step) const;

    juce::SharedResourcePointer<GuiColourTheme> theme;
    juce::DrawablePath shadingPath, linePath, beatPath;

    std::array<std::array<juce::Rectangle<float>, numSteps>, numTracks> cells;
    std::array<std::array<juce::Rectangle<int>, numSteps>, numTracks> roundedCells;
    std::array<juce::Rectangle<float>, numTracks> firstCells;
    float gridLeft = 0.0f, gridRight = 0.0f;
    juce::Rectangle<int> gridRect;

    std::array<std::vector<std::unique_ptr<TrigSeqGridComp>>, numTracks> blocks;
    PendingBlock pending;
    int dragMode = 0;
    PendingBlock hovered;
    juce::Point<int> lastPointer{ -1, -1 };
    juce::Rectangle<int> dragStartBounds;

    juce::ValueTree trigSeqTree;
    int loadedIndex = 0;
    juce::Random random;
    TrigSeqTreeWatch treeWatch{ [this] { loadPattern(); } };
    // Counts loads, so a gesture that a load interrupted is dropped.
    int loadCount = 0, gestureLoadCount = 0;

    TrigSeqGridOverlayComp previewBar;
    juce::ComponentDragger dragger;
    GridConstrainer constrainer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrigSeqGridPanel)
};
