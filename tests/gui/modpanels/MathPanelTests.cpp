/*
 * Exercises the math unit's panel: which drags its three source slots take, how stored sources are
 * read and shown, and how power, undo and reset act on it. A drop stores a source row in the unit
 * tree, from where the slot's text and colour and the engine's record follow, partly on the
 * message loop. The last test follows that path to the sound engine, from a macro knob through its
 * host parameter to the math unit's output block.
 */
#include "gui/modpanels/Mod_MacroPanel.h"
#include "gui/modpanels/Mod_MathPanel.h"
#include "model/ModDataHandler.h"
#include "support/ProcessorRackRig.h"

#include "ModUnitFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
    using Fixture = nqtest::ModUnitFixture;

    // Builds a drag with no source component, which is enough where the slot is to decide by the
    // description alone. The engine test passes a real drag item instead.
    juce::DragAndDropTarget::SourceDetails dragOf (const char* description)
    {
        return { juce::var (description), nullptr, {} };
    }
} // namespace

TEST_F (Fixture, DroppedSourcesFillTheMathSlotsAndOthersAreRefused)
{
    auto& panel = insert<Mod_MathPanel> (52);
    auto tree = panel.getUnitTree();
    const juce::SharedResourcePointer<GuiColourTheme> theme;

    struct Case
    {
        int slot;
        const char* description;
        bool accepted;
        int row;          // stored after the drop
        const char* text; // shown after the drop
        juce::Colour colour;
    };

    const auto xyDark = juce::Colour (0xffe1948e); // theme colour 29 times 0.9090909
    // The cases share one panel and depend on their order. A refused drag expects what the last
    // accepted one left in that slot: XY2 puts row 18 into slot 0, and the three refusals for slot
    // 0 still find 18 there. MACRO6 replaces GATESEQ4 in slot 2, so a filled slot can be
    // overwritten.
    const Case cases[] = {
        { 1, "LFO1", true, 1, "1", theme->getColour (25).brighter (0.1f) },
        { 0, "XY2", true, 18, "Y1", xyDark.brighter (0.1f) },
        { 2, "GATESEQ4", true, 52, "4", theme->getColour (33).brighter (0.1f) },
        { 2, "MACRO6", true, 46, "6", theme->getColour (32).brighter (0.1f) },
        { 1, "MATH1", false, 1, "1", theme->getColour (25).brighter (0.1f) }, // a math output: slot unchanged
        { 0, "MATH4", false, 18, "Y1", xyDark.brighter (0.1f) },
        { 0, "tsq3", false, 18, "Y1", xyDark.brighter (0.1f) },
        { 0, "52_panel", false, 18, "Y1", xyDark.brighter (0.1f) },
    };
    const char* const properties[] = { "M_J0_c0", "M_J0_d0", "M_J0_e0" };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        auto& slot = panel.getSlot (c.slot);
        EXPECT_EQ (slot.isInterestedInDragSource (dragOf (c.description)), c.accepted);
        // JUCE delivers a drop just to a target that declared interest, so itemDropped is not
        // called for a refused source.
        if (c.accepted)
            slot.itemDropped (dragOf (c.description));
        nqtest::runMessageLoopFor (20); // the drop notifies asynchronously

        EXPECT_EQ ((int) tree[properties[c.slot]], c.row);
        EXPECT_EQ (slot.getShownText(), c.text);
        EXPECT_EQ (slot.getShownColour(), c.colour);
    }

    EXPECT_EQ (p.modData.mathUnits[0].sourceA.get(), 18);
    EXPECT_EQ (p.modData.mathUnits[0].sourceB.get(), 1);

    click (panel.getSlot (1).getClearButton());
    nqtest::runMessageLoopFor (20);
    EXPECT_EQ ((int) tree["M_J0_d0"], 0);
    EXPECT_EQ (panel.getSlot (1).getShownText(), "--");
    EXPECT_EQ (panel.getSlot (1).getShownColour(), juce::Colour (0xff606060).brighter (0.1f));
}

TEST_F (Fixture, AFreshMathUnitIsEmptyAddingAtFullLevel)
{
    auto& panel = insert<Mod_MathPanel> (53);

    EXPECT_EQ (panel.getTitleLabel().getText(), "MATH2");
    EXPECT_EQ (panel.getModDragItem().getDragDescription(), "MATH2");
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (panel.getSlot (i).getShownText(), "--");
        EXPECT_EQ (panel.getSlot (i).getLevelBar().getValue(), 1.0);
    }
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ (panel.getOperation (i).getSelectedIndex(), 0);

    EXPECT_EQ (panel.getSmoothKnob().getTextFromValue (panel.getSmoothKnob().getValue()), "0%");
    EXPECT_EQ (panel.getLevelKnob().getTextFromValue (panel.getLevelKnob().getValue()), "100");

    struct Case
    {
        double value;
        const char* smooth;
        const char* level;
    };
    // The texts cut the fraction off and do not round: 0.259 shows as 25, and 0.999 still as 99.
    for (const auto c :
         { Case{ 0.0, "0%", "0" }, Case{ 0.259, "25%", "25" }, Case{ 0.999, "99%", "99" }, Case{ 1.0, "100%", "100" } })
    {
        EXPECT_EQ (panel.getSmoothKnob().getTextFromValue (c.value), c.smooth);
        EXPECT_EQ (panel.getLevelKnob().getTextFromValue (c.value), c.level);
    }
}

