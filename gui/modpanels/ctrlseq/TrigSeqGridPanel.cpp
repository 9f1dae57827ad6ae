/*
 * Shows one pattern as blocks of steps on a grid of tracks, lets the mouse edit them, and stores
 * them as properties of that pattern's slot in the state tree. A left-button gesture moves a
 * preview bar, and the blocks themselves change when the button is released. New, moved, resized,
 * loaded and random blocks all go through placePendingBlock, which cuts or removes what they
 * overlap. Mouse edits are written after a delay by a timer, or earlier if a pattern is loaded or
 * the panel is destroyed. A load replaces the blocks and raises loadCount, by which a gesture in
 * progress learns that its blocks are gone.
 */
#include "gui/modpanels/ctrlseq/TrigSeqGridPanel.h"

#include "gui/modpanels/ctrlseq/TrigSeqAdvPanel.h"
#include "gui/widgets/EditorEdit.h"
#include "gui/widgets/RealtimeModifiers.h"

namespace
{
    juce::Rectangle<int> insetByOne (juce::Rectangle<int> r)
    {
        return { r.getX() + 1, r.getY() + 1, juce::jmax (r.getWidth() - 2, 0), juce::jmax (r.getHeight() - 2, 0) };
    }

    // The box stays one pixel inside the component, so half of a one-pixel stroke can lie outside
    // it without being clipped: for a width of 20 it runs from 1 to 19.
    juce::Path roundedBox (int w, int h, float corner)
    {
        juce::Path path;
        path.addRoundedRectangle (1.0f, 1.0f, (float) (w - 2), (float) (h - 2), corner);
        return path;
    }

    // Returns the outline as a closed shape, so it can be painted with a plain fill.
    juce::Path strokeOf (const juce::Path& path, float thickness)
    {
        juce::Path stroked;
        juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath (stroked, path);
        return stroked;
    }
} // namespace

//==============================================================================
TrigSeqGridComp::TrigSeqGridComp (int trackToUse, int startToUse, int lengthToUse, TrigSeqGridPanel& owner)
    : track (trackToUse)
    , start (startToUse)
    , length (lengthToUse)
    , grid (owner)
{
    const auto accent = theme->getColour (38);
    body.setFill (accent.brighter (0.1f));
    outline.setFill (accent.darker (0.9f));
    addAndMakeVisible (body);
    addAndMakeVisible (outline);
}

// Answering false sends the mouse to the grid underneath, which handles all gestures. The test is
// used for its side effect: it tells the grid which block the pointer has reached.
bool TrigSeqGridComp::hitTest (int, int)
{
    grid.setHoveredBlock (track, start, length);
    return false;
}

void TrigSeqGridComp::resized()
{
    const auto box = roundedBox (getWidth(), getHeight(), 4.0f);
    body.setPath (box);
    outline.setPath (strokeOf (box, 1.0f));
}

//==============================================================================
TrigSeqGridOverlayComp::TrigSeqGridOverlayComp()
{
    setInterceptsMouseClicks (false, false);
    body.setFill (juce::Colour (0x60bbbbbb));
    outline.setFill (juce::Colour (0xcceeeeee));
    addAndMakeVisible (body);
    addAndMakeVisible (outline);
}

void TrigSeqGridOverlayComp::resized()
{
    const auto box = roundedBox (getWidth(), getHeight(), 2.0f);
    body.setPath (box);
    outline.setPath (strokeOf (box, 1.0f));
}

//==============================================================================
void GridConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>&,
                                   const juce::Rectangle<int>&, bool, bool, bool, bool)
{
    const auto w = bounds.getWidth(), h = bounds.getHeight();

    if (w <= 0 || h <= 0)
        return;

    // The whole bar is kept inside the grid, so its right and bottom edges count as well as its
    // corner.
    const auto cx =
        bounds.getX() < gridRect.getX() ? gridRect.getX() : juce::jmin (bounds.getX(), gridRect.getRight() - w);
    const auto cy =
        bounds.getY() < gridRect.getY() ? gridRect.getY() : juce::jmin (bounds.getY(), gridRect.getBottom() - h);

    // Snaps the corner to the first cell whose centre is not before it, and leaves the size alone.
    // With cells 20 wide starting at 1, a bar at x = 11 goes to the cell at 1, and one at x = 12
    // to the cell at 21.
    for (const auto& row : cells)
    {
        if (row[0].getY() + row[0].getHeight() / 2 < cy)
            continue;

        for (const auto& cell : row)
        {
            if (cell.getX() + cell.getWidth() / 2 >= cx)
            {
                bounds.setPosition (cell.getPosition());
                return;
            }
        }

        return;
    }
}

