// The CTRL SEQ editor window around state loads and its own closing: what
// the grid and the probability column held before a load is never written
// into the loaded state, an edit made after it lands on the loaded pattern,
// and closing the window writes every edit still waiting.
#include "gui/modpanels/ctrlseq/TrigSeqAdvPanel.h"

#include "../../widgets/EditorRig.h"
#include "CtrlSeqTestRig.h"

#include <gtest/gtest.h>

namespace
{
    enum class LoadRoad
    {
        hostState,
        presetFile
    };

    struct OpenWindow
    {
        OpenWindow()
        {
            tree().setProperty ("A6_a0", true, nullptr);
            mainPanel().openTrigSeqEditor();
        }

        Plugin_MainPanel& mainPanel() { return *rig.editor->getMainPanel(); }
        TrigSeqAdvPanel* window() { return mainPanel().getTrigSeqEditor(); }
        juce::ValueTree& tree() { return rig.processor->trigSeqTree; }

        void draw (int track, int from, int to)
        {
            auto& grid = window()->getGrid();
            nqtest::gesture (grid, grid.getCell (track, from).getCentre(), { grid.getCell (track, to).getCentre() });
        }

        juce::ValueTree storedRow (int patternIndex)
        {
            return tree().getChildWithName ("probptrn").getChildWithName ("ptrn" + juce::String (patternIndex + 1));
        }

        // The processor's whole state with a "trigseq" of one block on track
        // 3 (steps 8 to 11) and every probability of pattern A at 0.5; the
        // window stays open when keepOpen.
        std::unique_ptr<juce::XmlElement> stateWithOtherPattern (bool keepOpen)
        {
            auto state = std::make_unique<juce::XmlElement> (rig.processor->createPresetXml());
            state->removeChildElement (state->getChildByName ("trigseq"), true);

            auto* trigSeq = state->createNewChildElement ("trigseq");
            if (keepOpen)
                trigSeq->setAttribute ("A6_a0", 1);
            trigSeq->createNewChildElement ("gridptrn1")->setAttribute ("G_1", "3_8_4");
            auto* row = trigSeq->createNewChildElement ("probptrn")->createNewChildElement ("ptrn1");
            for (int n = 1; n <= 16; ++n)
                row->setAttribute ("prob" + juce::String (n), 0.5);
            return state;
        }

        void load (const juce::XmlElement& state, LoadRoad road)
        {
            if (road == LoadRoad::hostState)
            {
                juce::MemoryBlock data;
                juce::AudioProcessor::copyXmlToBinary (state, data);
                rig.processor->setStateInformation (data.getData(), (int) data.getSize());
                return;
            }

            ASSERT_TRUE (presetFile.getFile().replaceWithText (state.toString()));
            ASSERT_TRUE (rig.editor->loadPresetFile (presetFile.getFile()));
        }

        static std::vector<std::pair<int, int>> segments (const TrackSegmentList& list)
        {
            std::vector<std::pair<int, int>> result;
            for (const auto& s : list)
                result.emplace_back (s.first, s.end);
            return result;
        }

        nqtest::EditorRig rig;
        juce::TemporaryFile presetFile{ ".nqvntr" };
    };

    const std::pair<LoadRoad, const char*> loadRoads[] = { { LoadRoad::hostState, "host state" },
                                                           { LoadRoad::presetFile, "preset file" } };
} // namespace

