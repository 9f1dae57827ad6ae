/*
 * Tests the bodies of the LFO, random, envelope, XY and 2-D LFO modulator units inside a real
 * editor rack, plus the LFO curve computation on its own. Control data runs one way: a click, pad
 * gesture or slot setter writes a property into the unit's tree, and from there it reaches the
 * unit's record in the processor's modulation data. Display data runs the other way: a test writes
 * the record's display fields, or runs audio blocks that do, and waits for a polling display to
 * redraw. Widgets and displays react on the message loop, so most checks of them follow a bounded
 * wait, and the editor must be on screen before a display is expected to poll. Undo checks rely on
 * a new transaction being begun just before the action under test.
 */
#include "gui/OnScreen.h"
#include "gui/modpanels/Mod_EnvfPanel.h"
#include "gui/modpanels/Mod_LfoPanel.h"
#include "gui/modpanels/Mod_RndPanel.h"
#include "gui/modpanels/Mod_TwodLfoPanel.h"
#include "gui/modpanels/Mod_XyPanel.h"
#include "model/ModDataHandler.h"

#include "../editor/RackFixture.h"
#include "../widgets/EditorRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <type_traits>
#include <vector>

// The displays read the records field by field while the engines write them;
// a whole-record copy must not compile.
static_assert (! std::is_copy_constructible_v<LfoUnitRecord> && ! std::is_copy_assignable_v<RndUnitRecord> &&
               ! std::is_copy_constructible_v<EnvfUnitRecord> && ! std::is_copy_constructible_v<XyUnitRecord>);

namespace
{
    // One expected or assigned property of a unit. Switches, source rows and knob positions are
    // all held as double, so one table can mix them and one comparison serves them all.
    struct Prop
    {
        // The name without the unit's prefix, so one table fits every unit of a kind: "c0" under
        // the prefix "M_D0_" is the property "M_D0_c0".
        const char* suffix;
        double value;
    };

    // Adds to the rack fixture what these tests share. Unlike click() and showEditor(), insert()
    // does not run the message loop, so a test that depends on deferred work after an insertion
    // has to wait for it itself.
    struct ModPanelFixture : public nqtest::RackFixture<nqtest::ModulationRackSide>
    {
        template <typename Panel> Panel& insert (int type)
        {
            // Replaces the units already in the rack, so the new unit is the one at index 0 and
            // its type's record is the only one in use.
            loadOrder ("");
            content.getInsertButton (0)->insertModule (type);
            auto* panel = dynamic_cast<Panel*> (content.getUnit (0));
            EXPECT_NE (panel, nullptr);
            return *panel;
        }

        // Puts the editor on screen, so the displays may poll.
        void showEditor()
        {
            nqtest::ignoreXErrors();
            rig.editor->setVisible (true);
            rig.editor->addToDesktop (0);
            nqtest::runMessageLoopFor (50);
        }

        // A click as the user makes it (the button handles it on the message
        // loop), as one undo step.
        void click (juce::Button& button)
        {
            // Closes the previous undo step, so that a following undo() takes back this click and
            // nothing done before it.
            p.undoManager.beginNewTransaction();
            button.triggerClick();
            // triggerClick() only posts the click; the button acts on it once the message loop
            // runs.
            nqtest::runMessageLoopFor (40);
        }

        // A property the tree lacks reads as a void var, which converts to 0 or false in the
        // comparisons.
        juce::var unitProperty (Mod_UnitPanelBase& unit, const char* suffix)
        {
            return unit.getUnitTree()[juce::Identifier (unit.getPrefix() + suffix)];
        }
    };

    // Points of the current sweep after the first; -1 before a sweep began.
    int sweptPoints (const SweepTrace& trace)
    {
        // A position is a fraction of the plot's width and a full sweep has 128 steps, so 0.09375
        // gives 12. A position above 1 counts as no sweep, like an empty path, and the -1 keeps
        // both apart from a sweep that has only its first point, which gives 0.
        const auto position = trace.getPosition();
        return trace.getPath().isEmpty() || position > 1.0f ? -1 : juce::roundToInt (position * 128.0f);
    }

    // A static shape or one redrawn on every poll.
    template <typename Shape> juce::Point<float> centreOf (const Shape& shape)
    {
        // Takes anything whose getPath() returns a path. For a round mark the centre of the bounds
        // is the mark's own position, whatever its radius.
        return shape.getPath().getBounds().getCentre();
    }

