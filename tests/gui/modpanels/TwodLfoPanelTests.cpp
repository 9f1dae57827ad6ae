/*
 * Tests a two-dimensional LFO's display, first alone on a bare model and then inside its rack
 * unit. The display tests write outputs and figures straight into an engine record and call the
 * display by hand, so they need no message loop. The unit tests insert a panel through the
 * fixture, change its value tree and mostly let the message loop run before reading the controls,
 * the engine record and the drawn paths. Inserting number 32 gives the unit with prefix M_G0_ and
 * record 0, 33 the one with M_G1_ and record 1.
 */
#include "gui/modpanels/Mod_TwodLfoPanel.h"
#include "model/ModDataHandler.h"

#include "ModUnitFixture.h"

#include <gtest/gtest.h>

namespace
{
    using Fixture = nqtest::ModUnitFixture;

    // The chooser a shape menu holds.
    TwodShapeSelPanel2* chooserOf (const juce::PopupMenu& menu)
    {
        // Looks only at the menu's own items, not into submenus. The item keeps ownership of the
        // chooser, so the pointer is good only while the caller's menu lives.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (auto* chooser = dynamic_cast<TwodShapeSelPanel2*> (it.getItem().customComponent.get()))
                return chooser;
        return nullptr;
    }
} // namespace

TEST (TwodLfoDispPanel, MarginDotAndStrokeFollowTheHeight)
{
    struct Case
    {
        // At height 100 the margin is a twentieth, 5. The same share would be 0.5 at height 10 and
        // 50 at height 1000, where 1 and 20 are expected, so the other two rows cover the limits.
        int height;
        float margin, stroke;
    };

    // Declared before the model, which is given its address, so that it is destroyed after it.
    juce::UndoManager undo;
    ModDataHandler model (&undo);

    for (const auto c : { Case{ 100, 5.0f, 1.8f }, Case{ 10, 1.0f, 1.0f }, Case{ 1000, 20.0f, 2.0f } })
    {
        SCOPED_TRACE (c.height);
        TwodLfoDispPanel display (model, 0);
        display.setBounds (0, 0, 200, c.height);

        EXPECT_FLOAT_EQ (display.getMargin(), c.margin);
        EXPECT_EQ (display.getCurveArea(),
                   juce::Rectangle<float> (c.margin, c.margin, 200.0f - 2 * c.margin, c.height - 2 * c.margin));
        // The stroke depends on the curve area's height, not the display's: height 100 less two
        // margins of 5 leaves 90, which gives 1.8.
        EXPECT_FLOAT_EQ (TwodLfoDispPanel::strokeFor (display.getCurveArea().getHeight()), c.stroke);

        display.pollOutput();
        EXPECT_FLOAT_EQ (display.getDot().getDrawableBounds().getWidth(), 2 * c.margin) << "the dot is 2r across";
    }
}

TEST (TwodLfoDispPanel, TheDotFollowsTheEnginesOutputInTheCurveArea)
{
    juce::UndoManager undo;
    ModDataHandler model (&undo);
    auto& record = model.twodLfoUnits[2];

    struct Case
    {
        float x, y;
        juce::Point<float> centre; // in a display 300 x 100: margin 5, area 290 x 90
    };

    // The index must be that of the record written below, as the display reads its dot position
    // from there.
    TwodLfoDispPanel display (model, 2);
    display.setBounds (0, 0, 300, 100);

    // Outputs run from -1 to 1 across the area, with y pointing up. For 0.5, -0.5 the centre is x
    // = 5 + 0.75 * 290 = 222.5 and y = 5 + 0.75 * 90 = 72.5.
    for (const auto c : { Case{ 1.0f, 1.0f, { 295.0f, 5.0f } }, Case{ -1.0f, -1.0f, { 5.0f, 95.0f } },
                          Case{ 0.0f, 0.0f, { 150.0f, 50.0f } }, Case{ 0.5f, -0.5f, { 222.5f, 72.5f } } })
    {
        record.displayX = c.x;
        record.displayY = c.y;
        display.pollOutput();
        const auto dot = display.getDot().getDrawableBounds();
        EXPECT_NEAR (dot.getCentreX(), c.centre.x, 1e-3f) << c.x << ", " << c.y;
        EXPECT_NEAR (dot.getCentreY(), c.centre.y, 1e-3f) << c.x << ", " << c.y;
    }

    // The figure is drawn in the same area: its top edge lies on the top of
    // the area for shape 4 (a circle) at full size.
    record.figure = 4;
    // The figure was written straight into the record, so the curve is rebuilt by hand before its
    // bounds are read.
    display.rebuildShape();
    const auto curve = display.getCurve().getDrawableBounds();
    EXPECT_NEAR (curve.getY(), 5.0f - 0.9f, 0.05f) << "half the 1.8 stroke above the area's top";
    EXPECT_NEAR (curve.getBottom(), 95.0f + 0.9f, 0.05f);
}

