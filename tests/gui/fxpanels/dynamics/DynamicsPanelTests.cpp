/*
 * Checks the compressor and gate units from their stored properties through to what they show:
 * value texts, defaults, child positions, enabled state and the drawn curve. A rig holds each real
 * unit beside its processor, so a test can write to the model by suffix or move a slider, then
 * look at the other end. Layout numbers are tested on the static computeLayout alone, and one real
 * panel is then compared with that same function. Tests that change a live panel run the message
 * loop before they look at its display, and those that undo first clear the history and open a
 * transaction.
 */
#include "gui/fxpanels/dynamics/DynamicsPanel.h"
#include "model/FxDataHandler.h"

#include "../DynamicsUtilityRig.h"

using namespace nqtest;

namespace
{
    using R = juce::Rectangle<int>;
    using Kind = DynamicsPanel::Kind;
} // namespace

// The texts of both units at their sample points, defaults included.
TEST (DynamicsPanels, ValueTextsAtTheirSamplePoints)
{
    // The casts widen a single-precision value to double, which is the form the units hold:
    // 0.8728f becomes 0.87279999..., not 0.8728. Knobs are looked up by a bare letter such as "c",
    // the millisecond values by a full suffix such as "g0". The compressor's "e" rows fit 24 * v -
    // 12, so 0.75 gives 6, written with a plus sign.
    const nqtest::TextAtPoint cases[] = {
        { compType, "c", (double) 0.8728f, "0 dB" },
        { compType, "c", 0.0, "-60 dB" },
        { compType, "c", 1.0, "6 dB" },
        { compType, "d", 0.0, "1  :  1" },
        { compType, "d", (double) 0.552f, "3  :  1" },
        { compType, "d", 1.0, "10  :  1" },
        { compType, "e", 0.5, "0 dB" },
        { compType, "e", 0.0, "-12 dB" },
        { compType, "e", 0.75, "+6 dB" },
        { compType, "f", 1.0, "100 %" },
        { compType, "g0", (double) 0.15f, "15.91 ms" },
        { compType, "g0", 0.5, "92.3 ms" },
        { compType, "h0", (double) 0.43f, "174.7 ms" },
        { compType, "h0", 0.0, "10 ms" },
        { compType, "h0", 1.0, "1200 ms" },
        { gateType, "c", 0.0, "-60 dB" },
        { gateType, "c", 0.5, "-30 dB" },
        { gateType, "c", 1.0, "0 dB" },
        { gateType, "d", 0.5, "2.64  :  1" },
        { gateType, "d", 0.99, "9.72  :  1" },
        { gateType, "d", 1.0, "Inf  :  1" },
        { gateType, "e0", (double) 0.03f, "3.47 ms" },
        { gateType, "f0", 0.5, "227.7 ms" },
    };

    nqtest::expectTextsAtPoints<nqtest::DynamicsUtilityRig> (cases);
}

// A fresh unit holds the defaults as the doubles of their single-precision
// constants, and "Initialize" writes them back, clears the slots and the
// Makeup toggle, all without undo.
TEST (DynamicsPanels, FreshAndResetUnitsHoldTheDefaults)
{
    struct Case
    {
        int type;
        std::vector<std::pair<const char*, double>> values;
    };
    // These are compared exactly, hence the long decimals: a plain 0.03 is a different double from
    // the widened 0.03f, 0.029999999329447746.
    const Case cases[] = {
        { compType,
          { { "c0", 0.8727999925613403 },
            { "d0", 0.5519999861717224 },
            { "e0", 0.5 },
            { "f0", 1.0 },
            { "g0", 0.15000000596046448 },
            { "h0", 0.4300000071525574 },
            { "i0", 0.0 } } },
        { gateType, { { "c0", 0.5 }, { "d0", 0.5 }, { "e0", 0.029999999329447746 }, { "f0", 0.5 } } },
    };
    for (const auto& c : cases)
    {
        DynamicsUtilityRig rig (c.type);
        // Building and binding the unit must leave nothing to undo, or a user's first undo would
        // take back the defaults.
        EXPECT_FALSE (rig.p.undoManager.canUndo());
        for (const auto& [suffix, value] : c.values)
            EXPECT_EQ ((double) rig.property (suffix), value) << c.type << " " << suffix;

        // 0.3 equals none of the defaults above, so a value the reset skips shows up below. These
        // writes pass no undo manager, which leaves the last canUndo check to judge the reset
        // alone.
        for (const auto& [suffix, value] : c.values)
            rig.setProperty (suffix, 0.3);
        rig.setProperty ("c2", 0.7);
        rig.setProperty ("d3", 4);
        rig.setProperty ("a0", false);
        rig.unit->resetToDefaults();
        for (const auto& [suffix, value] : c.values)
            EXPECT_EQ ((double) rig.property (suffix), value) << c.type << " " << suffix << " after reset";
        // Slots and power are not in the value lists, so they are checked here; a0 went in as
        // false and must come back as 1, which is on.
        EXPECT_EQ ((double) rig.property ("c2"), 0.0);
        EXPECT_EQ ((double) rig.property ("d3"), 0.0);
        EXPECT_EQ ((double) rig.property ("a0"), 1.0);
        EXPECT_FALSE (rig.p.undoManager.canUndo());
    }

    DynamicsUtilityRig comp (compType);
    EXPECT_TRUE (comp.slider ("e").getProperties().contains ("biflag"));
    EXPECT_FALSE (comp.slider ("c").getProperties().contains ("biflag"));
    EXPECT_FLOAT_EQ (comp.unit->getPanelHeightFactor(), 1.5f);
    DynamicsUtilityRig gate (gateType);
    EXPECT_FLOAT_EQ (gate.unit->getPanelHeightFactor(), 1.24f);
}