    // What a new LFO unit holds and what its reset writes back. The 0.3f is widened to double
    // because the stored value went through float: it is about 0.300000012, too far from the
    // double 0.3 for EXPECT_DOUBLE_EQ, which allows only 4 units in the last place. Values such as
    // 0.5 are exact in both types and need no cast.
    const std::vector<Prop> lfoReset{
        { "a0", 1 }, { "z0", 0 }, { "z1", 0 }, { "0", 0 },  { "c0", 0 }, { "d0", 0 },   { "e0", 0 },
        { "f0", 0 }, { "h0", 0 }, { "i0", 0 }, { "j0", 8 }, { "j1", 0 }, { "j4", 0 },   { "k0", (double) 0.3f },
        { "k1", 0 }, { "k4", 0 }, { "g0", 0 }, { "l0", 0 }, { "l2", 0 }, { "m0", 0.5 }, { "m1", 0 },
        { "n0", 0 }, { "n2", 0 }, { "o0", 1 }, { "o1", 0 }
    };
    const std::vector<Prop> rndReset{ { "a0", 1 }, { "z0", 0 }, { "0", 0 },  { "c0", 0 }, { "d0", 0 },
                                      { "h0", 0 }, { "i0", 0 }, { "j0", 8 }, { "j3", 0 }, { "k0", (double) 0.3f },
                                      { "k2", 0 }, { "l0", 0 }, { "l1", 0 }, { "m0", 1 }, { "m2", 0 } };
    const std::vector<Prop> envfReset{ { "a0", 1 }, { "z0", 0 },   { "0", 0 },
                                       { "c0", 0 }, { "d0", 0.5 }, { "d4", 0 },
                                       { "e0", 0 }, { "e1", 0 },   { "f0", (double) 0.3f },
                                       { "f3", 0 }, { "g0", 0 },   { "g2", 0 } };
    // X and Y both start at 0.5, which is the centre of the pad.
    const std::vector<Prop> xyReset{ { "a0", 1 }, { "z0", 0 },   { "0", 0 },  { "c0", 0.5 },
                                     { "c4", 0 }, { "d0", 0.5 }, { "d1", 0 }, { "d3", 0 } };
} // namespace

// Asks each knob for the text of a given value without moving it, so the cases don't affect one
// another and leave the unit tree alone.
TEST_F (ModPanelFixture, FreshTextsAtTheSamplePoints)
{
    struct Case
    {
        int type;
        // A function rather than a reference, because the slider doesn't exist until the unit of
        // its type has been inserted, and goes away when the next type replaces that unit.
        std::function<juce::Slider&(Mod_UnitPanelBase&)> knob;
        double v;
        const char* text;
    };

    // Each of these helpers takes a knob index and returns the lookup for a case. The cast is to a
    // reference, so a unit of the wrong kind throws instead of yielding a null pointer.
    const auto lfo = [] (int i)
    {
        return [i] (Mod_UnitPanelBase& u) -> juce::Slider&
        { return dynamic_cast<Mod_LfoPanel&> (u).expansion.knobs[(size_t) i].knob; };
    };
    const auto freeRate = [] (Mod_UnitPanelBase& u) -> juce::Slider&
    { return dynamic_cast<Mod_LfoPanel&> (u).rateControl.freeRateKnob.knob; };
    const auto envf = [] (int i)
    {
        return [i] (Mod_UnitPanelBase& u) -> juce::Slider&
        { return dynamic_cast<Mod_EnvfPanel&> (u).knobGrid.knobs[(size_t) i].knob; };
    };
    const auto rnd = [] (int i)
    {
        return [i] (Mod_UnitPanelBase& u) -> juce::Slider&
        { return dynamic_cast<Mod_RndPanel&> (u).knobColumn.knobs[(size_t) i].knob; };
    };
    const auto xy = [] (int i)
    {
        return [i] (Mod_UnitPanelBase& u) -> juce::Slider&
        { return dynamic_cast<Mod_XyPanel&> (u).numbers.knobs[(size_t) i].knob; };
    };

    // Bipolar knobs show a bare "0" only at exactly 0.5; anything above gets a plus sign even
    // where it rounds to zero. So 0.502 is 0.4 on the -100..100 scale and reads "+0", and 0.5001
    // is 0.0048 dB on the -24..24 scale and reads "+0 dB". Rows of one type stay together, because
    // the loop below inserts a new unit whenever the type changes.
    const Case cases[] = {
        { 0, lfo (0), 0.0, "0" },          { 0, lfo (0), 0.5, "180" },       { 0, lfo (1), 0.5, "0" },
        { 0, lfo (1), 0.51, "+2" },        { 0, lfo (1), 0.25, "-50" },      { 0, lfo (1), 1.0, "+100" },
        { 0, lfo (2), 0.25, "25%" },       { 0, lfo (3), 1.0, "100" },       { 0, freeRate, 0.0, "0.01 Hz" },
        { 0, freeRate, 0.3, "0.31 Hz" },   { 0, freeRate, 1.0, "20   Hz" },  { 12, envf (0), 0.5, "0 dB" },
        { 12, envf (0), 0.5001, "+0 dB" }, { 12, envf (0), 1.0, "+24 dB" },  { 12, envf (0), 0.0, "-24 dB" },
        { 12, envf (0), 0.75, "+12 dB" },  { 12, envf (1), 0.25, "25%" },    { 12, envf (2), (double) 0.3f, "30%" },
        { 12, envf (3), 0.0, "0 ms" },     { 12, envf (3), 0.5, "99.4 ms" }, { 12, envf (3), 1.0, "1 s" },
        { 8, rnd (0), 0.25, "25%" },       { 8, rnd (1), 1.0, "100" },       { 16, xy (0), 0.502, "+0" },
        { 16, xy (0), 1.0, "+100" },       { 16, xy (1), 0.0, "-100" },      { 16, xy (1), 0.5, "0" },
    };

    // No unit has type -1, so the first case inserts its unit.
    int shownType = -1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.type) + " at " + juce::String (c.v));
        if (c.type != shownType)
        {
            loadOrder ("");
            content.getInsertButton (0)->insertModule (c.type);
            shownType = c.type;
        }
        EXPECT_EQ (c.knob (*content.getUnit (0)).getTextFromValue (c.v), c.text);
    }
}

