/*
 * Drives the step-sequencer unit from outside, by clicks, mouse drags and direct writes to its
 * unit tree, and checks what arrives in the tree, the bars, the large window and the engine.
 * Values are stored under the panel's prefix plus a short suffix, so a check reads the stored
 * state and not only the widget that wrote it. A call to newStep() separates the setup from the
 * action under test, which decides how much a later undo() takes back. Clicks that open or close
 * something finish on the message loop, so the tests wait with a timeout before they look.
 */
#include "gui/modpanels/stepseq/Mod_StepSeqPanel.h"
#include "model/ModDataHandler.h"

#include "../ModUnitFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    struct StepSeqFixture : public nqtest::ModUnitFixture
    {
        // Each call inserts a unit, so a test calls this once and keeps the reference. The engine
        // test passes the same 24 to lastModulationSample, so the two numbers must change
        // together.
        Mod_StepSeqPanel& unit() { return insert<Mod_StepSeqPanel> (24); }

        double stored (Mod_StepSeqPanel& panel, const juce::String& suffix)
        {
            // A property that is absent converts to 0.0, so a check against 0 cannot tell "never
            // stored" from "stored as zero".
            return panel.getUnitTree()[juce::Identifier (panel.getPrefix() + suffix)];
        }

        void store (Mod_StepSeqPanel& panel, const juce::String& suffix, double value)
        {
            // Writing through the undo manager makes the change part of the current undo step.
            // Call newStep() afterwards if a later undo has to leave this value alone.
            panel.getUnitTree().setProperty (panel.getPrefix() + suffix, value, &undoManager());
        }

        // Asks the inner slider for its text without moving it, so the formatting can be checked
        // at values the knob does not hold.
        static juce::String text (NqModulatableKnob& knob, double v) { return knob.knob.getTextFromValue (v); }
    };
} // namespace

TEST_F (StepSeqFixture, ANewUnitShowsSixteenFlatStepsOverTheWholeRange)
{
    auto& panel = unit();
    EXPECT_EQ (panel.getTitleLabel().getText(), "STPSQ1");
    EXPECT_EQ (panel.getModDragItem().getDragDescription(), "STPSQ1");
    EXPECT_EQ (panel.getRangeSlider().getMinValue(), 0.0);
    EXPECT_EQ (panel.getRangeSlider().getMaxValue(), 15.0);

    auto& bars = panel.getStepBars();
    for (int i = 0; i < Mslider::numSteps; ++i)
    {
        EXPECT_EQ (bars.getBar (i).getValue(), 0.0);
        EXPECT_EQ ((int) bars.getBar (i).getProperties()["shape"], 0);
        EXPECT_EQ ((double) bars.getBar (i).getProperties()["numconnect"], 0.0);
        EXPECT_TRUE (bars.getBar (i).isVisible());
    }

    // The two arrays are paired by index and the loop runs over the first one, so they must stay
    // equally long. For example "j0" at index 2 must hold 11, and "k0" at index 3 must hold 0.5.
    const char* const suffixes[] = { "h0", "i0", "j0", "k0", "f0", "g0", "n0", "o0", "p0", "c0", "z1", "w0" };
    const double values[] = { 1, 0, 11, 0.5, 1, 1, 0, 0, 0, 0, 0, 0 };
    for (size_t i = 0; i < std::size (suffixes); ++i)
        EXPECT_EQ (stored (panel, suffixes[i]), values[i]) << suffixes[i];

    EXPECT_FLOAT_EQ (panel.getPanelHeightFactor(), 1.38f);
    EXPECT_FALSE (panel.getExpansionPanel().isVisible());

    // The knobs' texts at the sample points.
    auto& numbers = panel.getNumboxPanel();
    auto& extra = panel.getExpansionPanel();
    // The samples sit on halves on purpose: 55.5 must show as 55 and -35.5 as -36. Truncating
    // towards zero would give -35 for the second, and rounding halves away from zero would give 56
    // for the first.
    EXPECT_EQ (text (numbers.getGateKnob(), 0.555), "55");
    EXPECT_EQ (text (numbers.getOutputKnob(), 1.0), "100");
    EXPECT_EQ (text (extra.knobs[0], -0.355), "-36%");
    EXPECT_EQ (text (extra.knobs[1], 0.5), "50");
    EXPECT_EQ (text (extra.knobs[2], 1.0), "100%");
    EXPECT_EQ (extra.knobs[0].knob.getMinimum(), -1.0);
}