//==============================================================================
TrigSeqGridPanel::TrigSeqGridPanel()
{
    // The lines and shading cover the panel, so they must let the mouse through to it.
    for (auto* path : { &shadingPath, &linePath, &beatPath })
    {
        path->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*path);
    }

    shadingPath.setFill (juce::Colour (shadingArgb));
    linePath.setFill (juce::Colour (lineArgb));
    beatPath.setFill (juce::Colour (beatArgb));
    random.setSeedRandomly();
}

TrigSeqGridPanel::~TrigSeqGridPanel()
{
    // Closing the window loses no edit.
    if (isTimerRunning (writeTimer))
    {
        stopTimer (writeTimer);
        writePattern();
    }

    // The write above reads the block lists, so they can be emptied only after it.
    deleteAllBlocks();
}

void TrigSeqGridPanel::setPatternTree (juce::ValueTree tree)
{
    trigSeqTree = std::move (tree);
    // writePattern names its slot by this index, so it is set even if the slot does not exist yet
    // and nothing is loaded.
    loadedIndex = getCurrentPatternIndex();
    treeWatch.watch (trigSeqTree);
    treeWatch.setShown (TrigSeqPatternEntry::slotType (loadedIndex));

    if (trigSeqTree.getChildWithName (TrigSeqPatternEntry::slotType (loadedIndex)).isValid())
        loadPattern();
}

int TrigSeqGridPanel::getCurrentPatternIndex() const
{
    // The index comes from the enclosing window, so the panel must already be inside it. Outside a
    // window, pattern 0 is used.
    if (auto* window = findParentComponentOfClass<TrigSeqAdvPanel>())
        return window->getPatternIndex();

    return 0;
}

//==============================================================================
juce::Rectangle<float> TrigSeqGridPanel::floatCell (int track, int step) const
{
    // An index off the grid gives an empty rectangle instead of reading past the table.
    if (! juce::isPositiveAndBelow (track, numTracks) || ! juce::isPositiveAndBelow (step, numSteps))
        return {};

    return cells[(size_t) track][(size_t) step];
}

juce::Rectangle<int> TrigSeqGridPanel::intCell (int track, int step) const
{
    if (! juce::isPositiveAndBelow (track, numTracks) || ! juce::isPositiveAndBelow (step, numSteps))
        return {};

    return roundedCells[(size_t) track][(size_t) step];
}

juce::Rectangle<float> TrigSeqGridPanel::getCell (int track, int step) const
{
    return floatCell (track, step);
}

// Covers the steps from first to last, both included. With cells 20.5 wide starting at 1, steps 2
// to 3 give x = 42 and a width of 41.
juce::Rectangle<int> TrigSeqGridPanel::spanOf (int track, int first, int last) const
{
    const auto a = floatCell (track, first), b = floatCell (track, last);
    const auto x = juce::jmin (a.getX(), b.getRight());
    return { juce::roundToInt (x), juce::roundToInt (a.getY()),
             juce::roundToInt (juce::jmax (b.getRight() - a.getX(), 0.0f)), juce::roundToInt (a.getHeight()) };
}

