#include "gui/modpanels/gateseq/Mod_GateSeqPanel.h"
#include "model/ModDataHandler.h"

#include "../ModUnitFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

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

        // The chooser the direction menu holds (the menu owns it).
        static GateSeqDirSelPanel2* chooserOf (const juce::PopupMenu& menu)
        {
            juce::PopupMenu::MenuItemIterator items (menu);
            return items.next() ? dynamic_cast<GateSeqDirSelPanel2*> (items.getItem().customComponent.get()) : nullptr;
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

// "Initialize" is one undo step for the settings; the cells are cleared
// outside the history, so they stay cleared after the undo.
TEST_F (GateSeqFixture, InitializeIsOneUndoStepThatLeavesTheCellsCleared)
{
    auto& panel = unit (49);
    const std::vector<std::pair<const char*, double>> changed{
        { "c0", 5 }, { "d0", 7 }, { "e0", 1 }, { "n0", -0.5 }, { "n3", 12 },  { "o0", 0.25 }, { "o2", 0.5 },
        { "h0", 0 }, { "i0", 2 }, { "j0", 3 }, { "j2", 0.4 },  { "k0", 0.9 }, { "k3", 7 },    { "0", 4 },
    };
    for (const auto& [suffix, value] : changed)
        panel.getUnitTree().setProperty (panel.getPrefix() + suffix, value, nullptr);
    drag (panel.getGrid(), { 3, 7, 11 });
    const auto drawn = cells (panel);
    ASSERT_EQ (std::count (drawn.begin(), drawn.end(), true), 3);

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
    EXPECT_EQ (cells (panel), std::vector<bool> (16, false));
    for (int i = 0; i < GateSeqGridPanel::numCells; ++i)
        EXPECT_FALSE (panel.getGrid().getCell (i).getToggleState()) << i;
    EXPECT_EQ (p.modData.gateSeqUnits[1].gates[7].get(), 0.0f);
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
    auto* chooser = chooserOf (menu);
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

namespace
{
    using Polyline = std::vector<juce::Point<float>>;

    // The strokes of the direction icons in their 100 x 100 box: types 0, 2,
    // 4 and 6; the others are these mirrored (x to 100 - x) or turned.
    Polyline basePolyline (int type)
    {
        constexpr float e = 70.0f, h = 70.0f;
        switch (type)
        {
        case 0:
            return { { 15, 20 }, { 85, 20 }, { 15, 50 }, { 85, 50 }, { 15, 80 }, { 85, 80 } };
        case 2:
            return { { 15, 20 }, { 15, 80 }, { 50, 20 }, { 50, 80 }, { 85, 20 }, { 85, 80 } };
        case 4:
            return { { 15, 20 }, { 85, 20 }, { 85, 40 }, { 15, 40 }, { 15, 60 }, { 85, 60 }, { 85, 80 }, { 15, 80 } };
        default:
            return { { 15 + e / 8, h / 8 },         { 15 + 7 * e / 8, h / 8 }, { 15 + 7 * e / 8, 7 * h / 8 },
                     { 15 + e / 8, 7 * h / 8 },     { 15 + e / 8, 3 * h / 8 }, { 15 + 5 * e / 8, 3 * h / 8 },
                     { 15 + 5 * e / 8, 5 * h / 8 }, { 15 + e / 4, 5 * h / 8 } };
        }
    }

    Polyline transformed (Polyline line, const juce::AffineTransform& t)
    {
        for (auto& point : line)
            point.applyTransform (t);
        return line;
    }

    juce::Rectangle<float> iconBounds (int type)
    {
        juce::Path icon;
        makeDirectionIconPath (icon, type);
        return icon.getBounds();
    }

    Polyline polylineOf (int type)
    {
        const auto mirror = juce::AffineTransform::scale (-1.0f, 1.0f).translated (100.0f, 0.0f);
        const auto turn = [] (float radians, juce::Point<float> centre)
        { return juce::AffineTransform::rotation (radians, centre.x, centre.y); };

        switch (type)
        {
        case 1:
        case 3:
        case 5:
            return transformed (basePolyline (type - 1), mirror);
        case 7:
            return transformed (basePolyline (6), mirror);
        case 8:
            return transformed (polylineOf (7), turn (4.712389f, iconBounds (7).getCentre()));
        case 9:
            return transformed (basePolyline (6), turn (1.5707964f, iconBounds (6).getCentre()));
        default:
            return basePolyline (type);
        }
    }
} // namespace

// Every icon draws its whole polyline, not only its arrowhead: points along
// each stroke are inside the icon, and the icon spans the polyline's box.
TEST_F (GateSeqFixture, EveryDirectionIconDrawsItsWholePolyline)
{
    for (int type = 0; type < GateSeqDirSelPanel2::numDirections; ++type)
    {
        juce::Path icon;
        makeDirectionIconPath (icon, type);
        const auto line = polylineOf (type);
        const auto thickness = type < 6 ? 4.0f : 3.0f;

        const auto lineBox = juce::Rectangle<float>::findAreaContainingPoints (line.data(), (int) line.size());
        for (size_t i = 1; i < line.size(); ++i)
        {
            for (const auto f : { 0.25f, 0.5f, 0.75f })
            {
                const auto point = line[i - 1] + (line[i] - line[i - 1]) * f;
                EXPECT_TRUE (icon.contains (point)) << "type " << type << ", stroke " << i << " at " << f;
            }
        }

        // Mitred corners and the arrowhead reach past the polyline, by a few
        // stroke widths at most.
        const auto bounds = icon.getBounds();
        EXPECT_TRUE (bounds.expanded (0.01f).contains (lineBox)) << type;
        EXPECT_TRUE (lineBox.expanded (3.0f * thickness + 14.0f).contains (bounds)) << type;
    }

    juce::Path none;
    makeDirectionIconPath (none, 10);
    EXPECT_TRUE (none.isEmpty());

    // The snake and the spiral are told apart where their strokes differ.
    juce::Path snake, spiral;
    makeDirectionIconPath (snake, 4);
    makeDirectionIconPath (spiral, 6);
    EXPECT_TRUE (snake.contains (50.0f, 40.0f));
    EXPECT_FALSE (spiral.contains (50.0f, 40.0f));
}

// The chooser's buttons draw the whole icons: the pixel at the middle of
// every stroke is drawn, at scales 1 and 2.
TEST_F (GateSeqFixture, TheChooserButtonsShowTheirStrokes)
{
    auto& panel = unit();
    auto menu = panel.buildDirectionMenu();
    auto* chooser = chooserOf (menu);
    ASSERT_NE (chooser, nullptr);
    chooser->setSize (100, 400);

    for (const auto scale : { 1.0f, 2.0f })
        for (int type = 0; type < GateSeqDirSelPanel2::numDirections; ++type)
        {
            auto& button = chooser->getButton (type);
            const auto image = button.createComponentSnapshot (button.getLocalBounds(), true, scale);
            // Where the icon's box maps in the button: the shape is fitted to
            // the button, not keeping its proportions.
            const auto box = iconBounds (type);
            const auto toButton = juce::AffineTransform::fromTargetPoints (
                box.getTopLeft(), juce::Point<float> (0.0f, 0.0f), box.getTopRight(),
                juce::Point<float> ((float) button.getWidth(), 0.0f), box.getBottomLeft(),
                juce::Point<float> (0.0f, (float) button.getHeight()));

            const auto line = polylineOf (type);
            int lit = 0, asked = 0;
            for (size_t i = 1; i < line.size(); ++i)
            {
                auto point = line[i - 1] + (line[i] - line[i - 1]) * 0.5f;
                point.applyTransform (toButton);
                const auto pixel = image.getPixelAt ((int) (point.x * scale), (int) (point.y * scale));
                ++asked;
                lit += pixel.getAlpha() > 0 ? 1 : 0;
            }
            EXPECT_EQ (lit, asked) << "type " << type << " at scale " << scale;
        }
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

// The playing cell is covered by the marker's colour on 18-pixel cells, at
// scales 1 and 2, and no other cell shows it.
TEST_F (GateSeqFixture, ThePlayingCellIsFilledWithTheMarkerColour)
{
    auto& panel = unit();
    showEditor();
    ASSERT_TRUE (prepareProcessor());
    panel.getUnitTree().setProperty (panel.getPrefix() + "h0", 0.0, nullptr);
    auto& grid = panel.getGrid();
    drag (grid, { 0, 5, 10, 15 });

    processBlocks (20);
    const auto playing = p.modData.gateSeqUnits[0].displayStep.get();
    ASSERT_TRUE (juce::isPositiveAndBelow (playing, 16)) << playing;
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return grid.getShownCell() == playing; }, 2000));

    grid.setSize (72, 72);
    ASSERT_EQ (grid.getCell (playing).getWidth(), 18);
    // The renderer may leave the last column of a clipped fill a level or
    // two darker.
    const auto marker = juce::Colour (GateSeqGridPanel::markerArgb);
    const auto isMarker = [marker] (juce::Colour c)
    {
        return std::abs (c.getRed() - marker.getRed()) <= 3 && std::abs (c.getGreen() - marker.getGreen()) <= 3 &&
               std::abs (c.getBlue() - marker.getBlue()) <= 3;
    };

    for (const auto scale : { 1, 2 })
    {
        const auto image = grid.createComponentSnapshot (grid.getLocalBounds(), true, (float) scale);
        for (int i = 0; i < GateSeqGridPanel::numCells; ++i)
        {
            const auto centre = grid.getCell (i).getBounds().getCentre() * scale;
            EXPECT_EQ (isMarker (image.getPixelAt (centre.x, centre.y)), i == playing)
                << "cell " << i << " at scale " << scale;
        }

        // The whole cell but its outermost pixel ring.
        const auto inner = grid.getCell (playing).getBounds().reduced (1) * scale;
        int covered = 0;
        for (int y = inner.getY(); y < inner.getBottom(); ++y)
            for (int x = inner.getX(); x < inner.getRight(); ++x)
                covered += isMarker (image.getPixelAt (x, y)) ? 1 : 0;
        EXPECT_EQ (covered, inner.getWidth() * inner.getHeight()) << scale;
    }
    p.releaseResources();
}

