/*
 * Opens the sequencer's editor window inside a whole plug-in editor and checks both directions:
 * edits on its controls must reach the processor's tree and parameters, and changes made there
 * must show in the window. Grid and probability edits are stored after a delay, so the tests run
 * the message loop before they read the tree, or check the pending state first. Pattern indices
 * count from 0 but the names in the tree from 1, so index 2 is stored as "gridptrn3" and "ptrn3".
 * Tests that reopen the window or load a state fetch it again from the main panel.
 */
#include "gui/modpanels/ctrlseq/TrigSeqAdvPanel.h"

#include "../../widgets/EditorRig.h"
#include "CtrlSeqTestRig.h"

#include <gtest/gtest.h>

namespace
{
    struct EditorWindowFixture : ::testing::Test
    {
        EditorWindowFixture()
        {
            // Opened as the "Open" button opens it, so the flag keeps it open.
            rig.processor->trigSeqTree.setProperty ("A6_a0", true, nullptr);
            rig.editor->getMainPanel()->openTrigSeqEditor();
            window = rig.editor->getMainPanel()->getTrigSeqEditor();
        }

        juce::ValueTree& tree() { return rig.processor->trigSeqTree; }
        // Takes the value in the parameter's own units and normalises it, as the host interface
        // expects 0 to 1: 2.0 for "S_i0" picks the third pattern.
        void setParameter (const char* id, float value)
        {
            auto* p = rig.processor->valueTreeState.getParameter (id);
            p->setValueNotifyingHost (p->convertTo0to1 (value));
        }

        // Asks the grid for the cell centres, so it works at any window size. The blocks change at
        // once, but the tree does not hold them yet when this returns.
        void draw (int track, int from, int to)
        {
            auto& grid = window->getGrid();
            nqtest::gesture (grid, grid.getCell (track, from).getCentre(), { grid.getCell (track, to).getCentre() });
        }

        nqtest::EditorRig rig;
        TrigSeqAdvPanel* window = nullptr;
    };
} // namespace

TEST_F (EditorWindowFixture, LayoutFollowsTheWindowSize)
{
    ASSERT_NE (window, nullptr);
    window->setBounds (0, 0, 1100, 760);

    // m = 15, m2 = 18; the track names start at the margin.
    EXPECT_EQ (window->getTrackNames().getPosition(), juce::Point<int> (15, 15 + 29));

    const auto close = window->getCloseButton().getBounds();
    EXPECT_EQ (close.getWidth(), close.getHeight()) << "square";
    // The gap is cut to whole pixels just as the bounds are, and the same gap must separate the
    // button from the right and the bottom edge.
    const auto gap = (int) (0.4f * (float) close.getWidth());
    EXPECT_EQ (1100 - close.getRight(), gap);
    EXPECT_EQ (760 - close.getBottom(), gap);

    // The grid takes the rest of the rows, right of the dice.
    const auto& grid = window->getGrid();
    EXPECT_EQ (grid.getY(), window->getTrackNames().getY());
    EXPECT_EQ (grid.getHeight(), window->getTrackNames().getHeight());
    EXPECT_GT (grid.getX(), window->getDice().getRight());
    EXPECT_EQ (window->getStepLeds().getX(), grid.getX());
    EXPECT_LT (grid.getRight(), window->getPatternButtons().getX());
}

TEST_F (EditorWindowFixture, RateControlsFollowSyncAndClockType)
{
    auto& w = *window;
    EXPECT_TRUE (w.getSyncRateBox().isVisible());
    EXPECT_TRUE (w.getClockType().isVisible());
    EXPECT_FALSE (w.getFreeRateBox().isVisible());

    struct Case
    {
        float clockType, division;
        const char* text;
    };

    // The clock type picks the suffix (0 none, 1 "T", 2 "D") and the division picks the note
    // value: 11 reads as 1/16 with either of the first two types, and 13 with type 2 reads as
    // 1/64D.
    for (const auto c : { Case{ 0.0f, 11.0f, "1/16" }, Case{ 1.0f, 11.0f, "1/16T" }, Case{ 2.0f, 13.0f, "1/64D" } })
    {
        setParameter ("S_c0", c.clockType);
        setParameter ("S_d0", c.division);
        nqtest::runMessageLoopFor (150);
        // The reference w was taken before the parameters changed, so the reads that follow are
        // valid only while the main panel still shows this same window.
        ASSERT_EQ (rig.editor->getMainPanel()->getTrigSeqEditor(), window) << c.text;
        EXPECT_EQ (w.getSyncRateBox().getTextFromValue (w.getSyncRateBox().getValue()), c.text);
    }

    // Turning "S_b0" off swaps the two rate boxes, so that one of them is visible at a time.
    setParameter ("S_b0", 0.0f);
    nqtest::runMessageLoopFor (50);
    EXPECT_FALSE (w.getSyncRateBox().isVisible());
    EXPECT_TRUE (w.getFreeRateBox().isVisible());
    EXPECT_EQ (w.getShuffleBox().getTextFromValue (-1.0), "-100%");
    EXPECT_EQ (w.getSizeBox().getTextFromValue (w.getSizeBox().getValue()), "16");
}