void TrigSeqGridPanel::resized()
{
    const auto innerW = (float) juce::jmax (getWidth() - 2, 0), innerH = (float) juce::jmax (getHeight() - 2, 0);
    // A column is 1/32 of the inner width and a row 1/16 of the inner height. One pixel is left
    // free on each side for the frame.
    const auto columnWidth = innerW * 0.03125f;

    juce::Rectangle<float> row (1.0f, 1.0f, innerW, innerH * 0.0625f);

    for (int s = 0; s < numSteps; ++s)
        cells[0][(size_t) s] = row.removeFromLeft (juce::jmin (row.getWidth(), columnWidth));

    for (int t = 0; t < numTracks; ++t)
    {
        for (int s = 0; s < numSteps; ++s)
        {
            // Rows are copies of row 0 moved down, so the column edges are the same on all tracks
            // and stepOfTrackZeroAt can answer for each of them. With an inner height of 320,
            // track 3 starts at y = 61.
            const auto cell = cells[0][(size_t) s].translated (0.0f, (float) t * 0.0625f * innerH);
            cells[(size_t) t][(size_t) s] = cell;
            roundedCells[(size_t) t][(size_t) s] = { juce::roundToInt (cell.getX()), juce::roundToInt (cell.getY()),
                                                     juce::roundToInt (cell.getWidth()),
                                                     juce::roundToInt (cell.getHeight()) };
        }

        firstCells[(size_t) t] = cells[(size_t) t][0];
    }

    gridLeft = cells[0][0].getX();
    gridRight = juce::jmax (cells[0][numSteps - 1].getRight(), gridLeft);

    const auto& topLeft = cells[0][0];
    const auto& bottomRight = cells[numTracks - 1][numSteps - 1];
    gridRect = juce::Rectangle<int>::leftTopRightBottom (
        juce::roundToInt (topLeft.getX()), juce::roundToInt (topLeft.getY()), juce::roundToInt (bottomRight.getRight()),
        juce::roundToInt (bottomRight.getBottom()));
    // The constrainer works on its own copies, which must follow each new layout or a moved bar
    // would snap to the old cells.
    constrainer.gridRect = gridRect;
    constrainer.cells = roundedCells;

    rebuildGridPaths();

    for (const auto& list : blocks)
    {
        for (const auto& block : list)
        {
            // Blocks are defined by track, start and length, so their pixel bounds can be worked
            // out again for the new size.
            const auto a = intCell (block->track, block->start);
            const auto b = intCell (block->track, block->start + block->length - 1);
            const auto x = juce::jmin (a.getX(), b.getRight());
            block->setBounds (x, a.getY(), b.getRight() - x, a.getHeight());
        }
    }
}

// Reads the cell tables and grid edges, so resized must have filled them first.
void TrigSeqGridPanel::rebuildGridPaths()
{
    const auto innerW = (float) juce::jmax (getWidth() - 2, 0), innerH = (float) juce::jmax (getHeight() - 2, 0);
    const auto top = cells[0][0].getY(), bottom = cells[numTracks - 1][0].getBottom();

    juce::Path shading, lines, beats;

    for (int t = 1; t < numTracks; t += 2)
        shading.addRectangle (firstCells[(size_t) t].withWidth (gridRight - gridLeft));

    juce::Path frame;
    frame.addRectangle (1.0f, 1.0f, innerW, innerH);
    lines = strokeOf (frame, 0.5f);

    for (int t = 1; t < numTracks; ++t)
    {
        const auto y = firstCells[(size_t) t].getY() - 0.25f;
        lines.addLineSegment ({ firstCells[(size_t) t].getX(), y, cells[(size_t) t][numSteps - 1].getRight(), y },
                              0.5f);
    }

    for (int s = 0; s < numSteps - 1; ++s)
    {
        const auto x = cells[0][(size_t) s].getRight() - 0.25f;
        lines.addLineSegment ({ x, top, x, bottom }, 0.5f);
    }

    // Every fourth step gets a beat line at the same x as the ordinary column line. It covers that
    // line because beatPath was added to the panel later.
    for (int s = 0; s < numSteps; s += 4)
    {
        const auto x = cells[0][(size_t) s].getX() - 0.25f;
        beats.addLineSegment ({ x, top, x, bottom }, 0.5f);
    }

    shadingPath.setPath (shading);
    linePath.setPath (lines);
    beatPath.setPath (beats);
}

//==============================================================================
int TrigSeqGridPanel::trackAt (juce::Point<float> p) const
{
    // Only the height of the point matters here: x is replaced by the centre of the first column,
    // so a point left or right of the grid still finds its track.
    const auto testX = cells[0][0].getCentreX();
    const auto first = p.y <= firstCells[7].getBottom() ? 0 : 8;

    for (int t = first; t < first + 8; ++t)
        if (firstCells[(size_t) t].contains (testX, p.y))
            return t;

    return -1;
}

