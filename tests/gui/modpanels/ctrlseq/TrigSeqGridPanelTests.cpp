/*
 * Tests the grid on its own, without an editor window, by sending it gestures in pixels and
 * comparing its blocks or the stored entries. getBlocks gives start and length pairs in the order
 * they were placed, the newest last, while an entry in the tree reads track_start_length. A
 * gesture changes the blocks at once but the tree only after a delay, so written() runs the
 * message loop before it reads. Clearing or filling a track and calling writePattern store without
 * that delay.
 */
#include "gui/modpanels/ctrlseq/TrigSeqGridPanel.h"
#include "processor/PluginStateTree.h"

#include "CtrlSeqTestRig.h"

#include <gtest/gtest.h>

namespace
{
    using Blocks = std::vector<std::pair<int, int>>;

    // A grid of 10 x 10 pixel cells: cell (t, s) spans x 1 + 10 s and y 1 + 10 t.
    struct GridFixture : ::testing::Test
    {
        GridFixture()
        {
            // 32 steps and 16 tracks of 10 pixels each, plus a border of one pixel on every side:
            // 322 by 162.
            grid.setBounds (0, 0, 322, 162);
            grid.setVisible (true);
            grid.setPatternTree (tree);
        }

        // The y is the middle of the row. The default dx is the middle of the cell, and a dx of 10
        // lands on the border to the next cell, which is the middle of a two-step block.
        static juce::Point<float> at (int track, int step, float dx = 5.0f)
        {
            return { 1.0f + 10.0f * (float) step + dx, 6.0f + 10.0f * (float) track };
        }

        void draw (int track, int from, int to) { nqtest::gesture (grid, at (track, from), { at (track, to) }); }

        // Waits for a pending write before reading pattern 0. After a second it reads anyway, so a
        // write that never comes shows up as a wrong map and not as a hang.
        std::map<std::string, std::string> written()
        {
            nqtest::runMessageLoopUntil ([this] { return ! grid.isWritePending(); }, 1000);
            return nqtest::storedSlot (tree, 0);
        }

        juce::ValueTree tree = PluginStateTree::createTrigSeqTree();
        TrigSeqGridPanel grid;
    };
} // namespace

TEST_F (GridFixture, AClickOnAnEmptyCellWritesAOneStepBlockTenMillisecondsLater)
{
    nqtest::gesture (grid, at (3, 8), {});
    EXPECT_TRUE (nqtest::storedSlot (tree, 0).empty()) << "written after the release's delay";
    EXPECT_TRUE (grid.isWritePending());
    EXPECT_EQ (written(), (std::map<std::string, std::string>{ { "G_1", "3_8_1" } }));

    // The block fills its cell less one pixel on every side.
    ASSERT_NE (grid.getBlock (3, 0), nullptr);
    // Cell (3, 8) starts at x 1 + 80 and y 1 + 30; one pixel in from there gives 82 and 32, and 8
    // of its 10 pixels remain each way.
    EXPECT_EQ (grid.getBlock (3, 0)->getBounds(), juce::Rectangle<int> (82, 32, 8, 8));
}

TEST_F (GridFixture, DrawingEitherWayGivesStartAndLength)
{
    struct Case
    {
        int from, to;
        std::pair<int, int> block;
    };

    // The lower step is the start and both ends count: from 10 back to 7 gives start 7 and length
    // 4.
    for (const auto c : { Case{ 2, 5, { 2, 4 } }, Case{ 10, 7, { 7, 4 } }, Case{ 0, 31, { 0, 32 } } })
    {
        // Clears the track first, so that the block of the previous case cannot be cut by the new
        // one and appear in the list.
        grid.randomiseOrClearTrack (true, 0);
        draw (0, c.from, c.to);
        EXPECT_EQ (grid.getBlocks (0), (Blocks{ c.block })) << c.from << " to " << c.to;
    }

    // Dragged on past the grid's right edge the block keeps its last step.
    grid.randomiseOrClearTrack (true, 1);
    // The last point is at x 400, beyond the width of 322, so the end stays at step 31: 28 to 31
    // is 4 steps.
    nqtest::gesture (grid, at (1, 28), { at (1, 31), { 400.0f, 16.0f } });
    EXPECT_EQ (grid.getBlocks (1), (Blocks{ { 28, 4 } }));
}