// The worked layouts of both panels at a body of (0, 40, 1000, 300).
TEST (DynamicsPanels, LayoutAtTheWorkedBodySize)
{
    // The body starts at y = 40, not 0, so a layout that dropped the body's origin would fail.
    const R body (0, 40, 1000, 300);

    const auto comp = DynamicsPanel::computeLayout (Kind::compressor, body);
    // The first background is the display grown by one pixel on each side: x 253 - 1 = 252, width
    // 494 + 2 = 496. The second shares its x and width and starts 6 pixels below it, at 55 + 183 +
    // 6 = 244.
    EXPECT_EQ (comp.display, R (253, 56, 494, 181));
    EXPECT_EQ (comp.backgrounds[0], R (252, 55, 496, 183));
    EXPECT_EQ (comp.backgrounds[1], R (252, 244, 496, 81));
    EXPECT_EQ (
        comp.knobCaptions,
        (std::vector<R>{ { 30, 53, 195, 28 }, { 30, 171, 195, 28 }, { 775, 53, 195, 28 }, { 775, 223, 195, 28 } }));
    // Knobs run down the left column and then down the right, so index 2 is top right. Each sits 3
    // pixels under its caption: 53 + 28 + 3 = 84.
    EXPECT_EQ (
        comp.knobs,
        (std::vector<R>{ { 30, 84, 195, 77 }, { 30, 202, 195, 77 }, { 775, 84, 195, 77 }, { 775, 254, 195, 77 } }));
    // Makeup lies in the right column between the upper knob, which ends at 84 + 77 = 161, and the
    // lower caption at 223.
    EXPECT_EQ (comp.makeup, R (776, 171, 193, 36));
    EXPECT_EQ (comp.timeCaptions[0], R (281, 254, 203, 26));
    EXPECT_EQ (comp.timeBoxes[0], R (281, 282, 203, 33));
    EXPECT_EQ (comp.timeCaptions[1], R (516, 254, 203, 26));
    EXPECT_EQ (comp.timeBoxes[1], R (516, 282, 203, 33));

    const auto gate = DynamicsPanel::computeLayout (Kind::gate, body);
    // With a single knob column the gate's display grows to 650 wide, while its rows keep the
    // compressor's heights.
    EXPECT_EQ (gate.display, R (318, 56, 650, 181));
    EXPECT_EQ (gate.backgrounds[0], R (317, 55, 652, 183));
    EXPECT_EQ (gate.backgrounds[1], R (317, 244, 652, 81));
    EXPECT_EQ (gate.knobCaptions, (std::vector<R>{ { 37, 53, 246, 28 }, { 37, 171, 246, 28 } }));
    EXPECT_EQ (gate.knobs, (std::vector<R>{ { 37, 84, 246, 77 }, { 37, 202, 246, 77 } }));
    EXPECT_EQ (gate.timeCaptions[0], R (353, 254, 269, 26));
    EXPECT_EQ (gate.timeBoxes[0], R (353, 282, 269, 33));
    EXPECT_EQ (gate.timeCaptions[1], R (664, 254, 269, 26));
    EXPECT_EQ (gate.timeBoxes[1], R (664, 282, 269, 33));

    // Tiny bodies never give negative sizes.
    for (const auto kind : { Kind::compressor, Kind::gate })
        for (const auto& tiny : { R (0, 0, 3, 0), R (0, 0, 0, 4), R (5, 5, 10, 10) })
        {
            const auto l = DynamicsPanel::computeLayout (kind, tiny);
            for (const auto& r : l.knobs)
                EXPECT_TRUE (r.getWidth() >= 0 && r.getHeight() >= 0) << r.toString();
            for (const auto& r : l.timeBoxes)
                EXPECT_TRUE (r.getWidth() >= 0 && r.getHeight() >= 0) << r.toString();
            EXPECT_TRUE (l.display.getWidth() >= 0 && l.display.getHeight() >= 0);
        }
}