// The point must lie in the given track's row as well as in a column. A negative track is accepted
// and gives -1, so the result of trackAt can be passed on unchecked.
int TrigSeqGridPanel::stepAt (juce::Point<float> p, int track) const
{
    if (! juce::isPositiveAndBelow (track, numTracks))
        return -1;

    for (int s = 0; s < numSteps; ++s)
        if (cells[(size_t) track][(size_t) s].contains (p))
            return s;

    return -1;
}

int TrigSeqGridPanel::stepOfTrackZeroAt (float x) const
{
    return stepAt ({ x, cells[0][0].getCentreY() }, 0);
}

void TrigSeqGridPanel::setHoveredBlock (int track, int start, int length) noexcept
{
    hovered = { track, start, length };
}

void TrigSeqGridPanel::updateMouseCursor()
{
    auto newCursor = juce::MouseCursor::NormalCursor;

    // The hovered block stays set after the pointer has left it, or may have been removed since.
    // It is therefore looked up again by its start, and its bounds are tested against the pointer.
    if (hovered.track >= 0)
    {
        juce::Rectangle<int> bounds;

        for (const auto& block : blocks[(size_t) juce::jmin (hovered.track, numTracks - 1)])
            if (block->start == hovered.start)
            {
                bounds = block->getBounds();
                break;
            }

        if (bounds.contains (lastPointer))
        {
            // The outer 27 percent of the block's height at each end is the resize zone. A block
            // 60 wide and 20 high has 5 pixels at each end and a middle of 50 for moving; a very
            // narrow block has no middle and can only be resized.
            const auto m = (int) ((float) bounds.getHeight() * 0.27f);
            const juce::Rectangle<int> middle (bounds.getX() + m, bounds.getY(),
                                               juce::jmax (bounds.getWidth() - 2 * m, 0), bounds.getHeight());
            newCursor = middle.contains (lastPointer) ? juce::MouseCursor::UpDownLeftRightResizeCursor
                                                      : juce::MouseCursor::LeftRightResizeCursor;
        }
    }

    setMouseCursor (newCursor);
}

void TrigSeqGridPanel::mouseMove (const juce::MouseEvent& e)
{
    lastPointer = e.getPosition();
    updateMouseCursor();
}

void TrigSeqGridPanel::mouseEnter (const juce::MouseEvent& e)
{
    lastPointer = e.getPosition();
    updateMouseCursor();
}

void TrigSeqGridPanel::mouseExit (const juce::MouseEvent&)
{
    // This position lies outside all blocks, so the normal cursor comes back.
    lastPointer = { -1, -1 };
    updateMouseCursor();
}

void TrigSeqGridPanel::showPreviewBar (juce::Rectangle<int> bounds)
{
    addAndMakeVisible (previewBar);
    // Blocks placed since the last gesture were added above the bar, so it has to be raised again.
    previewBar.toFront (false);
    previewBar.setBounds (bounds);
}

//==============================================================================
void TrigSeqGridPanel::takeStoredPatternIfOutdated()
{
    if (treeWatch.isOutdated())
        loadPattern();
}

void TrigSeqGridPanel::cancelGesture()
{
    removeChildComponent (&previewBar);
    pending = {};
    dragMode = 0;
    hovered = {};
}