TEST_F (GridFixture, OverlappingBlocksAreShortenedSplitOrDeleted)
{
    draw (0, 0, 3); // [0, 4)
    draw (0, 6, 9); // [6, 10)
    draw (0, 4, 4); // [4, 5), inside the new block below
    // The new block [2, 6) cuts [0, 4) down to [0, 2), deletes [4, 5), which it covers whole, and
    // leaves [6, 10) alone because that starts where it ends.
    draw (0, 5, 2); // [2, 6)
    EXPECT_EQ (grid.getBlocks (0), (Blocks{ { 0, 2 }, { 6, 4 }, { 2, 4 } }));

    // A two-step block moved into the middle of a ten-step block splits it.
    draw (1, 0, 9);   // [0, 10)
    draw (2, 20, 21); // [20, 22)
    // Pressed in the middle of the block, away from its resize ends, and moved to the same offset
    // at step 4. It lands on [4, 6), so [0, 10) leaves [0, 4) and [6, 10).
    nqtest::gesture (grid, at (2, 20, 10.0f), { at (1, 4, 10.0f) });
    EXPECT_EQ (grid.getBlocks (1), (Blocks{ { 0, 4 }, { 6, 4 }, { 4, 2 } }));
    EXPECT_TRUE (grid.getBlocks (2).empty());

    // Within a track the numbers follow the order of the list, not the start step: the block at
    // step 6 comes before the one at step 2.
    EXPECT_EQ (written(), (std::map<std::string, std::string>{ { "G_1", "0_0_2" },
                                                               { "G_2", "0_6_4" },
                                                               { "G_3", "0_2_4" },
                                                               { "G_4", "1_0_4" },
                                                               { "G_5", "1_6_4" },
                                                               { "G_6", "1_4_2" } }));
}

TEST_F (GridFixture, PressZonesChooseMoveOrResizeAndTheCursorAgrees)
{
    draw (0, 2, 7); // bounds (22, 2, 58, 8); ends are 2 px wide
    nqtest::runMessageLoopFor (30);
    ASSERT_NE (grid.getBlock (0, 0), nullptr);

    struct Case
    {
        float x;
        int mode;
        juce::MouseCursor::StandardCursorType cursor;
    };

    // The block spans x 22 to 80, so 23 is inside the left end, 79 inside the right end and 50
    // between them. The drag modes are 2 for the left end, 1 for a move and 3 for the right end.
    for (const auto c : { Case{ 23.0f, 2, juce::MouseCursor::LeftRightResizeCursor },
                          Case{ 50.0f, 1, juce::MouseCursor::UpDownLeftRightResizeCursor },
                          Case{ 79.0f, 3, juce::MouseCursor::LeftRightResizeCursor } })
    {
        const juce::Point<float> p (c.x, 6.0f);
        grid.getComponentAt (p.toInt()); // the hit test a moving pointer makes
        grid.mouseMove (nqtest::gridEvent (grid, p, p, false));
        EXPECT_TRUE (grid.getMouseCursor() == c.cursor) << c.x;

        grid.mouseDown (nqtest::gridEvent (grid, p, p, false));
        EXPECT_EQ (grid.getDragMode(), c.mode) << c.x;
        grid.mouseUp (nqtest::gridEvent (grid, p, p, false));
        EXPECT_EQ (grid.getBlocks (0), (Blocks{ { 2, 6 } })) << "a press without a drag changes nothing";
    }
}