// A cell reads its stored value as the engine does, on above 0.5, whatever
// the value's type: a preset may hold text, a number or a bool.
TEST_F (GateSeqFixture, ACellIsDrawnOnExactlyWhenTheEnginePlaysIt)
{
    struct Case
    {
        juce::var stored;
        bool on;
    };
    const Case cases[] = {
        { "0.7", true }, { "0.3", false }, { 0.7, true },    { 0.3, false }, { "1", true },
        { 1, true },     { true, true },   { false, false }, { 0.5, false }, { "0.51", true },
    };

    auto& panel = unit();
    auto& grid = panel.getGrid();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.toString());
        panel.getUnitTree().setProperty (panel.getPrefix() + "l3", c.stored, nullptr);
        nqtest::runMessageLoopFor (20);
        EXPECT_EQ (grid.getCell (3).getToggleState(), c.on);
        EXPECT_EQ (p.modData.gateSeqUnits[0].gates[3].get() > 0.5f, c.on);
    }

    // The loaded text stays as stored until the user clicks the cell.
    panel.getUnitTree().setProperty (panel.getPrefix() + "l3", "0.7", nullptr);
    nqtest::runMessageLoopFor (20);
    EXPECT_EQ (panel.getUnitTree()[juce::Identifier (panel.getPrefix() + "l3")].toString(), "0.7");
}