void TrigSeqGridPanel::mouseDown (const juce::MouseEvent& e)
{
    takeStoredPatternIfOutdated();
    // Taken after the possible load above; the other way round, the gesture would be cancelled by
    // the load that prepared it.
    gestureLoadCount = loadCount;
    dragMode = 0;
    const auto t = trackAt (e.position);

    if (t < 0)
        return;

    const auto s = stepAt (e.position, t);
    TrigSeqGridComp* pressed = nullptr;

    for (const auto& block : blocks[(size_t) t])
        if (block->start <= s && s < block->start + block->length)
        {
            pressed = block.get();
            break;
        }

    const auto rightButton = RealtimeModifiers::get().isRightButtonDown();

    if (pressed == nullptr)
    {
        if (rightButton)
            return;

        showPreviewBar (s >= 0 ? floatCell (t, s).toNearestInt() : juce::Rectangle<int>());
        // A press in a track's row but outside its cells gives step -1, which mouseDrag and
        // placePendingBlock ignore.
        pending = { t, s, 1 };
        return;
    }

    if (rightButton)
    {
        removeBlocksStartingAt (t, pressed->start);
        // Starting the timer again restarts its delay, so edits that follow each other quickly end
        // in one write.
        startTimer (writeTimer, writeDelayMs);
        return;
    }

    const auto bounds = pressed->getBounds();

    if (bounds.getWidth() < 1 || bounds.getHeight() < 1)
        return;

    // What the block's hit test reports as the pointer reaches it.
    hovered = { pressed->track, pressed->start, pressed->length };
    lastPointer = e.getPosition();

    showPreviewBar (bounds);
    // The preview bar changes during the drag, so resizing is measured from this copy of the
    // block's first bounds.
    dragStartBounds = bounds;

    // The margin is negative here, but the zone is the same one the cursor shows: a height of 20
    // gives -5, which moves the left edge in by 5 and takes 10 off the width.
    const auto m = (int) (-0.27f * (float) bounds.getHeight());
    const juce::Rectangle<int> middle (bounds.getX() - m, bounds.getY(), juce::jmax (bounds.getWidth() + 2 * m, 0),
                                       juce::jmax (bounds.getHeight(), 0));

    if (middle.contains (lastPointer))
    {
        // Mode 1 moves the block, 2 drags its left edge and 3 its right edge; 0 stands for drawing
        // a new block.
        dragMode = 1;
        dragger.startDraggingComponent (&previewBar, e);
        return;
    }

    const auto ex = e.position.x;
    // The nearer edge is taken, and the right one if both are equally far. For a block from 40 to
    // 100, a press at 42 is 2 from the left and 58 from the right, so the mode is 2.
    dragMode = std::abs ((float) bounds.getX() - ex) >= std::abs ((float) bounds.getRight() - ex) ? 3 : 2;
}

void TrigSeqGridPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (! e.mouseWasDraggedSinceMouseDown() || gestureLoadCount != loadCount)
        return;

    const auto px = juce::jlimit (gridLeft, gridRight, e.position.x);

    if (pending.track >= 0 && pending.start >= 0)
    {
        // Looking the step up in row 0 makes vertical movement irrelevant, so a new block stays on
        // the track where it was begun.
        const auto i = stepOfTrackZeroAt (px);

        if (i < 0)
            return;

        const auto d = i - pending.start;
        // The length is signed and counts the pressed step in both directions. From step 5 to step
        // 8 it is 4, covering 5 to 8; from step 5 back to step 3 it is -3, covering 3 to 5.
        pending.length = d >= 1 ? d + 1 : (d < 0 ? d - 1 : 1);

        const auto L = pending.length;
        const auto left = L >= 1 ? pending.start : juce::jmax (pending.start + L + 1, 0);
        const auto right = L >= 1 ? pending.start + L - 1 : pending.start;
        const auto bar = spanOf (pending.track, left, right);

        if (bar != previewBar.getBounds())
            previewBar.setBounds (bar);
        return;
    }

    if (dragMode == 1)
    {
        dragger.dragComponent (&previewBar, e, &constrainer);
        return;
    }

    if (dragMode == 2 || dragMode == 3)
    {
        auto i = stepOfTrackZeroAt (px);
        if (i < 0)
            i = numSteps;

        const auto c = intCell (0, i);
        const auto X = (float) dragStartBounds.getX(), right = (float) dragStartBounds.getRight();
        int a, b;

        // Beyond the block, the edge on the pointer's side moves out whatever the mode. Inside it,
        // the mode decides: for a block drawn from 42 to 100 and a pointer in the cell from 61 to
        // 81, mode 2 shows 61 to 100 and mode 3 shows 42 to 81.
        if (X > px)
            a = c.getX(), b = dragStartBounds.getRight();
        else if (px > right)
            a = dragStartBounds.getX(), b = c.getRight();
        else if (dragMode == 2)
            a = c.getX(), b = dragStartBounds.getRight();
        else
            a = dragStartBounds.getX(), b = c.getRight();

        previewBar.setBounds (juce::jmin (a, b), dragStartBounds.getY(), std::abs (b - a), dragStartBounds.getHeight());
    }
}