TEST_F (StepSeqFixture, ShowWidensTheUnitAndPlacesTheExtraColumn)
{
    auto& panel = unit();
    click (panel.getShowButton());
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return panel.getExpansionPanel().isVisible(); }, 500));
    // The factor was 1.38 with the column hidden, so showing it adds about 32 percent.
    EXPECT_FLOAT_EQ (panel.getPanelHeightFactor(), 1.82412f);

    const auto body = panel.getBodyArea();
    const auto extra = panel.getExpansionPanel().getBounds();
    EXPECT_GT (extra.getX(), panel.getNumboxPanel().getRight());
    EXPECT_LE (extra.getRight(), body.getRight());
    // The casts drop the fraction. In a body 500 pixels wide the column may take at most 141
    // pixels and must take more than 100.
    EXPECT_LE (extra.getWidth(), (int) (0.283 * body.getWidth())) << "28.3 % of the inner width, less two gaps";
    EXPECT_GT (extra.getWidth(), (int) (0.2 * body.getWidth()));
}

TEST_F (StepSeqFixture, TheDiceDrawsStepsShapesAndConnectionsWithUndoAndTheBarsFollow)
{
    auto& panel = unit();
    click (panel.getPowerButton()); // the dice works with the unit off too
    ASSERT_TRUE (panel.getDiceButton().isEnabled());

    newStep();
    click (panel.getDiceButton());
    auto& bars = panel.getStepBars();
    auto anyValue = false;
    for (int i = 0; i < Mslider::numSteps; ++i)
    {
        const auto value = stored (panel, Mod_StepSeqPanel::valueSuffix (i));
        const auto shape = stored (panel, Mod_StepSeqPanel::shapeSuffix (i));
        EXPECT_TRUE (value >= 0.0 && value < 1.0) << i;
        // Seven shapes are possible, 0 to 6, and comparing with the floor rejects anything between
        // them.
        EXPECT_TRUE (shape >= 0.0 && shape <= 6.0 && shape == std::floor (shape)) << i;
        EXPECT_EQ ((double) (int) bars.getBar (i).getProperties()["shape"], shape) << i;
        // A single step may fairly draw 0, so only one of them all has to be above it.
        anyValue = anyValue || value > 0.0;
    }
    EXPECT_TRUE (anyValue);
    // The stored value has to be exactly 1.0 for a connection. A 1.5 would also show as connected
    // in the bars, but would fail this comparison.
    for (int k = 0; k < Mslider::numConnections; ++k)
        EXPECT_EQ (bars.isConnected (k), stored (panel, Mod_StepSeqPanel::connectionSuffix (k)) == 1.0) << k;

    // A right click returns everything to zero; undo brings the dice back.
    const auto diced = stored (panel, "l3");
    // Gives the reset its own undo step. Without it the undo below would take back the dice as
    // well, and "l3" would not return to its diced value.
    newStep();
    rightClick (panel.getDiceButton());
    for (int i = 0; i < Mslider::numSteps; ++i)
    {
        EXPECT_EQ (stored (panel, Mod_StepSeqPanel::valueSuffix (i)), 0.0);
        EXPECT_EQ (stored (panel, Mod_StepSeqPanel::shapeSuffix (i)), 0.0);
        // A connected bar is hidden, so a full row of visible bars shows that the reset cleared
        // the connections too.
        EXPECT_TRUE (bars.getBar (i).isVisible());
    }
    undo();
    EXPECT_EQ (stored (panel, "l3"), diced);
}

TEST_F (StepSeqFixture, RangeMovesAreNotUndoable)
{
    auto& panel = unit();
    newStep();
    // This recorded change exists only to give the later undo something to take back.
    click (panel.getBipolarButton());
    ASSERT_EQ (stored (panel, "c0"), 1.0);

    // Had the range moves been recorded, they would form this new step and the undo would revert
    // them. As nothing is recorded in it, the undo reaches back to the bipolar click.
    newStep();
    // The synchronous notification makes the stored values and the engine's copies ready to check
    // on the next lines, with no message loop in between.
    panel.getRangeSlider().setMinValue (3.0, juce::sendNotificationSync);
    panel.getRangeSlider().setMaxValue (9.0, juce::sendNotificationSync);
    EXPECT_EQ (stored (panel, "d0"), 3.0);
    EXPECT_EQ (stored (panel, "e0"), 9.0);
    EXPECT_EQ (p.modData.stepSeqUnits[0].startStep.get(), 3);
    EXPECT_EQ (p.modData.stepSeqUnits[0].endStep.get(), 9);

    undo();
    EXPECT_EQ (stored (panel, "c0"), 0.0) << "the undo takes back the change before the range";
    EXPECT_EQ (stored (panel, "d0"), 3.0);
    EXPECT_EQ (stored (panel, "e0"), 9.0);
}