// Checks the same table twice, on the fresh unit and after a reset, so insertion and "initialize"
// can't drift apart. The undo afterwards must bring back every changed value in one go.
TEST_F (ModPanelFixture, AddedUnitsStartFromTheirResetValuesAndInitializeIsOneUndoableStep)
{
    struct Case
    {
        int type;
        // A reference is enough, since the tables live at namespace scope and outlast the cases.
        const std::vector<Prop>& reset;
        // Values that differ from the fresh ones, so that both the reset and its undo have
        // something to show.
        std::vector<Prop> changes;
    };

    // Types 3, 9, 13 and 18 are not the first units of their kinds, so the properties are found
    // only through the unit's own prefix. The suffixes "k2", "g3", "c1" and "d2" changed here for
    // the LFO, envelope and XY units are not in their reset tables; for them only the undo is
    // checked.
    for (const auto& c : { Case{ 3, lfoReset, { { "m0", 0.9 }, { "m1", 5 }, { "j0", 3 }, { "c0", 1 }, { "k2", 0.4 } } },
                           Case{ 9, rndReset, { { "m0", 0.1 }, { "d0", 1 }, { "l1", 7 } } },
                           Case{ 13, envfReset, { { "f0", 0.8 }, { "g3", 2 }, { "c0", 1 } } },
                           Case{ 18, xyReset, { { "c0", 0.1 }, { "d0", 0.9 }, { "c1", 4 }, { "d2", -0.5 } } } })
    {
        SCOPED_TRACE (c.type);
        // The lambda runs on the spot, so the reference can be bound straight to the unit that has
        // just been inserted.
        auto& unit = *[&]
        {
            loadOrder ("");
            content.getInsertButton (0)->insertModule (c.type);
            return content.getUnit (0);
        }();

        for (const auto& r : c.reset)
            EXPECT_DOUBLE_EQ ((double) unitProperty (unit, r.suffix), r.value) << "new unit, " << r.suffix;

        // With no undo manager these changes leave no history, so the undo below can only take
        // back the reset and must land on exactly these values.
        for (const auto& change : c.changes)
            unit.getUnitTree().setProperty (unit.getPrefix() + change.suffix, change.value, nullptr);

        p.undoManager.beginNewTransaction();
        unit.resetToDefaults();
        for (const auto& r : c.reset)
        {
            EXPECT_DOUBLE_EQ ((double) unitProperty (unit, r.suffix), r.value) << r.suffix;
        }

        // A single undo() has to restore all changes; a reset split over several transactions
        // would bring back only the last part.
        p.undoManager.undo();
        for (const auto& change : c.changes)
            EXPECT_DOUBLE_EQ ((double) unitProperty (unit, change.suffix), change.value) << "undone " << change.suffix;
    }
}