TEST (TwodLfoDispPanel, DisablingEmptiesCurveAndDotAtOnceAndEnablingRestoresThem)
{
    juce::UndoManager undo;
    ModDataHandler model (&undo);
    model.twodLfoUnits[0].displayX = 0.3f;

    TwodLfoDispPanel display (model, 0);
    display.setBounds (0, 0, 120, 120);
    display.pollOutput();
    // Both paths must hold something first, or the checks for emptiness below would prove nothing.
    ASSERT_FALSE (display.getCurve().getPath().isEmpty());
    ASSERT_FALSE (display.getDot().getPath().isEmpty());

    display.setEnabled (false);
    EXPECT_TRUE (display.getCurve().getPath().isEmpty());
    EXPECT_TRUE (display.getDot().getPath().isEmpty());
    EXPECT_FALSE (display.isPolling());

    // No poll follows, so enabling must itself bring back the dot as well as the curve.
    display.setEnabled (true);
    EXPECT_FALSE (display.getCurve().getPath().isEmpty());
    EXPECT_FALSE (display.getDot().getPath().isEmpty());
}

TEST (TwodLfoDispPanel, AUnitIndexPastTheRecordsIsARangeError)
{
    juce::UndoManager undo;
    ModDataHandler model (&undo);
    TwodLfoDispPanel display (model, 5);
    // Building the display with a bad index must not throw, as that happens outside the check; the
    // error comes when the first size is set.
    EXPECT_THROW (display.setBounds (0, 0, 50, 50), std::out_of_range);
}

//==============================================================================
TEST_F (Fixture, ATwodLfoStartsWithItsDefaultsAndTexts)
{
    auto& panel = insert<Mod_TwodLfoPanel> (33);
    auto tree = panel.getUnitTree();

    EXPECT_EQ (tree.getType().toString(), "M_G1_");
    EXPECT_EQ (panel.getTitleLabel().getText(), "2DLFO2");
    // Each unit has two drag sources, X and Y, so the second unit's are numbers 3 and 4.
    EXPECT_EQ (panel.getDragItems().dragX.getDragDescription(), "TDLFO3");
    EXPECT_EQ (panel.getDragItems().dragY.getDragDescription(), "TDLFO4");
    EXPECT_FALSE (panel.getModDragItem().isVisible());

    EXPECT_EQ ((int) tree["M_G1_s0"], 0);
    EXPECT_EQ ((int) tree["M_G1_j0"], 7);
    auto& boxes = panel.getNumberBoxes().boxes;
    EXPECT_EQ (boxes[TwodLfoNumboxPanel::shapeBox].knob.getTextFromValue (boxes[0].knob.getValue()), "0");
    EXPECT_EQ (boxes[TwodLfoNumboxPanel::sizeBox].knob.getTextFromValue (boxes[1].knob.getValue()), "100");
    auto& rate = panel.getRateControl().freeRateKnob.knob;
    EXPECT_EQ (rate.getTextFromValue (rate.getValue()).trim(), "0.31 Hz");

    // The text cuts the percentage off instead of rounding it: 0.505 shows 50 and 0.999 shows 99,
    // so 100 appears only at the full value.
    for (const auto c : { std::pair{ 0.0, "0" }, std::pair{ 0.009, "0" }, std::pair{ 0.505, "50" },
                          std::pair{ 0.999, "99" }, std::pair{ 1.0, "100" } })
        EXPECT_EQ (TwodLfoNumboxPanel::shapeRow.text (c.first), c.second) << c.first;

    EXPECT_EQ (p.modData.twodLfoUnits[1].size.value.get(), 1.0f);
}

TEST_F (Fixture, ATwodLfoResetIsOneUndoableStep)
{
    auto& panel = insert<Mod_TwodLfoPanel> (32);
    auto tree = panel.getUnitTree();
    // Some changed slots hold an amount without a source, which a slot
    // clears when it connects: that must not fall between reset and undo.
    ASSERT_TRUE (waitForSlotsToConnect (panel));

    const std::pair<const char*, double> changed[] = { { "M_G0_a0", 0 },   { "M_G0_0", 3 },    { "M_G0_h0", 1 },
                                                       { "M_G0_i0", 2 },   { "M_G0_j0", 11 },  { "M_G0_j3", 9 },
                                                       { "M_G0_k0", 0.9 }, { "M_G0_k2", 0.4 }, { "M_G0_s0", 4 },
                                                       { "M_G0_l0", 0.6 }, { "M_G0_l1", 3 },   { "M_G0_m0", 0.2 },
                                                       { "M_G0_m2", -0.5 } };
    // Written without an undo manager, so the undo below can't take these values back and must
    // return exactly to them.
    for (const auto& [name, value] : changed)
        tree.setProperty (name, value, nullptr);

    // Starts a new undo step, which keeps the insertion of the unit out of the one that the reset
    // fills.
    newStep();
    panel.resetToDefaults();

    // The rate is compared with 0.3f widened to double, because that differs from the double 0.3
    // and the comparison is exact.
    const std::pair<const char*, double> defaults[] = {
        { "M_G0_a0", 1 }, { "M_G0_z0", 0 }, { "M_G0_0", 0 },  { "M_G0_h0", 0 },
        { "M_G0_i0", 0 }, { "M_G0_j0", 7 }, { "M_G0_j3", 0 }, { "M_G0_k0", (double) 0.3f },
        { "M_G0_k2", 0 }, { "M_G0_s0", 0 }, { "M_G0_l0", 0 }, { "M_G0_l1", 0 },
        { "M_G0_l2", 0 }, { "M_G0_m0", 1 }, { "M_G0_m1", 0 }, { "M_G0_m2", 0 }
    };
    for (const auto& [name, value] : defaults)
        EXPECT_EQ ((double) tree[name], value) << name;

    undo();
    for (const auto& [name, value] : changed)
        EXPECT_EQ ((double) tree[name], value) << name << " after undo";
}