TEST_F (GridFixture, ResizingFollowsThePointerAtEitherEnd)
{
    struct Case
    {
        float pressX, releaseX;
        std::pair<int, int> block;
    };

    // The block [4, 8) spans x 42 .. 80 (its cells 41 .. 81).
    for (const auto c : { Case{ 79.0f, 106.0f, { 4, 7 } },  // right end out to step 10
                          Case{ 79.0f, 66.0f, { 4, 3 } },   // right end in to step 6
                          Case{ 79.0f, 16.0f, { 1, 7 } },   // right end left of the start: from step 1 to the old end
                          Case{ 43.0f, 16.0f, { 1, 7 } },   // left end out to step 1
                          Case{ 43.0f, 66.0f, { 6, 2 } } }) // left end in to step 6
    {
        grid.randomiseOrClearTrack (true, 0);
        draw (0, 4, 7);
        nqtest::gesture (grid, { c.pressX, 6.0f }, { { c.releaseX, 6.0f } });
        EXPECT_EQ (grid.getBlocks (0), (Blocks{ c.block })) << c.pressX << " to " << c.releaseX;
    }
}

TEST_F (GridFixture, AMovedBlockSnapsToCellsAndStaysOnTheGrid)
{
    draw (0, 0, 1); // [0, 2) at (2, 2, 18, 8)

    // Dragged 53 px right and 18 px down: snapped to track 2, step 5.
    nqtest::gesture (grid, { 11.0f, 6.0f }, { { 64.0f, 24.0f } });
    EXPECT_TRUE (grid.getBlocks (0).empty());
    EXPECT_EQ (grid.getBlocks (2), (Blocks{ { 5, 2 } }));

    // Dragged far past the right edge: it ends on the last step.
    nqtest::gesture (grid, { 61.0f, 26.0f }, { { 900.0f, 26.0f } });
    // A move keeps the length, so a two-step block can start no later than step 30.
    EXPECT_EQ (grid.getBlocks (2), (Blocks{ { 30, 2 } }));
}

TEST_F (GridFixture, RightClicksDeleteBlocksAndNumbersFollowTheTrackOrder)
{
    draw (5, 0, 0);
    draw (1, 3, 4);
    draw (1, 8, 8);
    // Track 1 is numbered before track 5 although it was drawn later.
    EXPECT_EQ (written(),
               (std::map<std::string, std::string>{ { "G_1", "1_3_2" }, { "G_2", "1_8_1" }, { "G_3", "5_0_1" } }));

    nqtest::gesture (grid, at (1, 3), {}, true);
    // The remaining blocks are renumbered from G_1, and the entry that is now too many, G_3, is
    // gone from the slot.
    EXPECT_EQ (written(), (std::map<std::string, std::string>{ { "G_1", "1_8_1" }, { "G_2", "5_0_1" } }));

    nqtest::gesture (grid, at (7, 7), {}, true);
    EXPECT_EQ (written(), (std::map<std::string, std::string>{ { "G_1", "1_8_1" }, { "G_2", "5_0_1" } }))
        << "a right click on an empty cell changes nothing";
}