void TrigSeqGridPanel::mouseUp (const juce::MouseEvent& e)
{
    // A gesture begun on blocks that a load has replaced since changes nothing.
    if (treeWatch.isOutdated() || gestureLoadCount != loadCount)
    {
        cancelGesture();
        takeStoredPatternIfOutdated();
        return;
    }

    removeChildComponent (&previewBar);
    // Removing the bar from the panel leaves its bounds intact, so they still tell where the
    // gesture ended.
    const auto bar = previewBar.getBounds();

    if (dragMode == 1)
    {
        // A point slightly inside the bar's left end and at half its height, so a rounded edge
        // cannot fall into the neighbouring cell.
        const juce::Point<float> p ((float) (int) ((float) bar.getX() + 1.5f),
                                    (float) (int) ((float) bar.getY() + (float) bar.getHeight() * 0.5f));
        const auto t = trackAt (p);
        const auto s = stepAt (p, t);

        if (t >= 0 && s >= 0)
        {
            pending = { t, s, hovered.length };
            // The old block must go before the new one is placed. Otherwise moving steps 4 to 7 on
            // to 6 to 9 would leave 4 to 5 behind, and removing it afterwards could also delete a
            // new block with the same start.
            removeBlocksStartingAt (hovered.track, hovered.start);
            placePendingBlock (dragMode);
        }
    }
    else if (dragMode == 2 || dragMode == 3)
    {
        // Kept one pixel inside the grid, because the right edge itself belongs to no cell and
        // would give no step.
        const auto px =
            (int) juce::jlimit (gridLeft + 1.0f, juce::jmax (gridLeft + 1.0f, gridRight - 1.0f), e.position.x);
        const auto py = (int) ((float) bar.getY() + (float) bar.getHeight() * 0.5f);
        const auto t = hovered.track;
        const auto d = t >= 0 ? stepAt ({ (float) px, (float) py }, t) : -1;
        const auto A = hovered.start, Ln = hovered.length;

        auto start = A;
        // First taken as a moved right edge: a block starting at step 4 and released at step 9
        // gets length 6.
        auto length = d - A + 1;

        // A left edge pushed inwards keeps the block's end: steps 4 to 7 released at step 6 become
        // start 6 and length 4 + 4 - 6 = 2.
        if (dragStartBounds.contains (px, py) && px > bar.getX() && dragMode == 2)
            start = d, length = Ln + A - d;

        // Released before the start, the block grows to the left and its end stays: steps 4 to 7
        // released at step 2 become start 2, length 6. If no step was found, start becomes -1 and
        // the test below leaves the block as it was.
        if (length <= 0)
            start = d, length = Ln + A - d;

        if (t >= 0 && start >= 0 && length > 0)
        {
            pending = { t, start, length };
            removeBlocksStartingAt (t, A);
            placePendingBlock (dragMode);
        }
    }
    else
    {
        placePendingBlock (0);
    }

    pending = {};
    dragMode = 0;
    startTimer (writeTimer, writeDelayMs);
}