// The stored number behaves as if cut down to a whole one and compared with 1: 1.5 becomes 1 and
// connects, 0.9 becomes 0 and does not. Rounding to the nearest would get both of these wrong.
TEST_F (StepSeqFixture, AStoredConnectionCountsOnlyWithTheWholeNumberOne)
{
    auto& panel = unit();
    struct Case
    {
        double stored;
        bool connected;
    };
    for (const auto c : { Case{ 1.0, true }, Case{ 1.5, true }, Case{ 2.0, false }, Case{ 0.9, false } })
    {
        store (panel, "q4", c.stored);
        panel.refreshAfterStateChange();
        EXPECT_EQ (panel.getStepBars().isConnected (4), c.connected) << c.stored;
        // Connection 4 hides bar 5, the one after it, so a joined pair shows a single bar.
        EXPECT_EQ (panel.getStepBars().getBar (5).isVisible(), ! c.connected) << c.stored;
    }
}

TEST_F (StepSeqFixture, OpenSwapsTheBarsForTheWindowAndCloseBringsThemBack)
{
    auto& panel = unit();
    // Both ends differ from the defaults 0 and 15, so the window can only show them by reading the
    // unit's state.
    store (panel, "d0", 2.0);
    store (panel, "e0", 12.0);
    click (panel.getOpenButton());
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return mainPanel().getStepSeqEditor() != nullptr; }, 500));
    EXPECT_EQ (stored (panel, "w0"), 1.0);
    // The loop runs a little longer once the window exists, before its slider and the hidden
    // widgets are checked.
    nqtest::runMessageLoopFor (50);
    EXPECT_EQ (mainPanel().getStepSeqEditor()->getRangeSlider().getMinValue(), 2.0);
    EXPECT_EQ (mainPanel().getStepSeqEditor()->getRangeSlider().getMaxValue(), 12.0);
    EXPECT_FALSE (panel.getStepBars().isVisible());
    EXPECT_FALSE (panel.getRangeSlider().isVisible());
    EXPECT_FALSE (panel.getDiceButton().isVisible());
    EXPECT_FALSE (mainPanel().getFilterSection().isVisible());
    EXPECT_TRUE (mainPanel().isEditorOpen());

    // A step drawn in the window is the unit's.
    auto* window = mainPanel().getStepSeqEditor();
    window->getStepBars().getBar (2).setValue (0.5, juce::sendNotificationSync);
    EXPECT_EQ (stored (panel, "l2"), 0.5);

    window->getCloseButton().triggerClick();
    // The window pointer must not be used from here on, because the main panel no longer holds
    // that editor.
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return mainPanel().getStepSeqEditor() == nullptr; }, 500));
    EXPECT_EQ (stored (panel, "w0"), 0.0);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return panel.getStepBars().isVisible(); }, 500));
    EXPECT_FALSE (panel.getOpenButton().getToggleState());
    EXPECT_TRUE (mainPanel().getFilterSection().isVisible());

    // Closing recorded nothing: an undo takes back the drawn step instead.
    undo();
    EXPECT_EQ (stored (panel, "l2"), 0.0);
    // A close recorded as the last change would be undone here, and "w0" would be 1 again.
    EXPECT_EQ (stored (panel, "w0"), 0.0);
    EXPECT_EQ (mainPanel().getStepSeqEditor(), nullptr);
}

TEST_F (StepSeqFixture, InitializeWithTheWindowOpenClosesItAndFlattensTheStepsAsOneUndoStep)
{
    auto& panel = unit();
    // One value, one shape, one connection and one range end are moved off their defaults, so the
    // reset has something of each kind to put back.
    store (panel, "l0", 0.7);
    store (panel, "s1", 4.0);
    store (panel, "q2", 1.0);
    store (panel, "e0", 12.0);
    click (panel.getOpenButton());
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return mainPanel().getStepSeqEditor() != nullptr; }, 500));

    // Keeps the setup above out of the undo step of the reset; otherwise one undo would remove the
    // setup as well.
    newStep();
    panel.resetToDefaults();
    // Checked without waiting: the window has to be gone when resetToDefaults returns. Only the
    // bars may come back later.
    EXPECT_EQ (mainPanel().getStepSeqEditor(), nullptr);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return panel.getStepBars().isVisible(); }, 500));
    EXPECT_FALSE (panel.getOpenButton().getToggleState());
    EXPECT_EQ (stored (panel, "l0"), 0.0);
    EXPECT_EQ (stored (panel, "s1"), 0.0);
    EXPECT_EQ (stored (panel, "e0"), 15.0);
    EXPECT_FALSE (panel.getStepBars().isConnected (2));
    EXPECT_EQ ((int) panel.getStepBars().getBar (1).getProperties()["shape"], 0);

    // A single undo must restore value, shape and connection together. The range end is not
    // checked, since moves of the range slider are not undoable.
    undo();
    EXPECT_EQ (stored (panel, "l0"), 0.7);
    EXPECT_EQ (stored (panel, "s1"), 4.0);
    EXPECT_EQ (stored (panel, "q2"), 1.0);
}