TEST_F (EditorWindowFixture, DiceFillOrClearOnlyTheirTrackWithinTheSize)
{
    auto& grid = window->getGrid();
    // A block on another track, there to show that neither the fill nor the clear touches a
    // neighbour.
    draw (5, 0, 3);

    auto& dice = window->getDice().getButton (2);
    // The fill is random, so a single run could stay within the size by luck.
    for (int run = 0; run < 20; ++run)
    {
        dice.triggerClick();
        nqtest::runMessageLoopFor (5);

        for (const auto& [start, length] : grid.getBlocks (2))
            EXPECT_LE (start + length, 16) << "Size 15 plays steps 0 to 15";
    }

    EXPECT_EQ (grid.getBlocks (5), (std::vector<std::pair<int, int>>{ { 0, 4 } }));

    // The dice tell a clear from a fill by the current modifiers. triggerClick only posts the
    // click, so the right button has to stay set until the message loop has delivered it, and is
    // reset afterwards because it is global state that later tests would inherit.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    dice.triggerClick();
    nqtest::runMessageLoopFor (5);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    EXPECT_TRUE (grid.getBlocks (2).empty());
    // The entry reads track, start and length: track 5 from step 0 for 4 steps. Nothing of track 2
    // is left in the tree.
    EXPECT_EQ (nqtest::storedSlot (tree(), 0), (std::map<std::string, std::string>{ { "G_1", "5_0_4" } }));
}

TEST_F (EditorWindowFixture, APatternChangeWritesAPendingEditWhereItWasMadeThenShowsTheNewPattern)
{
    // The slot of pattern index 2, filled beforehand, so that a pending edit written to the wrong
    // pattern would replace its block.
    auto other = juce::ValueTree ("gridptrn3");
    other.setProperty ("G_1", "7_1_1", nullptr);
    tree().appendChild (other, nullptr);

    // An edit of pattern A still waiting for its write when automation picks C.
    draw (0, 4, 5);
    ASSERT_TRUE (window->getGrid().isWritePending());
    // A second pending edit, this time of a probability, which is stored separately from the
    // blocks and must go into pattern A as well.
    window->getProbabilities().getBar (1).setValue (0.5, juce::sendNotificationSync);
    setParameter ("S_i0", 2.0f);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return window->getPatternIndex() == 2; }, 1000));

    // Steps 4 to 5 were drawn, so the start is 4 and the length 2.
    EXPECT_EQ (nqtest::storedSlot (tree(), 0), (std::map<std::string, std::string>{ { "G_1", "0_4_2" } }));
    EXPECT_EQ (nqtest::storedSlot (tree(), 2), (std::map<std::string, std::string>{ { "G_1", "7_1_1" } }));
    EXPECT_EQ (window->getGrid().getBlocks (7), (std::vector<std::pair<int, int>>{ { 1, 1 } }));
    EXPECT_TRUE (window->getGrid().getBlocks (0).empty());

    // Bar index 1 is stored as "prob2", since the names of the tracks count from 1 like those of
    // the rows.
    const auto rowA = tree().getChildWithName ("probptrn").getChildWithName ("ptrn1");
    ASSERT_TRUE (rowA.isValid()) << "the probability went into pattern A";
    EXPECT_EQ ((double) rowA["prob2"], 0.5);
    // Showing a pattern must not store anything for it: C has no row, and its bar falls back to
    // 1.0 instead of keeping the 0.5 set for A.
    EXPECT_FALSE (tree().getChildWithName ("probptrn").getChildWithName ("ptrn3").isValid());
    EXPECT_EQ (window->getProbabilities().getBar (1).getValue(), 1.0);

    // The next edit lands in C.
    draw (1, 0, 0);
    nqtest::runMessageLoopFor (50);
    // The new block takes G_1 and the loaded one moves to G_2, because the entries are numbered by
    // track on each write.
    EXPECT_EQ (nqtest::storedSlot (tree(), 2),
               (std::map<std::string, std::string>{ { "G_1", "1_0_1" }, { "G_2", "7_1_1" } }));
    EXPECT_EQ (nqtest::storedSlot (tree(), 0), (std::map<std::string, std::string>{ { "G_1", "0_4_2" } }));
}

