#include "gui/modpanels/gateseq/Mod_GateSeqPanel.h"
#include "model/ModDataHandler.h"

#include "../ModUnitFixture.h"

#include <gtest/gtest.h>

namespace
{
    struct GateSeqFixture : public nqtest::ModUnitFixture
    {
        Mod_GateSeqPanel& unit (int type = 48) { return insert<Mod_GateSeqPanel> (type); }

        static juce::String cellSuffix (int i) { return i < 10 ? "l" + juce::String (i) : "m" + juce::String (i - 10); }

        double stored (Mod_GateSeqPanel& panel, const juce::String& suffix)
        {
            return panel.getUnitTree()[juce::Identifier (panel.getPrefix() + suffix)];
        }

        std::vector<bool> cells (Mod_GateSeqPanel& panel)
        {
            std::vector<bool> on;
            for (int i = 0; i < GateSeqGridPanel::numCells; ++i)
                on.push_back (stored (panel, cellSuffix (i)) > 0.5);
            return on;
        }

        // The centre of cell i as the grid lays it out: side b = width / 4,
        // offset (width - 4 b) / 2.
        static juce::Point<float> cellCentre (GateSeqGridPanel& grid, int i)
        {
            const auto b = (int) ((float) grid.getWidth() * 0.25f);
            const auto o = (int) ((float) (grid.getWidth() - 4 * b) * 0.5f);
            return { (float) (o + (i % 4) * b) + 0.5f * (float) b, (float) (o + (i / 4) * b) + 0.5f * (float) b };
        }

        static juce::MouseEvent press (GateSeqGridPanel& grid, juce::Point<float> at, juce::Point<float> down)
        {
            return nqtest::mouseEventOn (grid, juce::ModifierKeys::leftButtonModifier, at, down, at != down);
        }

        // A press on the first cell and a drag over the others, in order.
        static void drag (GateSeqGridPanel& grid, std::initializer_list<int> path)
        {
            const auto start = cellCentre (grid, *path.begin());
            grid.mouseDown (press (grid, start, start));
            for (auto cell : path)
                grid.mouseDrag (press (grid, cellCentre (grid, cell), start));
            grid.mouseUp (press (grid, start, start));
        }
    };
} // namespace

TEST_F (GateSeqFixture, CellsLieOnTheirGridSquares)
{
    auto& grid = unit().getGrid();
    ASSERT_GT (grid.getWidth(), 40);
    const auto b = (int) ((float) grid.getWidth() * 0.25f);
    for (int i = 0; i < GateSeqGridPanel::numCells; ++i)
    {
        const auto centre = cellCentre (grid, i);
        EXPECT_EQ (grid.getCell (i).getBounds().toFloat().getCentre(), centre) << i;
        EXPECT_EQ (grid.getCell (i).getWidth(), b);
        EXPECT_EQ (grid.cellAt (centre.toInt()), i);
    }
}

TEST_F (GateSeqFixture, ADragPaintsEveryCellItCrossesWithThePressState)
{
    auto& panel = unit();
    auto& grid = panel.getGrid();

    newStep();
    drag (grid, { 0, 1, 2, 1, 5 }); // crossing cell 1 twice leaves it on
    auto expected = std::vector<bool> (16, false);
    expected[0] = expected[1] = expected[2] = expected[5] = true;
    EXPECT_EQ (cells (panel), expected);
    EXPECT_TRUE (p.modData.gateSeqUnits[0].gates[5].get() > 0.5f);

    // A press on an "on" cell clears what the drag crosses.
    drag (grid, { 1, 2, 6 });
    expected[1] = expected[2] = false;
    EXPECT_EQ (cells (panel), expected);

    undo();
    EXPECT_EQ (cells (panel), std::vector<bool> (16, false)) << "both drags were one step";
}