// Edits still waiting when the state is replaced are dropped, and a click
// and a bar change made right after the load (before the editor's refresh)
// land on the loaded pattern only.
TEST (CtrlSeqWindowAndLoads, NothingHeldFromBeforeALoadIsWrittenAndTheNextEditsLandOnTheLoadedPattern)
{
    for (const auto& [road, name] : loadRoads)
    {
        SCOPED_TRACE (name);
        OpenWindow w;
        ASSERT_NE (w.window(), nullptr);

        w.draw (0, 0, 1);
        ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return ! w.window()->getGrid().isWritePending(); }, 1000));
        ASSERT_EQ (nqtest::storedSlot (w.tree(), 0), (std::map<std::string, std::string>{ { "G_1", "0_0_2" } }));

        // Waiting to be written when the load comes.
        w.draw (1, 4, 5);
        w.window()->getProbabilities().getBar (2).setValue (0.25, juce::sendNotificationSync);
        ASSERT_TRUE (w.window()->getGrid().isWritePending());
        ASSERT_TRUE (w.window()->getProbabilities().isStorePending());

        const auto state = w.stateWithOtherPattern (true);
        w.load (*state, road);
        ASSERT_NE (w.window(), nullptr);

        // Made at once, long before the editor's refresh after the load.
        w.draw (5, 3, 3);
        w.window()->getProbabilities().getBar (7).setValue (0.75, juce::sendNotificationSync);
        nqtest::runMessageLoopFor (600);

        ASSERT_NE (w.window(), nullptr);
        EXPECT_EQ (nqtest::storedSlot (w.tree(), 0),
                   (std::map<std::string, std::string>{ { "G_1", "3_8_4" }, { "G_2", "5_3_1" } }));
        auto& grid = w.window()->getGrid();
        EXPECT_TRUE (grid.getBlocks (0).empty());
        EXPECT_TRUE (grid.getBlocks (1).empty());
        EXPECT_EQ (grid.getBlocks (3), (std::vector<std::pair<int, int>>{ { 8, 4 } }));
        EXPECT_EQ (grid.getBlocks (5), (std::vector<std::pair<int, int>>{ { 3, 1 } }));

        const auto row = w.storedRow (0);
        ASSERT_TRUE (row.isValid());
        for (int n = 1; n <= 16; ++n)
            EXPECT_EQ ((double) row["prob" + juce::String (n)], n == 8 ? 0.75 : 0.5) << n;
        EXPECT_EQ (w.window()->getProbabilities().getBar (2).getValue(), 0.5);

        // What the engine plays.
        auto& seqData = w.rig.processor->seqData;
        const auto played = seqData.getStoredPattern (0);
        EXPECT_TRUE (played.tracks[0].isEmpty());
        EXPECT_TRUE (played.tracks[1].isEmpty());
        EXPECT_EQ (OpenWindow::segments (played.tracks[3]), (std::vector<std::pair<int, int>>{ { 8, 12 } }));
        EXPECT_EQ (OpenWindow::segments (played.tracks[5]), (std::vector<std::pair<int, int>>{ { 3, 4 } }));
        EXPECT_EQ (seqData.getTrackProbability (0, 2), 0.5f);
        EXPECT_EQ (seqData.getTrackProbability (0, 7), 0.75f);
    }
}

// A load whose state has the window closed: the window goes, and what it
// held is not written into the loaded state on the way.
TEST (CtrlSeqWindowAndLoads, ALoadThatClosesTheWindowKeepsTheLoadedPattern)
{
    OpenWindow w;
    w.draw (1, 4, 5);
    w.window()->getProbabilities().getBar (2).setValue (0.25, juce::sendNotificationSync);

    w.load (*w.stateWithOtherPattern (false), LoadRoad::hostState);
    nqtest::runMessageLoopFor (600);

    EXPECT_EQ (w.window(), nullptr);
    EXPECT_EQ (nqtest::storedSlot (w.tree(), 0), (std::map<std::string, std::string>{ { "G_1", "3_8_4" } }));
    const auto row = w.storedRow (0);
    ASSERT_TRUE (row.isValid());
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ ((double) row["prob" + juce::String (n)], 0.5) << n;
}

// A press begun before a load and released after it changes nothing: the
// block it pressed is gone.
TEST (CtrlSeqWindowAndLoads, AGestureALoadInterruptedChangesNothing)
{
    OpenWindow w;
    w.draw (3, 8, 9);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return ! w.window()->getGrid().isWritePending(); }, 1000));

    // A press in the middle of the block, to move it two tracks down.
    auto& grid = w.window()->getGrid();
    const juce::Point<float> from (grid.getCell (3, 8).getRight(), grid.getCell (3, 8).getCentreY());
    const juce::Point<float> to (grid.getCell (5, 12).getRight(), grid.getCell (5, 12).getCentreY());
    grid.mouseMove (nqtest::gridEvent (grid, from, from, false));
    grid.mouseDown (nqtest::gridEvent (grid, from, from, false));
    ASSERT_EQ (grid.getDragMode(), 1);

    w.load (*w.stateWithOtherPattern (true), LoadRoad::hostState);
    grid.mouseDrag (nqtest::gridEvent (grid, to, from, true));
    grid.mouseUp (nqtest::gridEvent (grid, to, from, true));
    nqtest::runMessageLoopFor (600);

    EXPECT_EQ (nqtest::storedSlot (w.tree(), 0), (std::map<std::string, std::string>{ { "G_1", "3_8_4" } }));
    EXPECT_EQ (grid.getBlocks (3), (std::vector<std::pair<int, int>>{ { 8, 4 } }));
    EXPECT_TRUE (grid.getBlocks (5).empty());
}