// A real panel puts its children where the layout says.
TEST (DynamicsPanels, PanelsPlaceTheirChildren)
{
    DynamicsUtilityRig rig (compType, 400, 300);
    auto& unit = rig.as<FX_CompPnl>();
    // The expected layout comes from the panel's own body area, so this checks the placing and not
    // the numbers. The last knob and the last time box are compared, which also pins the index
    // order.
    const auto l = DynamicsPanel::computeLayout (Kind::compressor, unit.getBodyArea());
    EXPECT_EQ (unit.getDisplay().getBounds(), l.display);
    EXPECT_EQ (unit.getKnob (3).getBounds(), l.knobs[3]);
    EXPECT_EQ (unit.makeupButton.getBounds(), l.makeup);
    EXPECT_EQ (unit.getTimeBox (1).getBounds(), l.timeBoxes[1]);
    EXPECT_EQ (unit.getBackground (1).getDrawableBounds().toNearestInt(), l.backgrounds[1]);
}

// Power off greys every control and hides the display; undo of the click
// brings both back.
TEST (DynamicsPanels, PowerHidesTheDisplayAndUndoBringsItBack)
{
    for (const auto type : { compType, gateType })
    {
        DynamicsUtilityRig rig (type);
        // The delayed power refresh has to run first, or it could land in the middle of the checks
        // below.
        rig.settle (550);
        auto& unit = rig.as<DynamicsPanel>();
        EXPECT_TRUE (unit.getDisplay().isVisible());

        // With the history emptied and a new transaction open, the single undo below can only take
        // back the click.
        rig.p.undoManager.clearUndoHistory();
        rig.p.undoManager.beginNewTransaction();
        unit.getPowerButton().triggerClick();
        // triggerClick posts a message instead of clicking at once, so nothing has changed until
        // the loop runs.
        runMessageLoopFor (20);
        EXPECT_FALSE (unit.getDisplay().isVisible()) << type;
        for (const auto& row : unit.getControls())
            EXPECT_FALSE (row.widget->isEnabled()) << type << " " << row.suffix;
        EXPECT_FALSE (unit.getTimeCaption (0).isEnabled());
        EXPECT_FALSE (unit.getCtrlSeqTarget().isEnabled());

        ASSERT_TRUE (rig.p.undoManager.undo());
        runMessageLoopFor (20);
        EXPECT_TRUE (unit.getDisplay().isVisible()) << type;
        for (const auto& row : unit.getControls())
            EXPECT_TRUE (row.widget->isEnabled()) << type << " " << row.suffix;
    }
}

// The threshold and ratio knobs move the curve, and so do an undo and a
// unit preset, which reach the knobs without a change notification; a unit
// preset keeps the knobs' modulation slots.
TEST (DynamicsPanels, KnobsMoveTheCurveAndPresetsKeepTheSlots)
{
    DynamicsUtilityRig rig (gateType, 400, 300);
    auto& unit = rig.as<FX_GatePnl>();
    // Reads the bounds anew at each call and returns a copy, so results taken at different moments
    // can be compared.
    const auto curve = [&unit] { return unit.getDisplay().getCurve().getPath().getBounds(); };
    const auto before = curve();
    rig.p.undoManager.clearUndoHistory();
    rig.p.undoManager.beginNewTransaction();
    // The synchronous notification reaches the slider's listeners before setValue returns. The
    // result, threshold 0.9 with the default ratio 0.5, is kept in moved for the final check.
    rig.slider ("c").setValue (0.9, juce::sendNotificationSync);
    runMessageLoopFor (20);
    const auto moved = curve();
    EXPECT_NE (moved, before);

    ASSERT_TRUE (rig.p.undoManager.undo());
    runMessageLoopFor (20);
    EXPECT_EQ (curve(), before) << "undo";
    // A steeper ratio brings the left end of the gate's curve closer to the knee, so the bounds
    // alone reveal the change.
    rig.setProperty ("d0", 1.0);
    runMessageLoopFor (20);
    EXPECT_NE (curve(), before) << "a ratio written into the unit";
    rig.setProperty ("d0", 0.5);
    rig.setProperty ("c0", 0.9);

    // The preset is taken with c0 at 0.9, d0 at 0.5 and d1 at 3. Then d1 becomes 6 and c0 becomes
    // 0.1, so applying it must bring back the threshold yet leave d1 at 6.
    rig.setProperty ("d1", 3);
    // fromXml builds a separate tree, so the writes that follow do not alter the preset.
    const auto preset = juce::ValueTree::fromXml (*rig.unit->createPresetTree ("p"));
    rig.setProperty ("d1", 6);
    rig.setProperty ("c0", 0.1);
    rig.unit->applyPresetTree (preset);
    EXPECT_EQ ((int) rig.property ("d1"), 6);
    EXPECT_EQ ((double) rig.property ("c0"), 0.9);
    runMessageLoopFor (20);
    EXPECT_EQ (curve(), moved) << "a unit preset";
}