// Compares the suffixes that each kind leaves out of its presets, then applies a preset to show
// the effect. The vectors are compared as a whole, so the order of the suffixes counts as well as
// their set.
TEST_F (ModPanelFixture, UnitPresetsKeepTheModulationAssignmentsOfTheKnobs)
{
    struct Case
    {
        int type;
        std::vector<juce::String> excluded;
    };

    for (const auto& c :
         { Case{ 0, { "a0", "b0", "z0", "z1", "j1", "j2", "j3", "j4", "k1", "k2",
                      "k3", "k4", "l1", "l2", "m1", "m2", "n1", "n2", "o1", "o2" } },
           Case{ 8,
                 { "a0", "b0", "z0", "z1", "j1", "j2", "j3", "j4", "k1", "k2", "k3", "k4", "l1", "l2", "m1", "m2" } },
           Case{ 12, { "a0", "b0", "z0", "z1", "d1", "d2", "d3", "d4", "e1", "e2",
                       "e3", "e4", "f1", "f2", "f3", "f4", "g1", "g2", "g3", "g4" } },
           Case{ 16, { "a0", "b0", "z0", "z1", "c1", "c2", "c3", "c4", "d1", "d2", "d3", "d4" } } })
    {
        SCOPED_TRACE (c.type);
        loadOrder ("");
        content.getInsertButton (0)->insertModule (c.type);
        auto& unit = *content.getUnit (0);
        EXPECT_EQ (unit.getExcludedPresetSuffixes(), c.excluded);
    }

    // An XY preset moves the handle but leaves the boxes' assignments alone.
    auto& xy = insert<Mod_XyPanel> (16);
    // The unit has an assignment of its own, 3, and the preset below carries another, 9. Keeping 3
    // while "c0" changes to 0.2 shows that the excluded suffix is skipped and the rest still
    // applied. Preset properties are named by suffix alone, without the unit's prefix.
    xy.getUnitTree().setProperty ("M_D0_c1", 3, nullptr);
    juce::ValueTree preset ("Preset");
    preset.setProperty ("c0", 0.2, nullptr);
    preset.setProperty ("c1", 9, nullptr);
    xy.applyPresetTree (preset);
    EXPECT_DOUBLE_EQ ((double) xy.getUnitTree()["M_D0_c0"], 0.2);
    EXPECT_EQ ((int) xy.getUnitTree()["M_D0_c1"], 3);
}

// Follows the "Show" button from the narrow unit to the wide one and back by undo. The open state
// is the property "z1" in the unit's tree, which is why undo can close the column again.
TEST_F (ModPanelFixture, ShowWidensTheLfoAndPlacesTheExtraColumn)
{
    auto& lfo = insert<Mod_LfoPanel> (0);
    // Lays the rack out first, so the narrow width recorded next is a real one to compare with.
    rack.resized();
    const auto narrowWidth = lfo.getWidth();
    EXPECT_FLOAT_EQ (lfo.getPanelHeightFactor(), 0.75377f);
    EXPECT_FALSE (lfo.expansion.isVisible());
    EXPECT_TRUE (lfo.separator.getPath().isEmpty());

    click (lfo.showButton);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return lfo.getWidth() > narrowWidth; }, 2000));
    EXPECT_FLOAT_EQ (lfo.getPanelHeightFactor(), 1.135f);
    // The unit's width grows with its height factor: 1.135 / 0.75377 is about 1.506. The tolerance
    // takes in the rounding of both widths to whole pixels.
    EXPECT_NEAR ((double) lfo.getWidth() / narrowWidth, 1.135 / 0.75377, 0.02);
    EXPECT_TRUE ((bool) lfo.getUnitTree()["M_A0_z1"]);
    EXPECT_TRUE (lfo.expansion.isVisible());
    EXPECT_FALSE (lfo.separator.getPath().isEmpty());
    EXPECT_FLOAT_EQ (lfo.separator.getPath().getBounds().getWidth(), 0.5f);

    // The main part keeps about 60.48 % of the inner width; the column sits right of the line.
    const auto body = lfo.getBodyArea();
    // The margin is 3 % of the body's height, cut to whole pixels and kept within 1 to 12: a
    // height of 250 gives 7.5 and so 7.
    const auto m = juce::jlimit (1, 12, (int) ((float) body.getHeight() * 0.03f));
    const auto innerW = body.getWidth() - 2 * m;
    // The extra column's share is what gets truncated, so the main part receives the leftover
    // fraction. With an inner width of 400 the column takes 158 (from 158.08) and the main part
    // 242. Truncating the main share instead could differ by a pixel and fail the exact comparison
    // below.
    const auto mainW = innerW - (int) ((float) innerW * 0.3952f);
    EXPECT_EQ (lfo.toggleRow.getWidth(), mainW - 2);
    EXPECT_GT ((float) lfo.expansion.getX(), lfo.separator.getPath().getBounds().getRight());
    EXPECT_LE (lfo.expansion.getRight(), body.getRight());
    EXPECT_GT (lfo.expansion.knobs[3].getHeight(), 0);

    p.undoManager.undo();
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return lfo.getWidth() == narrowWidth; }, 2000));
    EXPECT_FALSE (lfo.expansion.isVisible());
}