// Steps drawn on the unit's bars reach the step-sequencer engine, and the
// bars light the step the engine plays.
TEST_F (StepSeqFixture, DrawnStepsPlayInTheEngineAndThePlayingStepIsLit)
{
    auto& panel = unit();
    showEditor();
    ASSERT_TRUE (prepareProcessor());

    // Every bar pressed at its top: all steps 1.0.
    auto& bars = panel.getStepBars();
    // Two pixels to the right puts the pointer inside the first bar, while y stays at the top
    // edge, which stands for 1.0.
    const auto start = bars.getBar (0).getBounds().getTopLeft().toFloat() + juce::Point<float> (2.0f, 0.0f);
    bars.mouseDown (nqtest::mouseEventOn (bars, juce::ModifierKeys::leftButtonModifier, start, start));
    // The drag keeps that height and moves two pixels at a time, so no bar wider than that is
    // skipped.
    for (int x = (int) start.x; x < bars.getWidth(); x += 2)
        bars.mouseDrag (
            nqtest::mouseEventOn (bars, juce::ModifierKeys::leftButtonModifier, { (float) x, start.y }, start, true));
    bars.mouseUp (nqtest::mouseEventOn (bars, juce::ModifierKeys::leftButtonModifier, start, start));
    for (int i = 0; i < Mslider::numSteps; ++i)
        ASSERT_EQ (stored (panel, Mod_StepSeqPanel::valueSuffix (i)), 1.0) << i;

    // Free running, fast.
    store (panel, "h0", 0.0);
    store (panel, "k0", 1.0);

    const auto output = [this] { return lastModulationSample (24); };
    // With every step at 1.0 the output must settle at 1 whichever step is playing, so the test
    // needs no knowledge of the timing. Each poll processes four more blocks.
    ASSERT_TRUE (nqtest::runMessageLoopUntil (
        [&]
        {
            processBlocks (4);
            return std::abs (output() - 1.0f) < 1.0e-3f;
        },
        3000));

    for (int round = 0; round < 3; ++round)
    {
        processBlocks (20);
        // No blocks are processed while waiting for the light, so the step read here stays the
        // current one and the bars have time to catch up.
        const auto playing = p.modData.stepSeqUnits[0].displayStep.get();
        ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return bars.getLitStep() == playing; }, 2000)) << playing;
        EXPECT_EQ (bars.getBar (playing).findColour (juce::Slider::thumbColourId), juce::Colour (Mslider::playingArgb));
    }
    p.releaseResources();
}

// The window's preset bar saves and loads the unit's own preset: what the
// bar writes, loaded later, puts the steps back, and its dice is the unit's.
TEST_F (StepSeqFixture, TheWindowsPresetBarSavesAndLoadsTheUnitsPreset)
{
    auto& panel = unit();
    store (panel, "l3", 0.6);
    store (panel, "s3", 2.0);
    click (panel.getOpenButton());
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return mainPanel().getStepSeqEditor() != nullptr; }, 500));
    auto* window = mainPanel().getStepSeqEditor();
    EXPECT_EQ (window->getPresetBar().presetExtension, ".mstpsq");
    EXPECT_FALSE (window->getPresetBar().getBounds().isEmpty());

    const auto saved = window->createPresetElement ("Steps");
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("presetname"), "Steps");

    // Both values are overwritten with different ones, so only the loaded preset can bring 0.6 and
    // 2 back.
    store (panel, "l3", 0.1);
    store (panel, "s3", 5.0);
    ASSERT_TRUE (window->applyPresetElement (juce::ValueTree::fromXml (*saved)));
    EXPECT_DOUBLE_EQ (stored (panel, "l3"), 0.6);
    EXPECT_DOUBLE_EQ (stored (panel, "s3"), 2.0);

    window->presetBarDice (true); // right click: every step back to 0
    EXPECT_DOUBLE_EQ (stored (panel, "l3"), 0.0);
}

// One large editor covers the upper sections at a time, whatever its kind.
TEST_F (StepSeqFixture, OpeningTheControlSequencerWindowClosesTheStepWindow)
{
    auto& panel = unit();
    click (panel.getOpenButton());
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return mainPanel().getStepSeqEditor() != nullptr; }, 500));

    mainPanel().openTrigSeqEditor();
    // The step window must already be gone when the other one has opened, so there is no wait
    // here, only for the bars below.
    EXPECT_EQ (mainPanel().getStepSeqEditor(), nullptr);
    EXPECT_NE (mainPanel().getTrigSeqEditor(), nullptr);
    EXPECT_EQ (stored (panel, "w0"), 0.0);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return panel.getStepBars().isVisible(); }, 500));

    mainPanel().closeTrigSeqEditor();
    // Closing the second window must leave none open: the step window it replaced does not return.
    EXPECT_FALSE (mainPanel().isEditorOpen());
    EXPECT_TRUE (mainPanel().getFilterSection().isVisible());
}