TEST_F (EditorWindowFixture, AClickedPatternReloadsTheWindow)
{
    draw (0, 0, 1);
    // Long enough for the delayed write, so the block is already in the tree when the pattern
    // changes.
    nqtest::runMessageLoopFor (30);
    // The button's notification runs within this call: the parameter and the grid are checked next
    // without running the message loop.
    window->getPatternButtons().getButton (3).setToggleState (true, juce::sendNotification);
    EXPECT_EQ (rig.processor->valueTreeState.getRawParameterValue ("S_i0")->load(), 3.0f);
    EXPECT_EQ (window->getGrid().getLoadedPatternIndex(), 3);
    EXPECT_TRUE (window->getGrid().getBlocks (0).empty());

    // Going back reads the block from pattern A's slot again, as the grid held no blocks of track
    // 0 in between.
    window->getPatternButtons().getButton (0).setToggleState (true, juce::sendNotification);
    EXPECT_EQ (window->getGrid().getBlocks (0), (std::vector<std::pair<int, int>>{ { 0, 2 } }));
}

TEST_F (EditorWindowFixture, ProbabilitiesAreStoredPerPatternOnceADragStops)
{
    auto& probabilities = window->getProbabilities();
    auto& bar = probabilities.getBar (4);
    EXPECT_EQ (bar.getTextFromValue (bar.getValue()), "100");

    // The test steps the panel's clock, so a slow machine cannot stretch the
    // drag past the delay: the changes come 60 ms apart, and the timer gets
    // time to fire between them and after the last.
    juce::uint32 now = 5000;
    probabilities.setClockForTesting ([&now] { return now; });

    window->getPatternButtons().getButton (2).setToggleState (true, juce::sendNotification);
    for (const auto v : { 0.9, 0.7, 0.333 })
    {
        bar.setValue (v, juce::sendNotificationSync);
        // The loop runs for longer than the store delay in real time, but the panel's clock stands
        // still meanwhile, so the timer finds no time passed since the last change and must not
        // store.
        nqtest::runMessageLoopFor (TrigSeqProbPanel::storeDelayMs + 30);
        now += 60;
    }

    // 180 ms after the first change, 60 ms after the last.
    const auto probabilityRows = tree().getChildWithName ("probptrn");
    EXPECT_FALSE (probabilityRows.getChildWithName ("ptrn3").isValid()) << "nothing stored while the drag goes on";
    EXPECT_TRUE (probabilities.isStorePending());

    // Brings the clock to 100 ms after the last change, enough for the next timer callback to
    // store the row.
    now += 40;
    ASSERT_TRUE (
        nqtest::runMessageLoopUntil ([&] { return probabilityRows.getChildWithName ("ptrn3").isValid(); }, 2000));
    EXPECT_FALSE (probabilities.isStorePending());

    const auto row = probabilityRows.getChildWithName ("ptrn3");
    // The row is written whole, with a value for each of the 16 tracks, though only one bar was
    // moved; the others hold 1.0.
    EXPECT_EQ (row.getNumProperties(), 16);
    EXPECT_DOUBLE_EQ ((double) row["prob5"], 0.333);
    EXPECT_EQ ((double) row["prob1"], 1.0);
    EXPECT_EQ (bar.getTextFromValue (bar.getValue()), "33");
    // The window's own property of the track follows the bar too, next to the stored row of the
    // pattern.
    EXPECT_DOUBLE_EQ ((double) tree()["A6_l4"], 0.333);

    // A pattern without a row shows 100 everywhere and creates nothing.
    window->getPatternButtons().getButton (6).setToggleState (true, juce::sendNotification);
    EXPECT_EQ (bar.getValue(), 1.0);
    EXPECT_FALSE (probabilityRows.getChildWithName ("ptrn7").isValid());

    // Stored values outside 0..1 are shown clamped.
    auto stored = juce::ValueTree ("ptrn8");
    stored.setProperty ("prob5", 1.7, nullptr);
    stored.setProperty ("prob6", 0.999, nullptr);
    // Added while another pattern is shown, so the values are first read when the button selects
    // index 7. There 1.7 is clamped to 100, and 0.999 is cut to 99, not rounded up to 100.
    tree().getChildWithName ("probptrn").appendChild (stored, nullptr);
    window->getPatternButtons().getButton (7).setToggleState (true, juce::sendNotification);
    EXPECT_EQ (bar.getTextFromValue (bar.getValue()), "100");
    EXPECT_EQ (probabilities.getBar (5).getTextFromValue (probabilities.getBar (5).getValue()), "99");
}