// Calls computeCurve() directly with hand-made settings, so it needs neither an editor nor a unit.
TEST (LfoWaveDispPanel, CurveFollowsLevelOffsetAndSwitches)
{
    juce::SharedResourcePointer<LfoDisplayCurveSet> curves;
    // Dividing by tanh (1.5) maps -1 and 1 onto themselves, so saturation bends the curve without
    // changing its full range.
    const juce::dsp::LookupTableTransform<float> saturation (
        [] (float x) { return std::tanh (1.5f * x) / std::tanh (1.5f); }, -1.0f, 1.0f, 128);
    const auto curveOf = [&] (LfoCurveSettings s) { return LfoWaveDispPanel::computeCurve (s, *curves, saturation); };
    const auto rangeOf = [] (const LfoWaveDispPanel::Curve& c)
    { return std::make_pair (*std::min_element (c.begin(), c.end()), *std::max_element (c.begin(), c.end())); };

    LfoCurveSettings plain;
    plain.waveform = 1; // triangle: the whole 0..1 range
    const auto full = rangeOf (curveOf (plain));
    EXPECT_NEAR (full.first, 0.0f, 0.02f);
    EXPECT_NEAR (full.second, 1.0f, 0.02f);

    // Switches and levels for the triangle, with the lowest and highest point the curve should
    // then reach.
    struct Case
    {
        bool bipolar;
        float offset, level, low, high;
    };
    // An offset of 0.5 is neutral. At level 0.5 a unipolar curve shrinks towards 0 and spans
    // 0..0.5, while a bipolar one shrinks towards the middle and spans 0.25..0.75. The extreme
    // offsets hold the whole curve at the top or bottom edge, so its lowest and highest points
    // coincide.
    for (const auto& c : { Case{ false, 0.5f, 0.5f, 0.0f, 0.5f }, Case{ true, 0.5f, 0.5f, 0.25f, 0.75f },
                           Case{ false, 1.0f, 1.0f, 1.0f, 1.0f }, Case{ false, 0.0f, 1.0f, 0.0f, 0.0f } })
    {
        auto s = plain;
        s.bipolar = c.bipolar;
        s.offset = c.offset;
        s.level = c.level;
        const auto range = rangeOf (curveOf (s));
        EXPECT_NEAR (range.first, c.low, 0.02f) << c.bipolar << " " << c.offset << " " << c.level;
        EXPECT_NEAR (range.second, c.high, 0.02f) << c.bipolar << " " << c.offset << " " << c.level;
    }

    // "Exp" squares first, "Sat" saturates the square.
    auto both = plain;
    // The order matters: for an input of 0.4, squaring first gives 0.16 and then about 0.26, while
    // saturating first gives about 0.59 and then 0.35.
    both.square = both.saturate = true;
    const auto b = curves->tables[1].processSample (0.2f);
    // Point 25 of the curve lies near phase 0.2 (25 / 128 is about 0.195); the tolerance covers
    // the small difference between the two.
    EXPECT_NEAR (curveOf (both)[25], saturation.processSample (b * b), 0.01f);
    auto inverted = plain;
    inverted.invert = true;
    // Both curves are read at the same point, so only float rounding can separate them and the
    // tolerance can be tight.
    EXPECT_NEAR (curveOf (inverted)[25], 1.0f - curveOf (plain)[25], 1.0e-6f);
}

// Plays the engine's part by writing the phase into the record, then checks when the dot, the zero
// line and the polling come and go.
TEST_F (ModPanelFixture, LfoDotFollowsThePublishedPhaseWhileShowingAndPowered)
{
    auto& lfo = insert<Mod_LfoPanel> (0);
    showEditor();
    auto& display = lfo.waveDisplay;
    // The display polls only while it is showing, so this also waits for the window to appear.
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return display.isPolling(); }, 3000));
    EXPECT_FALSE (display.getCurveDrawable().getPath().isEmpty());

    // As the LFO engine publishes after a block.
    auto& record = p.modData.lfoUnits[0];
    record.displayPhase = 0.25f;
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return ! display.getMarker().getPath().isEmpty(); }, 2000));
    const auto plot = display.getPlotArea();
    const auto centre = centreOf (display.getMarker());
    EXPECT_NEAR (centre.x, plot.getX() + plot.getWidth() * 0.25f, 0.05f);
    // Phase 0.25 falls on curve point 32 of 128. The value is subtracted from 1 because y grows
    // downwards on screen while the curve's values grow upwards.
    EXPECT_NEAR (centre.y, plot.getY() + plot.getHeight() * (1.0f - display.getCurveValues()[32]), 0.05f);
    EXPECT_NEAR (display.getMarker().getPath().getBounds().getWidth(), 2.0f * display.getMarkerRadius(), 0.05f);

    // A negative phase means there is no position to show: the dot goes, the curve is left as it
    // is.
    record.displayPhase = -1.0f;
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return display.getMarker().getPath().isEmpty(); }, 2000));
    EXPECT_FALSE (display.getCurveDrawable().getPath().isEmpty()) << "the curve stays";

    // "Bi" brings the zero line.
    EXPECT_TRUE (display.getCentreLine().getPath().isEmpty());
    click (lfo.toggleRow.buttons[0]);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return ! display.getCentreLine().getPath().isEmpty(); }, 2000));

    // Off: the display greys out and stops polling; on again: it redraws at once.
    click (lfo.getPowerButton());
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return ! display.isPolling(); }, 2000));
    EXPECT_FALSE (display.getCurveDrawable().isVisible());
    EXPECT_FALSE (lfo.rateControl.isEnabled());
    // The click on the power button was a transaction of its own, so this undoes just the power
    // change and leaves "Bi" on.
    p.undoManager.undo();
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return display.isPolling(); }, 2000)) << "power back by undo";
    EXPECT_TRUE (lfo.rateControl.isEnabled());
    EXPECT_TRUE (display.getCurveDrawable().isVisible());

    click (lfo.getMinimiseButton());
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return ! display.isPolling(); }, 2000)) << "minimised";
}