// A stored source beyond the sources a math unit reads (its own output, or
// past every source) reads as none, when the unit is bound and when a load
// or an undo brings it later, and stays in the tree as it was stored.
TEST_F (Fixture, AStoredSourcePastTheSourcesReadsAsNoneAndStaysStored)
{
    // Row 52 is the last source a math unit reads, so of these three values just the one in e0
    // shows. The tree is filled before the order is loaded, which makes the binding itself meet
    // the bad rows. Order entry 540 is type 540 / 10 - 1 = 53.
    juce::ValueTree unit ("M_J1_");
    unit.setProperty ("M_J1_c0", 55, nullptr); // MATH3: a math unit's own output
    unit.setProperty ("M_J1_d0", 70, nullptr);
    unit.setProperty ("M_J1_e0", 52, nullptr);
    p.modMainTree.appendChild (unit, nullptr);
    loadOrder ("MOD:540");

    auto* panel = dynamic_cast<Mod_MathPanel*> (content.findUnit (53));
    ASSERT_NE (panel, nullptr);
    nqtest::runMessageLoopFor (50);
    EXPECT_EQ ((int) unit["M_J1_c0"], 55);
    EXPECT_EQ ((int) unit["M_J1_d0"], 70);
    EXPECT_EQ ((int) unit["M_J1_e0"], 52);
    EXPECT_EQ (panel->getSlot (0).getShownText(), "--");
    EXPECT_EQ (panel->getSlot (1).getShownText(), "--");
    EXPECT_EQ (panel->getSlot (2).getShownText(), "4");

    // Written while the unit is bound, as a state load or an undo writes it.
    struct Case
    {
        juce::var stored;
        const char* shown;
        int row;
    };
    // 53 is the first row past the limit, and the string covers a value loaded from text. NaN and
    // 1e300 fit no int, so a plain cast would give no defined row. 52.9 loses its fraction and
    // still counts as 52.
    for (const auto& c : { Case{ 60, "--", 0 }, Case{ 53, "--", 0 }, Case{ "60", "--", 0 }, Case{ -4, "--", 0 },
                           Case{ std::numeric_limits<double>::quiet_NaN(), "--", 0 }, Case{ 1e300, "--", 0 },
                           Case{ 52.9, "4", 52 }, Case{ 1, "1", 1 } })
    {
        SCOPED_TRACE (c.stored.toString());
        unit.setProperty ("M_J1_c0", c.stored, nullptr);
        nqtest::runMessageLoopFor (20);
        EXPECT_EQ (panel->getSlot (0).getShownText(), c.shown);
        EXPECT_EQ (panel->getSlot (0).getSourceRow(), c.row);
        // NaN is unequal to itself, so the type and value comparison fails for it even when it was
        // left alone; the second condition lets that one case through.
        EXPECT_TRUE (unit["M_J1_c0"].equalsWithSameType (c.stored) || c.stored != c.stored) << "left as stored";
    }
}

TEST_F (Fixture, SwitchingAMathUnitOffDisablesSlotsButNotTheLabels)
{
    auto& panel = insert<Mod_MathPanel> (52);
    // A source is dropped first because the label drawable has to be visible before the power
    // click can be seen to hide it.
    panel.getSlot (0).itemDropped (dragOf ("LFO2"));
    nqtest::runMessageLoopFor (20);
    ASSERT_TRUE (panel.getSlot (0).getLabelDrawable().isVisible());

    click (panel.getPowerButton());
    nqtest::runMessageLoopFor (20);

    EXPECT_FALSE (panel.getSlot (0).getLabelDrawable().isVisible());
    EXPECT_FALSE (panel.getSlot (1).isInterestedInDragSource (dragOf ("LFO1")));
    EXPECT_FALSE (panel.getOperation (0).isEnabled());
    EXPECT_FALSE (panel.getSmoothKnob().isEnabled());
    // isEnabled() is false below a disabled parent, so these labels pass because the unit disables
    // its controls singly and not the whole panel.
    EXPECT_TRUE (panel.getSmoothLabel().isEnabled());
    EXPECT_TRUE (panel.getLevelLabel().isEnabled());
}