TEST_F (GateSeqFixture, InitializeIsOneUndoStepThatBringsThePatternBack)
{
    auto& panel = unit (49);
    const std::vector<std::pair<const char*, double>> changed{
        { "c0", 5 }, { "d0", 7 }, { "e0", 1 }, { "n0", -0.5 }, { "n3", 12 },  { "o0", 0.25 }, { "o2", 0.5 },
        { "h0", 0 }, { "i0", 2 }, { "j0", 3 }, { "j2", 0.4 },  { "k0", 0.9 }, { "k3", 7 },    { "0", 4 },
    };
    for (const auto& [suffix, value] : changed)
        panel.getUnitTree().setProperty (panel.getPrefix() + suffix, value, nullptr);
    drag (panel.getGrid(), { 3, 7, 11 });
    const auto pattern = cells (panel);

    newStep();
    panel.resetToDefaults();
    const std::vector<std::pair<const char*, double>> reset{
        { "a0", 1 }, { "c0", 16 }, { "d0", 0 },  { "e0", 0 }, { "n0", 0 },   { "n3", 0 }, { "o0", 1 }, { "o2", 0 },
        { "h0", 1 }, { "i0", 0 },  { "j0", 11 }, { "j2", 0 }, { "k0", 0.5 }, { "k3", 0 }, { "0", 0 },
    };
    for (const auto& [suffix, value] : reset)
        EXPECT_EQ (stored (panel, suffix), value) << suffix;
    EXPECT_EQ (cells (panel), std::vector<bool> (16, false));
    EXPECT_EQ (panel.getProbKnob().knob.getTextFromValue (panel.getProbKnob().knob.getValue()), "100%");

    undo();
    EXPECT_EQ (cells (panel), pattern);
    for (const auto& [suffix, value] : changed)
        EXPECT_EQ (stored (panel, suffix), value) << suffix;
}

TEST_F (GateSeqFixture, TheDiceClearsOnARightClickAndDrawsAllSixteenCellsOnALeftClick)
{
    auto& panel = unit();
    panel.getStepSizeBox().setValue (5.0, juce::sendNotificationSync);
    drag (panel.getGrid(), { 0, 9, 15 });

    rightClick (panel.getDiceButton());
    EXPECT_EQ (cells (panel), std::vector<bool> (16, false));

    // Each cell comes on with probability 0.45, past the step count too.
    int onCount = 0;
    std::vector<int> perCell (16, 0);
    for (int round = 0; round < 40; ++round)
    {
        click (panel.getDiceButton());
        const auto on = cells (panel);
        for (int i = 0; i < 16; ++i)
            if (on[(size_t) i])
            {
                ++onCount;
                ++perCell[(size_t) i];
            }
    }
    EXPECT_GT (onCount, 250);
    EXPECT_LT (onCount, 326);
    for (int i = 0; i < 16; ++i)
        EXPECT_GT (perCell[(size_t) i], 0) << i;
}

TEST_F (GateSeqFixture, TheDirectionMenuWritesTheChosenTypeAndOutlivesNoUnit)
{
    auto& panel = unit();
    auto menu = panel.buildDirectionMenu();
    juce::PopupMenu::MenuItemIterator items (menu);
    ASSERT_TRUE (items.next());
    auto* chooser = dynamic_cast<GateSeqDirSelPanel2*> (items.getItem().customComponent.get());
    ASSERT_NE (chooser, nullptr);

    int w = 0, h = 0;
    chooser->getIdealSize (w, h);
    EXPECT_EQ (w, (int) (0.07f * (float) rack.getWidth()));
    EXPECT_EQ (h, (int) (0.79f * (float) rack.getHeight()));

    chooser->setSize (100, 300);
    for (int type = 0; type < GateSeqDirSelPanel2::numDirections; type += 2)
    {
        const auto left = chooser->getButton (type).getBounds(), right = chooser->getButton (type + 1).getBounds();
        EXPECT_EQ (left.getY(), right.getY()) << type;
        EXPECT_LT (left.getRight(), right.getX() + 1) << type;
        if (type > 0)
            EXPECT_GT (left.getY(), chooser->getButton (type - 2).getBottom() - 1) << type;
    }

    newStep();
    chooser->getButton (9).triggerClick();
    nqtest::runMessageLoopFor (20);
    EXPECT_EQ (stored (panel, "d0"), 9.0);
    EXPECT_EQ (p.modData.gateSeqUnits[0].direction.get(), 9);
    undo();
    EXPECT_EQ (stored (panel, "d0"), 0.0);

    for (const auto [asked, set] : { std::pair{ 12, 9 }, std::pair{ -1, 0 }, std::pair{ 4, 4 } })
    {
        panel.setDirection (asked);
        EXPECT_EQ (stored (panel, "d0"), (double) set) << asked;
    }

    // The unit goes while its menu is still open: a click does nothing.
    loadOrder ("");
    chooser->getButton (3).triggerClick();
    nqtest::runMessageLoopFor (20);
}