TEST_F (ModPanelFixture, EnvelopeTraceDrawsThePublishedLevelAndRestartsAfterMinimising)
{
    auto& envf = insert<Mod_EnvfPanel> (12);
    showEditor();
    auto& display = envf.display;
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return display.isPolling(); }, 3000));

    // A constant level draws a flat trace, so the top of the path's bounds is the level itself:
    // 0.75 lies a quarter of the plot's height below its top.
    p.modData.envfUnits[0].displayValue = 0.75f;
    // Waiting for 12 points also gives the restart check below its contrast: a sweep that merely
    // went on after minimising would not normally have fewer than 6.
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return sweptPoints (display.getTrace()) >= 12; }, 3000));
    const auto plot = display.getPlotArea();
    const auto bounds = display.getTrace().getPath().getBounds();
    EXPECT_NEAR (bounds.getY(), plot.getY() + plot.getHeight() * 0.25f, 0.01f);
    EXPECT_NEAR (bounds.getX(), plot.getX(), 0.01f) << "the sweep starts at the left edge";
    EXPECT_FALSE (display.getTraceDrawable().getPath().isEmpty());

    click (envf.extButton);
    EXPECT_TRUE ((bool) envf.getUnitTree()["M_C0_c0"]);
    p.undoManager.undo();
    EXPECT_FALSE ((bool) envf.getUnitTree()["M_C0_c0"]);

    click (envf.getMinimiseButton());
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return ! display.isPolling(); }, 2000));
    click (envf.getMinimiseButton());
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return display.isPolling(); }, 2000));
    // A count of 0 or more means the new sweep has its first point; before that the helper returns
    // -1.
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return sweptPoints (display.getTrace()) >= 0; }, 2000));
    EXPECT_LT (sweptPoints (display.getTrace()), 6) << "a fresh sweep";
}

// The random display waits for the engine's phase to change before it draws, so a unit with no
// audio running shows an empty field rather than a flat line.
TEST_F (ModPanelFixture, RandomTraceStartsOnceTheClockMovesAndShowsTheCentreLineWhenBipolar)
{
    auto& rnd = insert<Mod_RndPanel> (8);
    showEditor();
    auto& display = rnd.display;
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return display.isPolling(); }, 3000));
    // Leaves time for several polls, so the empty trace is a decision of the display and not just
    // a poll that hasn't happened yet.
    nqtest::runMessageLoopFor (150);
    EXPECT_FALSE (display.isRunning()) << "an empty field until audio runs";
    EXPECT_TRUE (display.getTraceDrawable().getPath().isEmpty());

    auto& record = p.modData.rndUnits[0];
    record.displayValue = 0.2f;
    // The move of the phase starts the trace; the value alone would not. The 0.2 set beside it is
    // drawn at 0.8 of the plot's height from the top.
    record.displayPhase = 0.3f;
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return sweptPoints (display.getTrace()) >= 2; }, 2000));
    const auto plot = display.getPlotArea();
    EXPECT_NEAR (display.getTrace().getPath().getBounds().getY(), plot.getY() + plot.getHeight() * 0.8f, 0.01f);

    EXPECT_TRUE (display.getCentreLine().getPath().isEmpty());
    click (rnd.switches[0]);
    EXPECT_TRUE ((bool) rnd.getUnitTree()["M_B0_c0"]);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return ! display.getCentreLine().getPath().isEmpty(); }, 500));
    click (rnd.switches[0]);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return display.getCentreLine().getPath().isEmpty(); }, 500));
}