TEST_F (Fixture, AnUndoneOperationShowsAgainSoonAfter)
{
    auto& panel = insert<Mod_MathPanel> (52);
    auto& row = panel.getOperation (1);

    newStep();
    click (row.getButton (2));
    EXPECT_EQ ((int) panel.getUnitTree()["M_J0_g0"], 2);
    EXPECT_EQ (p.modData.mathUnits[0].operationC.get(), 2);

    undo();
    EXPECT_EQ ((int) panel.getUnitTree()["M_J0_g0"], 0);
    // The tree is back right after the undo, whereas the row of buttons follows later and is
    // polled for up to 300 ms.
    EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return row.getSelectedIndex() == 0; }, 300));
    EXPECT_TRUE (row.getButton (0).getToggleState());
}

TEST_F (Fixture, AMathResetIsOneUndoableStep)
{
    auto& panel = insert<Mod_MathPanel> (54);
    auto tree = panel.getUnitTree();
    // The three arrays run in parallel, one entry per property. In each place changed differs from
    // reset, so neither the reset nor the undo can skip a property unnoticed.
    const char* names[] = { "M_J2_a0", "M_J2_0",  "M_J2_c0", "M_J2_d0", "M_J2_e0", "M_J2_f0",
                            "M_J2_g0", "M_J2_h0", "M_J2_i0", "M_J2_j0", "M_J2_k0", "M_J2_l0" };
    const double changed[] = { 0, 4, 3, 9, 41, 2, 1, 0.5, 0.25, 0.5, 0.75, 0.3 };
    const double reset[] = { 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1 };

    for (size_t i = 0; i < std::size (names); ++i)
        tree.setProperty (names[i], changed[i], nullptr);

    newStep();
    panel.resetToDefaults();
    for (size_t i = 0; i < std::size (names); ++i)
        EXPECT_EQ ((double) tree[names[i]], reset[i]) << names[i];

    undo();
    for (size_t i = 0; i < std::size (names); ++i)
        EXPECT_EQ ((double) tree[names[i]], changed[i]) << names[i] << " after undo";
}

// A macro knob moved in the editor reaches the macro engine through its host
// parameter, and a math unit whose slot took that macro by drop outputs it.
TEST_F (Fixture, AMacroDroppedOnAMathSlotDrivesTheMathOutputInTheEngine)
{
    loadOrder ("MOD:410 530");
    auto* macros = dynamic_cast<Mod_MacroPanel*> (content.findUnit (40));
    auto* math = dynamic_cast<Mod_MathPanel*> (content.findUnit (52));
    ASSERT_NE (macros, nullptr);
    ASSERT_NE (math, nullptr);

    ASSERT_TRUE (nqtest::prepareRackProcessor (p, "FX:10 80", 48000.0, 256));
    juce::AudioBuffer<float> buffer (3, 256);
    juce::MidiBuffer midi;
    auto& engines = p.getMainEngine().getModEngineHandler();
    const auto process = [&]
    {
        buffer.clear();
        p.processBlock (buffer, midi);
    };
    // The engines appear some time after the order is loaded, so blocks are processed while the
    // message loop runs, until both units have one or 3 seconds are over.
    ASSERT_TRUE (nqtest::runMessageLoopUntil (
        [&]
        {
            process();
            return engines.getNumEngines() == 2;
        },
        3000));

    auto& dragItem = macros->getMacro (0).dragItem;
    ASSERT_TRUE (math->getSlot (0).isInterestedInDragSource ({ dragItem.getDragDescription(), &dragItem, {} }));
    math->getSlot (0).itemDropped ({ dragItem.getDragDescription(), &dragItem, {} });
    nqtest::runMessageLoopFor (20);

    macros->getMacro (0).knob.knob.setValue (0.75, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (p.valueTreeState.getRawParameterValue ("M_H0_e0")->load(), 0.75f);

    // Finds the math engine by its type, as its place in the list is not assumed, and reads one
    // sample inside the 256 sample block. The -99 for a missing engine is far from either expected
    // output.
    const auto mathOutput = [&]() -> float
    {
        for (int i = 0; i < engines.getNumEngines(); ++i)
            if (auto* engine = engines.getEngine (i); engine != nullptr && engine->getTypeId() == 52)
                return engine->getModulationBlock().getSample (52, 100);
        return -99.0f;
    };

    // Four blocks are 1024 samples, about 21 ms at 48 kHz, for the new knob value to arrive and
    // settle at the output.
    for (int b = 0; b < 4; ++b)
        process();
    EXPECT_NEAR (mathOutput(), 0.75f, 1e-5f);

    // The level scales the result: 0.75 * 0.5 = 0.375.
    math->getLevelKnob().setValue (0.5, juce::sendNotificationSync);
    for (int b = 0; b < 4; ++b)
        process();
    EXPECT_NEAR (mathOutput(), 0.375f, 1e-5f);
}