TEST_F (Fixture, TheChooserSetsTheShapeAndTheDisplayRedrawsAtOnce)
{
    auto& panel = insert<Mod_TwodLfoPanel> (32);
    const auto before = panel.getDisplay().getCurve().getPath().getBounds();

    auto menu = panel.buildShapeMenu (1000, 500);
    auto* chooser = chooserOf (menu);
    ASSERT_NE (chooser, nullptr);

    int w = 0, h = 0;
    chooser->getIdealSize (w, h);
    EXPECT_EQ (w, 80);
    EXPECT_EQ (h, 300);

    chooser->choose (3);
    nqtest::runMessageLoopFor (20);
    EXPECT_EQ ((int) panel.getUnitTree()["M_G0_s0"], 3);
    EXPECT_EQ (p.modData.twodLfoUnits[0].figure.get(), 3);
    EXPECT_NE (panel.getDisplay().getCurve().getPath().getBounds(), before) << "redrawn without a timer";

    // The Shape box redraws it too.
    const auto withShape3 = panel.getDisplay().getCurve().getPath().getBounds();
    // This property starts at 1, so 0.5 is a real change and the bounds must move away from those
    // of shape 3.
    panel.getUnitTree().setProperty ("M_G0_m0", 0.5, nullptr);
    nqtest::runMessageLoopFor (20);
    EXPECT_NE (panel.getDisplay().getCurve().getPath().getBounds(), withShape3);
}

TEST_F (Fixture, AChooserWhoseUnitWasRemovedOnlyClosesItsMenu)
{
    auto& panel = insert<Mod_TwodLfoPanel> (32);
    auto menu = panel.buildShapeMenu (1000, 500);
    auto* chooser = chooserOf (menu);
    ASSERT_NE (chooser, nullptr);

    // Deletes the unit, so the panel reference dangles from here on. The chooser lives on because
    // the local menu holds it.
    loadOrder ("");
    ASSERT_EQ (content.findUnit (32), nullptr);

    chooser->choose (5); // must not reach the deleted panel
    // Passes when the unit's tree is gone, since a missing child has no properties, and also when
    // the tree remains without the chosen 5.
    EXPECT_FALSE (p.modMainTree.getChildWithName ("M_G0_").hasProperty ("M_G0_s0") &&
                  (int) p.modMainTree.getChildWithName ("M_G0_")["M_G0_s0"] == 5);
}

TEST_F (Fixture, SwitchingATwodLfoOffDisablesItsControlsAndEmptiesTheDisplay)
{
    auto& panel = insert<Mod_TwodLfoPanel> (34);
    ASSERT_FALSE (panel.getDisplay().getCurve().getPath().isEmpty());

    click (panel.getPowerButton());
    // Gives the click time to reach the controls and the display before they are read.
    nqtest::runMessageLoopFor (50);

    EXPECT_FALSE (panel.getShapeButton().isEnabled());
    EXPECT_FALSE (panel.getNumberBoxes().isEnabled());
    EXPECT_FALSE (panel.getRateControl().isEnabled());
    EXPECT_FALSE (panel.getDragItems().isEnabled());
    EXPECT_TRUE (panel.getDisplay().getCurve().getPath().isEmpty());
    EXPECT_TRUE (panel.getDisplay().getDot().getPath().isEmpty());
}

TEST_F (Fixture, ATwodLfoPresetKeepsTheModulationSlots)
{
    auto& panel = insert<Mod_TwodLfoPanel> (32);
    auto tree = panel.getUnitTree();
    tree.setProperty ("M_G0_l0", 0.25, nullptr);
    tree.setProperty ("M_G0_l1", 1, nullptr);
    tree.setProperty ("M_G0_k3", 2, nullptr);
    // The preset goes through XML into a tree of its own, so the writes below don't alter it.
    const auto saved = juce::ValueTree::fromXml (*panel.createPresetTree ("p"));

    // Every value now differs from the saved one, which shows who wins: l0 returns to the preset's
    // 0.25, while the slot values l1 and k3 stay at 5 and 6 instead of going back to 1 and 2.
    tree.setProperty ("M_G0_l0", 0.75, nullptr);
    tree.setProperty ("M_G0_l1", 5, nullptr);
    tree.setProperty ("M_G0_k3", 6, nullptr);
    panel.applyPresetTree (saved);

    EXPECT_EQ ((double) tree["M_G0_l0"], 0.25);
    EXPECT_EQ ((int) tree["M_G0_l1"], 5);
    EXPECT_EQ ((int) tree["M_G0_k3"], 6);
}