// Takes one gesture through press, drag beyond the edge and release, and checks the tree, the
// record and the handle on the way. The output dot is tested apart from the handle, since it shows
// the engine's values and not the ones the user set.
TEST_F (ModPanelFixture, PadPressAndDragWriteXAndYWithUndo)
{
    auto& xy = insert<Mod_XyPanel> (16);
    showEditor();
    auto& pad = xy.pad;
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return pad.isPolling(); }, 3000));
    ASSERT_GT (pad.getWidth(), 0);

    // A new unit: outlined handle at the centre, both boxes at 0.
    const auto W = (float) pad.getWidth(), H = (float) pad.getHeight();
    EXPECT_FALSE (pad.isHandleFilled());
    EXPECT_NEAR (centreOf (pad.getHandle()).x, W / 2.0f, 0.6f);
    EXPECT_NEAR (centreOf (pad.getHandle()).y, H / 2.0f, 0.6f);
    EXPECT_EQ (xy.numbers.knobs[0].knob.getTextFromValue (xy.numbers.knobs[0].knob.getValue()), "0");

    // Press and drag fall into one transaction, so the single undo below returns both axes to the
    // centre and not to the corner that was pressed first.
    p.undoManager.beginNewTransaction();
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    // The pad's Y axis points up, so the top edge writes 1 while the left edge writes 0.
    pad.mouseDown (nqtest::mouseEventOn (pad, left, { 0.0f, 0.0f }));
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return (double) xy.getUnitTree()["M_D0_c0"] == 0.0; }, 1000));
    EXPECT_DOUBLE_EQ ((double) xy.getUnitTree()["M_D0_d0"], 1.0) << "top left is X 0, Y 1";
    nqtest::runMessageLoopFor (50);
    EXPECT_TRUE (pad.isHandleFilled()) << "filled while held";

    // A drag may leave the pad: the values stop at the edge instead of following the mouse to more
    // than 1 or less than 0.
    pad.mouseDrag (nqtest::mouseEventOn (pad, left, { W + 30.0f, H + 30.0f }, {}, true));
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return (double) xy.getUnitTree()["M_D0_c0"] == 1.0; }, 1000));
    EXPECT_DOUBLE_EQ ((double) xy.getUnitTree()["M_D0_d0"], 0.0) << "beyond the bottom right is X 1, Y 0";
    EXPECT_EQ (p.modData.xyUnits[0].x.value.get(), 1.0f);
    nqtest::runMessageLoopFor (50);
    // The value is 1, but the handle is drawn half its size in from the edge so that it stays
    // whole.
    EXPECT_NEAR (centreOf (pad.getHandle()).x, W - pad.getMarkSize() / 2.0f, 0.6f) << "kept inside the pad";

    pad.mouseUp (nqtest::mouseEventOn (pad, {}, { W + 30.0f, H + 30.0f }));
    EXPECT_FALSE (pad.isHandleFilled());

    // The tree is changed within undo() itself, so the values can be read without a wait.
    p.undoManager.undo();
    EXPECT_DOUBLE_EQ ((double) xy.getUnitTree()["M_D0_c0"], 0.5);
    EXPECT_DOUBLE_EQ ((double) xy.getUnitTree()["M_D0_d0"], 0.5);

    // The output dot where the engine says.
    p.modData.xyUnits[0].displayX = 0.75f;
    p.modData.xyUnits[0].displayY = 0.25f;
    ASSERT_TRUE (nqtest::runMessageLoopUntil (
        [&] { return std::abs (centreOf (pad.getOutputDot()).x - 0.75f * W) < 0.01f; }, 2000));
    // Y 0.25 is measured from the bottom, which puts the dot at three quarters of the pad's height
    // from the top.
    EXPECT_NEAR (centreOf (pad.getOutputDot()).y, 0.75f * H, 0.01f);

    click (xy.getPowerButton());
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return ! pad.isPolling(); }, 2000));
    EXPECT_FALSE (pad.getOutputDot().isVisible());
    EXPECT_FALSE (xy.numbers.isEnabled());
}

// The whole loop with a real engine: the pad's value goes through the tree and the record to the
// engine, and the engine's output comes back through the record to the dot.
TEST_F (ModPanelFixture, APadMoveReachesTheXyEngineThroughTheProcessor)
{
    auto& xy = insert<Mod_XyPanel> (16);
    ASSERT_TRUE (orderBecomes ("MOD:170"));
    showEditor();
    p.setRateAndBufferSizeDetails (48000.0, 256);
    p.prepareToPlay (48000.0, 256);
    // Blocks are processed only once the processor reports that it is ready, which happens some
    // time after prepareToPlay().
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return p.isReadyToProcess(); }, 2000));

    auto& pad = xy.pad;
    // The top right corner, for X 1 and Y 1.
    pad.mouseDown (nqtest::mouseEventOn (pad, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                         { (float) pad.getWidth(), 0.0f }));
    pad.mouseUp (nqtest::mouseEventOn (pad, {}, { (float) pad.getWidth(), 0.0f }));

    juce::AudioBuffer<float> buffer (3, 256);
    juce::MidiBuffer midi;
    const auto& record = p.modData.xyUnits[0];
    // The condition does the work as well as the check: each call processes one block, about 5.3
    // ms of audio, until the gliding output is close to its target. The limit is 0.99 rather than
    // 1 because a glide may approach its end without quite meeting it.
    ASSERT_TRUE (nqtest::runMessageLoopUntil (
        [&]
        {
            // processBlock() writes its output into the same buffer, so each block starts from
            // silence again.
            buffer.clear();
            p.processBlock (buffer, midi);
            return record.displayX.get() > 0.99f && record.displayY.get() > 0.99f;
        },
        3000))
        << "the engine glides to X 1, Y 1";

    // And the pad's dot follows the engine to the top right corner.
    ASSERT_TRUE (nqtest::runMessageLoopUntil (
        [&] { return centreOf (pad.getOutputDot()).x > (float) pad.getWidth() - pad.getMarkSize(); }, 2000));
    // Ends what prepareToPlay() began before the fixture is torn down.
    p.releaseResources();
}