TEST_F (GateSeqFixture, EveryDirectionHasAnIconAndTheMirroredOnesAreMirrors)
{
    for (int type = 0; type < 10; ++type)
    {
        juce::Path icon;
        makeDirectionIconPath (icon, type);
        EXPECT_FALSE (icon.isEmpty()) << type;
    }
    juce::Path none;
    makeDirectionIconPath (none, 10);
    EXPECT_TRUE (none.isEmpty());

    // Type 0 ends in an arrow at the bottom right, type 1 at the bottom left.
    juce::Path right, left;
    makeDirectionIconPath (right, 0);
    makeDirectionIconPath (left, 1);
    EXPECT_TRUE (right.contains (84.0f, 80.0f));
    EXPECT_TRUE (left.contains (16.0f, 80.0f));
    EXPECT_FALSE (left.contains (84.0f, 80.0f));
}

TEST_F (GateSeqFixture, PowerOffDisablesTheControlsAndHidesTheMarker)
{
    auto& panel = unit();
    newStep(); // the insert is an undo step of its own: the undo below takes back the click alone
    click (panel.getPowerButton());
    for (auto* c : std::initializer_list<juce::Component*>{
             &panel.getGrid(), &panel.getRateControl(), &panel.getDirectionButton(), &panel.getReverseButton(),
             &panel.getShuffleKnob(), &panel.getProbKnob(), &panel.getStepSizeBox(), &panel.getDiceButton(),
             &panel.getShuffleLabel(), &panel.getProbLabel() })
        EXPECT_FALSE (c->isEnabled()) << c->getName();
    EXPECT_FALSE (panel.getGrid().getPlayMarker().isVisible());

    undo();
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return panel.getGrid().isEnabled(); }, 500));
    EXPECT_TRUE (panel.getGrid().getPlayMarker().isVisible());
}

// Cells painted on the grid gate the engine's output, and the marker follows
// the cell the engine plays.
TEST_F (GateSeqFixture, PaintedCellsGateTheEngineAndTheMarkerFollowsIt)
{
    auto& panel = unit();
    showEditor();
    ASSERT_TRUE (prepareProcessor());
    panel.getUnitTree().setProperty (panel.getPrefix() + "h0", 0.0, nullptr);
    panel.getUnitTree().setProperty (panel.getPrefix() + "k0", 1.0, nullptr);

    auto& grid = panel.getGrid();
    drag (grid, { 0, 1, 2, 3, 7, 6, 5, 4, 8, 9, 10, 11, 15, 14, 13, 12 });
    ASSERT_EQ (cells (panel), std::vector<bool> (16, true));

    const auto output = [this] { return lastModulationSample (48); };
    ASSERT_TRUE (nqtest::runMessageLoopUntil (
        [&]
        {
            processBlocks (4);
            return output() == 1.0f;
        },
        3000));

    for (int round = 0; round < 3; ++round)
    {
        processBlocks (10);
        const auto playing = p.modData.gateSeqUnits[0].displayStep.get();
        ASSERT_GE (playing, 0);
        ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return grid.getShownCell() == playing; }, 2000)) << playing;
        EXPECT_TRUE (grid.getCell (playing).getBounds().toFloat().contains (
            grid.getPlayMarker().getPath().getBounds().getCentre()));
    }

    // All cells cleared: the gate stays shut.
    rightClick (panel.getDiceButton());
    ASSERT_TRUE (nqtest::runMessageLoopUntil (
        [&]
        {
            processBlocks (4);
            return output() == 0.0f;
        },
        3000));
    p.releaseResources();
}