TEST_F (GridFixture, LoadingTakesReadableEntriesThroughThePlacementRule)
{
    auto slot = juce::ValueTree (TrigSeqPatternEntry::slotType (0));
    slot.setProperty ("G_1", "2_0_8", nullptr);
    slot.setProperty ("G_2", "2_2_2", nullptr);  // inside the first: dropped
    slot.setProperty ("G_3", "4_30_9", nullptr); // cut at the last step
    slot.setProperty ("G_4", "4_40_1", nullptr); // past the last step: skipped
    slot.setProperty ("G_5", "6_3_-4", nullptr); // negative length: skipped
    slot.setProperty ("G_6", "19_0_1", nullptr); // no such track
    slot.setProperty ("G_7", "8_0_4", nullptr);
    slot.setProperty ("G_8", "8_6_4", nullptr);
    slot.setProperty ("G_9", "8_4_1", nullptr);
    // Entries are placed in turn, so this one acts on the three before it: [2, 8) cuts [0, 4) to
    // two steps, leaves [8, 10) of [6, 10) and deletes [4, 5).
    slot.setProperty ("G_10", "8_2_6", nullptr); // over all three
    tree.appendChild (slot, nullptr);

    grid.loadPattern();
    // A loaded entry that lies wholly inside an earlier one is dropped, whereas a block moved
    // there by hand splits the longer one.
    EXPECT_EQ (grid.getBlocks (2), (Blocks{ { 0, 8 } }));
    EXPECT_EQ (grid.getBlocks (4), (Blocks{ { 30, 2 } }));
    EXPECT_TRUE (grid.getBlocks (6).empty());
    EXPECT_EQ (grid.getBlocks (8), (Blocks{ { 0, 2 }, { 8, 2 }, { 2, 6 } }));

    // Writes without a delay and replaces the slot's content: the five blocks kept are numbered
    // afresh, and none of the dropped entries remains.
    grid.writePattern();
    EXPECT_EQ (nqtest::storedSlot (tree, 0),
               (std::map<std::string, std::string>{
                   { "G_1", "2_0_8" }, { "G_2", "4_30_2" }, { "G_3", "8_0_2" }, { "G_4", "8_8_2" }, { "G_5", "8_2_6" } }));
}

TEST_F (GridFixture, TheFirstWriteOfASlotAppendsItsChild)
{
    // The fresh tree has no slot for the pattern, so the child found at the end can only come from
    // the write.
    ASSERT_FALSE (tree.getChildWithName ("gridptrn1").isValid());
    draw (0, 0, 0);
    written();
    EXPECT_EQ (tree.getChild (tree.getNumChildren() - 1).getType(), juce::Identifier ("gridptrn1"));
}

TEST_F (GridFixture, RandomFillStaysWithinTheStepsAndBlockLengths)
{
    // Without an editor window all 32 steps are in use.
    for (int run = 0; run < 40; ++run)
    {
        // False asks for a random fill; many runs are needed to give a wrong start or length a
        // chance to appear.
        grid.randomiseOrClearTrack (false, 9);
        int covered = 0;

        for (const auto& [start, length] : grid.getBlocks (9))
        {
            EXPECT_GE (start, 0);
            EXPECT_TRUE (length >= 1 && length <= 4) << length;
            EXPECT_LE (start + length, 32);
            covered += length;
        }

        // Blocks that do not overlap can cover no more steps than the grid has.
        EXPECT_LE (covered, 32);
    }

    // The message loop has not run since the fill, so the entries can only have been stored within
    // the call itself.
    EXPECT_FALSE (nqtest::storedSlot (tree, 0).empty()) << "written at once";
    grid.randomiseOrClearTrack (true, 9);
    EXPECT_TRUE (grid.getBlocks (9).empty());
    EXPECT_TRUE (nqtest::storedSlot (tree, 0).empty());
}

TEST_F (GridFixture, AfterAResizeBlocksFillTheirCells)
{
    draw (0, 1, 2);
    // 32 times 20 plus 2 is 642, and 16 times 20 plus 2 is 322.
    grid.setBounds (0, 0, 642, 322); // 20 x 20 cells
    ASSERT_NE (grid.getBlock (0, 0), nullptr);
    // After the resize the block covers its two cells fully, from x 1 + 20 and 40 wide, without
    // the one-pixel inset. A block drawn afterwards has the inset again: its cell starts at (1,
    // 21) and its bounds at (2, 22), 18 by 18.
    EXPECT_EQ (grid.getBlock (0, 0)->getBounds(), juce::Rectangle<int> (21, 1, 40, 20));
    nqtest::gesture (grid, { 11.0f, 31.0f }, {});
    ASSERT_NE (grid.getBlock (1, 0), nullptr);
    EXPECT_EQ (grid.getBlock (1, 0)->getBounds(), juce::Rectangle<int> (2, 22, 18, 18));
}