//==============================================================================
void TrigSeqGridPanel::placePendingBlock (int mode)
{
    const auto [t, s, L] = pending;
    // Cleared before the checks, so a rejected block does not stay pending either.
    pending = {};

    if (! juce::isPositiveAndBelow (t, numTracks) || s < 0 || L == 0)
        return;

    // Kept on the grid whatever the gesture computed.
    const auto lo = juce::jlimit (0, numSteps - 1, L >= 1 ? s : s + L + 1);
    // The block covers lo up to but not including hi, and at least one step. A start of 5 with
    // length -3 gives lo = 3 and hi = 6.
    const auto hi = juce::jlimit (lo + 1, numSteps, L >= 1 ? s + L : s + 1);
    auto& list = blocks[(size_t) t];

    // A block being drawn or loaded changes nothing if an existing one already covers it. A moved
    // or resized block skips this test and cuts the other one instead.
    if (mode == 0)
        for (const auto& block : list)
            if (block->start <= lo && block->start + block->length >= hi)
                return;

    // Removals and new pieces are collected first, since changing the list inside the loop would
    // invalidate its iterators.
    std::vector<int> deletions;
    std::vector<std::pair<int, int>> splitOff;

    for (const auto& block : list)
    {
        const auto bs = block->start, be = block->start + block->length;

        if (! (bs < hi && be > lo))
            continue;

        // Four cases, for a new block over 4 to 7: an old one over 5 to 6 is removed, 6 to 9 is
        // cut to 8 to 9, 2 to 5 is cut to 2 to 3, and 2 to 9 is cut to 2 to 3 with a second piece
        // over 8 to 9.
        if (bs >= lo && be <= hi)
            deletions.push_back (bs);
        else if (bs >= lo)
            applyBlockTrim (*block, be - hi, hi);
        else if (be <= hi)
            applyBlockTrim (*block, lo - bs, bs);
        else
        {
            applyBlockTrim (*block, lo - bs, bs);
            splitOff.emplace_back (hi, be - hi);
        }
    }

    for (const auto& [start, length] : splitOff)
    {
        list.push_back (std::make_unique<TrigSeqGridComp> (t, start, length, *this));
        addAndMakeVisible (*list.back());
        // The constructor stores the steps but sets no bounds; this call gives the piece its place
        // on screen.
        applyBlockTrim (*list.back(), length, start);
    }

    // Must come before the new block is added, as removal goes by start and a covered block may
    // start at lo too. The split-off pieces start at hi and are not affected.
    for (const auto start : deletions)
        removeBlocksStartingAt (t, start);

    list.push_back (std::make_unique<TrigSeqGridComp> (t, lo, hi - lo, *this));
    addAndMakeVisible (*list.back());
    applyBlockTrim (*list.back(), hi - lo, lo);
    previewBar.toFront (false);
}

void TrigSeqGridPanel::applyBlockTrim (TrigSeqGridComp& block, int newLength, int newStart)
{
    block.start = newStart;
    block.length = newLength;
    // The inset leaves a visible gap between blocks on neighbouring steps.
    block.setBounds (insetByOne (spanOf (block.track, newStart, newStart + newLength - 1)));
}

// The matching blocks are destroyed here, so pointers to them must not be used afterwards.
void TrigSeqGridPanel::removeBlocksStartingAt (int track, int start)
{
    if (! juce::isPositiveAndBelow (track, numTracks))
        return;

    auto& list = blocks[(size_t) track];
    list.erase (std::remove_if (list.begin(), list.end(), [start] (const auto& b) { return b->start == start; }),
                list.end());
}

void TrigSeqGridPanel::deleteAllBlocks()
{
    for (auto& list : blocks)
        list.clear();
}

//==============================================================================
void TrigSeqGridPanel::timerCallback (int timerId)
{
    if (timerId != writeTimer)
        return;

    // A timer keeps firing until it is stopped, and one write per delay is enough.
    stopTimer (writeTimer);
    writePattern();
}

void TrigSeqGridPanel::writePattern()
{
    // If the stored pattern was replaced since the load, the blocks shown are old and must not
    // overwrite it.
    if (! trigSeqTree.isValid() || treeWatch.isOutdated())
        return;

    // The slot is emptied and refilled: a save must see it before or after.
    const EditorEdit edit (*this);
    const TrigSeqTreeWatch::OwnWrite ownWrite (treeWatch);
    // The slot the blocks were loaded from, not the window's current one: the selector may already
    // have moved on when a waiting edit is written.
    const auto type = TrigSeqPatternEntry::slotType (loadedIndex);
    auto slot = trigSeqTree.getChildWithName (type);

    if (! slot.isValid())
    {
        slot = juce::ValueTree (type);
        trigSeqTree.appendChild (slot, nullptr);
    }
    else
    {
        // Without this, going from five blocks to three would leave the old fourth and fifth
        // entries in the slot.
        slot.removeAllProperties (nullptr);
    }

    // Numbering starts at 1 and runs on across the tracks, so each block has its own property.
    int k = 0;

    for (const auto& list : blocks)
        for (const auto& block : list)
            slot.setProperty (TrigSeqPatternEntry::propertyName (++k),
                              TrigSeqPatternEntry{ block->track, block->start, block->length }.toText(), nullptr);
}