// The LFO, random and 2-D LFO units' synced rate has modulation slots of its
// own: an assignment made on the synced knob is stored in "j1".."j4" and
// reaches the synced rate's record, one a state brings there shows on the
// synced knob and is cleared there; the free rate's slots stay apart.
TEST_F (ModPanelFixture, TheSyncedRateKnobHasSlotsOfItsOwn)
{
    struct Case
    {
        int type;
        std::function<RateCtrlPanel&(Mod_UnitPanelBase&)> rate;
        // The record's slots behind the two rate knobs. They are looked up anew from the
        // modulation data, so the test sees what the engine would read and not only what the tree
        // holds.
        std::function<const FxModSlot&(ModDataHandler&)> synced, free;
    };
    const Case cases[] = {
        { 0, [] (Mod_UnitPanelBase& u) -> RateCtrlPanel& { return dynamic_cast<Mod_LfoPanel&> (u).rateControl; },
          [] (ModDataHandler& m) -> const FxModSlot& { return m.lfoUnits[0].syncDivision; },
          [] (ModDataHandler& m) -> const FxModSlot& { return m.lfoUnits[0].freeRate; } },
        { 8, [] (Mod_UnitPanelBase& u) -> RateCtrlPanel& { return dynamic_cast<Mod_RndPanel&> (u).rateControl; },
          [] (ModDataHandler& m) -> const FxModSlot& { return m.rndUnits[0].syncDivision; },
          [] (ModDataHandler& m) -> const FxModSlot& { return m.rndUnits[0].freeRate; } },
        { 32,
          [] (Mod_UnitPanelBase& u) -> RateCtrlPanel& { return dynamic_cast<Mod_TwodLfoPanel&> (u).getRateControl(); },
          [] (ModDataHandler& m) -> const FxModSlot& { return m.twodLfoUnits[0].syncDivision; },
          [] (ModDataHandler& m) -> const FxModSlot& { return m.twodLfoUnits[0].freeRate; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        // The base class is enough here, since each case's own lookup casts the unit to its panel
        // type.
        auto& unit = insert<Mod_UnitPanelBase> (c.type);
        auto tree = unit.getUnitTree();
        const auto prefix = unit.getPrefix();
        auto& rate = c.rate (unit);
        tree.setProperty (prefix + "h0", 1.0, nullptr); // synced
        nqtest::runMessageLoopFor (40);

        // Slot 0 keeps its source row in "j1" and its amount in "j2"; slot 1 uses "j3" and "j4".
        // In the record the two source rows are rowA and rowB.
        auto& slot = rate.syncRateKnob.slots[0];
        // The source comes before the amount, because a connected slot clears an amount that has
        // no source.
        slot.setSourceRow (3);
        slot.setAmount (0.4);
        EXPECT_EQ ((int) tree[juce::Identifier (prefix + "j1")], 3);
        EXPECT_DOUBLE_EQ ((double) tree[juce::Identifier (prefix + "j2")], 0.4);
        EXPECT_EQ ((int) tree[juce::Identifier (prefix + "k1")], 0) << "the free rate keeps its own";
        EXPECT_EQ (c.synced (p.modData).rowA, 3);
        EXPECT_EQ (c.free (p.modData).rowA, 0);
        EXPECT_EQ (rate.freeRateKnob.slots[0].getSourceRow(), 0);

        // A state that carries synced-rate slots shows them on the synced
        // knob, where they can be cleared.
        tree.setProperty (prefix + "j3", 5, nullptr);
        // Written straight into the tree, as a loaded state would do it, so here the knob has to
        // follow the tree and not the other way round.
        tree.setProperty (prefix + "j4", -0.25, nullptr);
        nqtest::runMessageLoopFor (40);
        EXPECT_EQ (rate.syncRateKnob.slots[1].getSourceRow(), 5);
        EXPECT_DOUBLE_EQ (rate.syncRateKnob.slots[1].getAmount(), -0.25);
        EXPECT_EQ (rate.freeRateKnob.slots[1].getSourceRow(), 0);

        // Row 0 stands for no source, so this clears the assignment in the tree and in the record
        // alike.
        rate.syncRateKnob.slots[1].setSourceRow (0);
        EXPECT_EQ ((int) tree[juce::Identifier (prefix + "j3")], 0);
        EXPECT_EQ (c.synced (p.modData).rowB, 0);
    }
}