// A stored probability reads as the whole percent it holds, though the
// stored float is a hair below it (0.9 is 0.89999998).
TEST (TrigSeqProbabilityText, ShowsTheWholePercentAStoredValueHolds)
{
    struct Case
    {
        double value;
        const char* shown;
    };
    // Two errors are ruled out. 0.29f widens to about 0.28999999, which plain truncation would
    // show as 28; 0.995 is 99.5 percent, which plain rounding would show as 100 although the step
    // can still be skipped.
    const Case cases[] = {
        { (double) 0.9f, "90" },  { (double) 0.29f, "29" },
        { (double) 0.57f, "57" }, { (double) 0.01f, "1" },
        { 0.999, "99" },          { 0.995, "99" },
        { 1.0, "100" },           { 0.0, "0" },
        { 1.7, "100" },           { -0.2, "0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (TrigSeqProbPanel::probabilityText (c.value), c.shown) << c.value;
}

// A state whose sequencer holds no track names, loaded with the window
// open: every row shows its default name, and the tree holds it.
TEST_F (EditorWindowFixture, TrackNamesComeBackWhenALoadedStateHasNone)
{
    auto state = rig.processor->createPresetXml();
    auto* seq = state.getChildByName ("trigseq");
    ASSERT_NE (seq, nullptr);
    // The sixteen names are split over two prefixes: tracks 0 to 9 are "A6_j0" to "A6_j9", tracks
    // 10 to 15 are "A6_k0" to "A6_k5".
    for (int i = 0; i < 16; ++i)
        seq->removeAttribute (i < 10 ? "A6_j" + juce::String (i) : "A6_k" + juce::String (i - 10));

    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (state, chunk);
    rig.processor->setStateInformation (chunk.getData(), (int) chunk.getSize());
    nqtest::runMessageLoopFor (300);

    // Looked up again, so that the checks do not depend on the earlier window having survived the
    // load.
    auto* shown = rig.editor->getMainPanel()->getTrigSeqEditor();
    ASSERT_NE (shown, nullptr);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ (shown->getTrackNames().getLabel (i).getText(), "Track" + juce::String (i + 1)) << i;
        EXPECT_EQ (
            tree()[juce::Identifier (i < 10 ? "A6_j" + juce::String (i) : "A6_k" + juce::String (i - 10))].toString(),
            "Track" + juce::String (i + 1))
            << i;
    }
}

TEST_F (EditorWindowFixture, AnEmptiedTrackNameReturnsWhenTheWindowOpensAgain)
{
    auto& label = window->getTrackNames().getLabel (2);
    EXPECT_EQ (label.getText(), "Track3");
    label.setText ("Snare", juce::sendNotificationSync);
    EXPECT_EQ (tree()["A6_j2"].toString(), "Snare");
    // While the window stays open an empty name is stored as it is; the default does not come back
    // at this point.
    label.setText ({}, juce::sendNotificationSync);
    EXPECT_EQ (tree()["A6_j2"].toString(), "");

    auto& mainPanel = *rig.editor->getMainPanel();
    // Closing ends the use of window and label, which belong to the closed window. The default is
    // filled in on opening, both in the new label and in the tree.
    mainPanel.closeTrigSeqEditor();
    mainPanel.openTrigSeqEditor();
    EXPECT_EQ (mainPanel.getTrigSeqEditor()->getTrackNames().getLabel (2).getText(), "Track3");
    EXPECT_EQ (tree()["A6_j2"].toString(), "Track3");
}