void TrigSeqGridPanel::loadPattern()
{
    const EditorEdit edit (*this);
    const auto index = getCurrentPatternIndex();

    // An edit still waiting belongs to the slot it was made in; when that
    // slot was replaced since, writePattern drops it.
    if (isTimerRunning (writeTimer))
    {
        stopTimer (writeTimer);
        writePattern();
    }

    // Changed only after the waiting edit was written, because writePattern takes its slot from
    // this index.
    loadedIndex = index;
    ++loadCount;
    deleteAllBlocks();
    treeWatch.setShown (TrigSeqPatternEntry::slotType (index));

    for (const auto& entry :
         TrigSeqPatternEntry::readSlot (trigSeqTree.getChildWithName (TrigSeqPatternEntry::slotType (index))))
    {
        // Stored entries are placed like drawn blocks, so overlapping ones are resolved: a later
        // entry cuts an earlier one, unless it lies wholly inside it and is dropped.
        pending = { entry.track, entry.start, entry.length };
        placePendingBlock (0);
    }

    treeWatch.markCurrent();
}

void TrigSeqGridPanel::randomiseOrClearTrack (bool clear, int track)
{
    if (! juce::isPositiveAndBelow (track, numTracks))
        return;

    // Done before the track is emptied, as a later load would bring its stored blocks back.
    takeStoredPatternIfOutdated();
    blocks[(size_t) track].clear();

    if (! clear)
    {
        random.setSeedRandomly();

        const auto* window = findParentComponentOfClass<TrigSeqAdvPanel>();
        // A box value of 15 gives 16 steps; steps beyond that stay empty on this track.
        const auto n = window != nullptr ? (int) window->getSizeValue() + 1 : numSteps;
        std::vector<std::pair<int, int>> chosen;

        // Blocks start more often on the beat and on even steps, less often
        // right after another block; they are 1 to 4 steps long.
        for (int pos = 0, placedBefore = 0; n > 0 && pos < n;)
        {
            // A block is placed when the random number reaches the threshold. After a gap the
            // chance is 60 percent on a beat, 50 on another even step and 40 on an odd one; after
            // a block it is 32, 22 and 12.
            auto threshold = placedBefore ? 0.88f : 0.6f;

            if (pos % 4 == 0)
                threshold = juce::jmax (threshold - 0.2f, 0.0f);
            else if (pos % 2 == 0)
                threshold = juce::jmax (threshold - 0.1f, 0.0f);

            const auto r = random.nextFloat();
            auto length = random.nextInt (4) + 1;
            // Cut so that the block ends within the pattern: at step 14 of 16 it is at most 2. The
            // length is also used when no block is placed, so gaps vary too, and being at least 1
            // it keeps the loop advancing.
            length = juce::jlimit (1, 4, juce::jmin (length, n - pos));

            if (r >= threshold)
                chosen.emplace_back (pos, length);

            pos += length;
            placedBefore = r >= threshold ? 1 : 0;
        }

        for (const auto& [start, length] : chosen)
        {
            pending = { track, start, length };
            placePendingBlock (dragMode);
        }
    }

    // Written at once instead of by the timer. The whole pattern is stored, so waiting mouse edits
    // on other tracks go with it.
    writePattern();
}

//==============================================================================
std::vector<std::pair<int, int>> TrigSeqGridPanel::getBlocks (int track) const
{
    // Pairs of start and length in the order the blocks were placed, which need not be the order
    // of their steps.
    std::vector<std::pair<int, int>> result;

    if (juce::isPositiveAndBelow (track, numTracks))
        for (const auto& block : blocks[(size_t) track])
            result.emplace_back (block->start, block->length);

    return result;
}

// The index counts in placing order, and null is returned if there is no such block. The grid
// keeps ownership, so the pointer is good only until that block is removed or the pattern
// reloaded.
const TrigSeqGridComp* TrigSeqGridPanel::getBlock (int track, int index) const
{
    if (! juce::isPositiveAndBelow (track, numTracks) ||
        ! juce::isPositiveAndBelow (index, (int) blocks[(size_t) track].size()))
        return nullptr;

    return blocks[(size_t) track][(size_t) index].get();
}