// Closing the window right after an edit, by its "Close" button or from the
// main panel, writes the edit and the engine plays it.
TEST (CtrlSeqWindowAndLoads, ClosingTheWindowWritesEveryEditStillWaiting)
{
    for (const auto byButton : { false, true })
    {
        SCOPED_TRACE (byButton ? "Close button" : "main panel");
        OpenWindow w;
        w.draw (2, 5, 6);
        w.window()->getProbabilities().getBar (4).setValue (0.4, juce::sendNotificationSync);

        if (byButton)
        {
            w.window()->getCloseButton().triggerClick();
            ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return w.window() == nullptr; }, 1000));
        }
        else
        {
            w.mainPanel().closeTrigSeqEditor();
        }

        EXPECT_EQ (nqtest::storedSlot (w.tree(), 0), (std::map<std::string, std::string>{ { "G_1", "2_5_2" } }));
        const auto row = w.storedRow (0);
        ASSERT_TRUE (row.isValid());
        EXPECT_DOUBLE_EQ ((double) row["prob5"], 0.4);
        EXPECT_EQ ((double) row["prob1"], 1.0);

        nqtest::runMessageLoopFor (50);
        auto& seqData = w.rig.processor->seqData;
        EXPECT_EQ (OpenWindow::segments (seqData.getStoredPattern (0).tracks[2]),
                   (std::vector<std::pair<int, int>>{ { 5, 7 } }));
        EXPECT_FLOAT_EQ (seqData.getTrackProbability (0, 4), 0.4f);
    }
}

// The pattern changes while the window is closed: opened again, the bars show
// that pattern's stored row, and an edit stores only itself.
TEST (CtrlSeqWindowAndLoads, AnOpenedWindowShowsTheStoredProbabilitiesOfThePatternShown)
{
    OpenWindow w;
    w.window()->getProbabilities().getBar (0).setValue (0.2, juce::sendNotificationSync);
    w.mainPanel().closeTrigSeqEditor();
    ASSERT_EQ ((double) w.storedRow (0)["prob1"], 0.2);

    auto rowC = juce::ValueTree ("ptrn3");
    rowC.setProperty ("prob1", 0.6, nullptr);
    rowC.setProperty ("prob2", 0.7, nullptr);
    w.tree().getChildWithName ("probptrn").appendChild (rowC, nullptr);
    auto* selector = w.rig.processor->valueTreeState.getParameter ("S_i0");
    selector->setValueNotifyingHost (selector->convertTo0to1 (2.0f));
    nqtest::runMessageLoopFor (50);

    w.mainPanel().openTrigSeqEditor();
    ASSERT_NE (w.window(), nullptr);
    auto& probabilities = w.window()->getProbabilities();
    EXPECT_FLOAT_EQ ((float) probabilities.getBar (0).getValue(), 0.6f);
    EXPECT_FLOAT_EQ ((float) probabilities.getBar (1).getValue(), 0.7f);
    EXPECT_EQ (probabilities.getBar (2).getValue(), 1.0);

    probabilities.getBar (2).setValue (0.3, juce::sendNotificationSync);
    w.mainPanel().closeTrigSeqEditor();
    EXPECT_FLOAT_EQ ((float) (double) rowC["prob1"], 0.6f);
    EXPECT_FLOAT_EQ ((float) (double) rowC["prob2"], 0.7f);
    EXPECT_EQ ((double) rowC["prob3"], 0.3);
    EXPECT_EQ ((double) w.storedRow (0)["prob1"], 0.2);
    EXPECT_FLOAT_EQ (w.rig.processor->seqData.getTrackProbability (2, 0), 0.6f);
}
