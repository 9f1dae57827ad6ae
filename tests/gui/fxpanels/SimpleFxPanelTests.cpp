/*
 * Pins down the five simple effect units: their value texts, fresh state, row layout, reset, undo,
 * presets and power handling. Most tests build a DynamicsUtilityRig for a type, view its unit as a
 * SimpleFxPanel, then write properties of the unit's tree or move its sliders and look at the
 * other side. Row i belongs to the letter 'c' + i, whose property ending in 0 holds the value and
 * those ending in 1 to 4 the modulation slots. Outside the rows, a0 is the power, z0 the minimised
 * state and 0 the CTRL SEQ track. The layout numbers are tested on a static function first, and
 * real panels are then compared with that function.
 */
#include "gui/fxpanels/SimpleFxPanel.h"

#include "DynamicsUtilityRig.h"

#include <map>

using namespace nqtest;

namespace
{
    // Labels a failure with the unit type and, where given, the letter or step, since the loops
    // run the same checks for several units.
    std::string trace (int type, const juce::String& what = {})
    {
        return "type " + std::to_string (type) + " " + what.toStdString();
    }
} // namespace

// Each knob's text at the sample points of its unit.
TEST (SimpleFxPanels, ValueTextsAtTheirSamplePoints)
{
    struct Case
    {
        int type;
        const char* letter;
        double x;
        const char* text;
    };
    // The gain rows follow 24x - 12: 0.51 gives 0.24 and reads "+0.2 dB", while 0.503 gives 0.072
    // and reads "+0 dB", so the sign survives rounding to zero. Pan shows "C" at exactly 0.5;
    // 0.501 already reads "R: 0". The Haas delay spans 40 ms per side, so 0.51 stands for 0.8 ms
    // and its text drops the fraction. The bass-mono frequency is logarithmic: 0.5 gives the
    // geometric mean of 50 and 500, about 158 Hz.
    const Case cases[] = {
        { envShaperType, "c", 0.0, "-100" },
        { envShaperType, "c", 0.25, "-50" },
        { envShaperType, "c", 0.5, "0" },
        { envShaperType, "d", 0.502, "+0" },
        { envShaperType, "d", 1.0, "+100" },
        { envShaperType, "e", 0.0, "0 %" },
        { envShaperType, "e", 0.5, "50 %" },
        { envShaperType, "e", 1.0, "100 %" },
        { limiterType, "c", 0.0, "-6 dB" },
        { limiterType, "c", 0.5, "-3 dB" },
        { limiterType, "c", (double) 0.84f, "-1 dB" },
        { limiterType, "c", 1.0, "0 dB" },
        { limiterType, "d", 0.0, "-12 dB" },
        { limiterType, "d", 0.25, "-6 dB" },
        { limiterType, "d", 0.5, "0 dB" },
        { limiterType, "d", 0.503, "+0 dB" },
        { limiterType, "d", 0.51, "+0.2 dB" },
        { limiterType, "d", 1.0, "+12 dB" },
        { limiterType, "e", 0.0, "0.1 ms" },
        { limiterType, "e", 0.3, "50.44 ms" },
        { limiterType, "e", 0.5, "176.6 ms" },
        { limiterType, "e", (double) 0.7f, "559.1 ms" },
        { limiterType, "e", 0.9, "1718 ms" },
        { utilityType, "c", 0.0, "-12 dB" },
        { utilityType, "c", 0.5, "0 dB" },
        { utilityType, "c", 0.503, "+0 dB" },
        { utilityType, "c", 0.51, "+0.2 dB" },
        { utilityType, "c", 1.0, "+12 dB" },
        { utilityType, "d", 0.5, "C" },
        { utilityType, "d", 0.501, "R: 0" },
        { utilityType, "d", 0.499, "L: 0" },
        { utilityType, "d", 0.25, "L: 50" },
        { utilityType, "d", 0.0, "L: 100" },
        { utilityType, "d", 1.0, "R: 100" },
        { utilityType, "e", 0.0, "0 %" },
        { utilityType, "e", 0.5, "100 %" },
        { utilityType, "e", 1.0, "200 %" },
        { haasType, "c", 0.5, "---" },
        { haasType, "c", 0.51, "R: 0 ms" },
        { haasType, "c", 0.25, "L: 20 ms" },
        { haasType, "c", 0.0, "L: 40 ms" },
        { haasType, "c", 1.0, "R: 40 ms" },
        { bassMonoType, "c", 0.0, "50 Hz" },
        { bassMonoType, "c", 0.1, "63 Hz" },
        { bassMonoType, "c", 0.3, "99.8 Hz" },
        { bassMonoType, "c", 0.301, "100 Hz" },
        { bassMonoType, "c", 0.5, "158 Hz" },
        { bassMonoType, "c", 0.7, "250 Hz" },
        { bassMonoType, "c", 1.0, "500 Hz" },
        { bassMonoType, "d", 0.0, "-12 dB" },
        { bassMonoType, "d", 0.5, "0 dB" },
        { bassMonoType, "d", 0.51, "+0.2 dB" },
        { bassMonoType, "d", 1.0, "+12 dB" },
    };

    int type = -1;
    std::unique_ptr<DynamicsUtilityRig> rig;
    for (const auto& c : cases)
    {
        // A rig is built when the type changes, so rows of one type should stay together;
        // scattered rows would still pass but build more processors. The assignment inside the
        // call records the new type as it is passed on, and the starting -1 forces the first
        // build.
        if (c.type != type)
            rig = std::make_unique<DynamicsUtilityRig> (type = c.type);
        EXPECT_EQ (rig->slider (c.letter).getTextFromValue (c.x), juce::String (c.text))
            << trace (c.type, c.letter) << " at " << c.x;
    }
}

// A new unit: title, height, captions, tooltips and the bipolar flag as its
// table says; the knob values are written once as the doubles of their
// single-precision defaults and leave nothing to undo.
TEST (SimpleFxPanels, FreshUnitsCarryTheirTables)
{
    struct Case
    {
        int type;
        const char* title;
        std::vector<const char*> captions;
        std::vector<double> defaults;
        std::vector<bool> bipolar;
        const char* firstTooltip;
    };
    // The long limiter values are 0.84f and 0.7f widened to double. They are compared exactly
    // below, so writing 0.84 or 0.7 here would fail.
    const Case cases[] = {
        { envShaperType,
          "ENV SHAPER",
          { "Attack", "Sustain", "Mix" },
          { 0.5, 0.5, 1.0 },
          { true, true, false },
          "(De)Emphasizes the attack of transients" },
        { limiterType,
          "LIMITER",
          { "Threshold", "InGain", "Release" },
          { 0.8399999737739563, 0.5, 0.699999988079071 },
          { false, true, false },
          "Sets the threshold level" },
        { utilityType,
          "UTILITY",
          { "Gain", "Pan", "Width" },
          { 0.5, 0.5, 0.5 },
          { true, true, false },
          "Sets the gain level" },
        { haasType, "HAAS", { "Delay" }, { 0.5 }, { true }, "Sets the delay time" },
        { bassMonoType,
          "BASSMONO",
          { "Freq", "Bass Gain" },
          { 0.5, 0.5 },
          { false, true },
          "Signal below this frequency will become mono" },
    };

    for (const auto& c : cases)
    {
        DynamicsUtilityRig rig (c.type);
        auto& unit = rig.as<SimpleFxPanel>();
        // Checked before the test touches anything, so an undo step found here could come only
        // from building and binding the unit.
        EXPECT_FALSE (rig.p.undoManager.canUndo()) << trace (c.type);
        EXPECT_EQ (unit.getTitleLabel().getText(), juce::String (c.title));
        EXPECT_FLOAT_EQ (unit.getPanelHeightFactor(), 0.45f) << trace (c.type);
        // An assertion that ends the test, because the loop below uses the row number as an index
        // into the three vectors of the case.
        ASSERT_EQ (unit.getNumRows(), (int) c.captions.size()) << trace (c.type);
        EXPECT_EQ (unit.getKnob (0).knob.getTooltip(), juce::String (c.firstTooltip)) << trace (c.type);

        for (int i = 0; i < unit.getNumRows(); ++i)
        {
            // Row 0 gives "c", row 1 "d" and row 2 "e"; adding "0" names the property that holds
            // the knob's value.
            const auto letter = juce::String::charToString ((juce::juce_wchar) ('c' + i));
            EXPECT_EQ (unit.getCaption (i).getText(), juce::String (c.captions[(size_t) i])) << trace (c.type);
            const auto value = rig.property (letter + "0");
            // The type is checked as well as the number, since a string or an integer could pass
            // the cast below.
            EXPECT_TRUE (value.isDouble()) << trace (c.type, letter);
            EXPECT_EQ ((double) value, c.defaults[(size_t) i]) << trace (c.type, letter);
            EXPECT_EQ (rig.slider (letter).getValue(), c.defaults[(size_t) i]) << trace (c.type, letter);
            // Only the presence of the flag counts here, not the value stored under it.
            EXPECT_EQ (rig.slider (letter).getProperties().contains ("biflag"), c.bipolar[(size_t) i])
                << trace (c.type, letter);
        }
    }

    // The bass-mono gain has a tooltip of its own.
    DynamicsUtilityRig bass (bassMonoType);
    EXPECT_EQ (bass.as<SimpleFxPanel>().getKnob (1).knob.getTooltip(),
               juce::String ("Sets the gain level of the mono signal"));
}

// The common layout and its worked examples, including the bodies too small
// to hold anything.
TEST (SimpleFxPanels, RowsAtTheWorkedBodySizes)
{
    using R = juce::Rectangle<int>;
    struct Case
    {
        int type;
        R body;
        std::vector<R> captions, knobs;
    };
    // In the first case the margin is 9, which leaves 282 pixels from y 49 to 331. A row is a
    // 22-pixel caption, a gap of 2 and a 66-pixel knob, 90 together. Three rows with two gaps of 5
    // take 280, so the first starts at 50 and the next at 50 + 95 = 145. The bass-mono rows are 93
    // high with 28 between them and 34 above and below: 34 + 93 + 28 + 93 + 34 = 282.
    const Case cases[] = {
        { envShaperType,
          { 0, 40, 300, 300 },
          { { 9, 50, 282, 22 }, { 9, 145, 282, 22 }, { 9, 240, 282, 22 } },
          { { 9, 74, 282, 66 }, { 9, 169, 282, 66 }, { 9, 264, 282, 66 } } },
        { utilityType,
          { 0, 40, 300, 300 },
          { { 9, 50, 282, 22 }, { 9, 145, 282, 22 }, { 9, 240, 282, 22 } },
          { { 9, 74, 282, 66 }, { 9, 169, 282, 66 }, { 9, 264, 282, 66 } } },
        { haasType, { 0, 40, 300, 300 }, { { 9, 142, 282, 23 } }, { { 9, 167, 282, 71 } } },
        // An inner height of 100: a 34-pixel row 33 below the inner top.
        { haasType, { 0, 0, 50, 106 }, { { 3, 36, 44, 8 } }, { { 3, 45, 44, 25 } } },
        { bassMonoType,
          { 0, 40, 300, 300 },
          { { 9, 83, 282, 23 }, { 9, 204, 282, 23 } },
          { { 9, 108, 282, 68 }, { 9, 229, 282, 68 } } },
        // A body of height 0: margin 1, every row 0 high, no negative size.
        { limiterType,
          { 0, 40, 300, 0 },
          { { 1, 41, 298, 0 }, { 1, 41, 298, 0 }, { 1, 41, 298, 0 } },
          { { 1, 41, 298, 0 }, { 1, 41, 298, 0 }, { 1, 41, 298, 0 } } },
    };

    for (const auto& c : cases)
    {
        // The layout is computed from a body and a spec alone, so no panel or processor is needed
        // and body sizes a rack would not give can be tried.
        const auto layout = SimpleFxPanel::computeLayout (c.body, SimpleFxPanel::specFor (c.type));
        EXPECT_EQ (layout.captions, c.captions) << trace (c.type) << c.body.toString();
        EXPECT_EQ (layout.knobs, c.knobs) << trace (c.type) << c.body.toString();
    }
}

// A real panel puts its rows where the layout says, and a minimised one
// leaves them where they were until it is expanded again.
TEST (SimpleFxPanels, PanelsPlaceTheirRowsAndSkipThemWhileMinimised)
{
    DynamicsUtilityRig rig (bassMonoType, 270, 200);
    auto& unit = rig.as<SimpleFxPanel>();
    // This expectation comes from the function the test above pins with fixed numbers, so what is
    // tested here is that the panel applies it.
    const auto expected = SimpleFxPanel::computeLayout (unit.getBodyArea(), SimpleFxPanel::specFor (bassMonoType));
    // With an empty body the rows would collapse and the comparisons below would prove little.
    ASSERT_FALSE (unit.getBodyArea().isEmpty());
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ (unit.getCaption (i).getBounds(), expected.captions[(size_t) i]);
        EXPECT_EQ (unit.getKnob (i).getBounds(), expected.knobs[(size_t) i]);
    }

    const auto before = unit.getKnob (1).getBounds();
    rig.setProperty ("z0", true);
    // Changing the size runs resized() at once; while z0 is set, that must leave the knob's bounds
    // alone.
    unit.setSize (270, 320);
    EXPECT_EQ (unit.getKnob (1).getBounds(), before);

    rig.setProperty ("z0", false);
    // The size stays the same on expanding, so another setSize would not trigger a layout;
    // resized() is called directly instead.
    unit.resized();
    const auto after = SimpleFxPanel::computeLayout (unit.getBodyArea(), SimpleFxPanel::specFor (bassMonoType));
    EXPECT_EQ (unit.getKnob (1).getBounds(), after.knobs[1]);
    // Shows that the taller panel really moves this knob. Without it, the unchanged bounds seen
    // while minimised could be a coincidence.
    EXPECT_NE (after.knobs[1], before);
}

// "Initialize" on an off, minimised unit with a CTRL SEQ track and knob
// modulation: on, expanded, no track, defaults, slots cleared, nothing to undo.
TEST (SimpleFxPanels, ResetRestoresDefaultsAndClearsSlotsWithoutUndo)
{
    for (const auto type : simpleFxTypes)
    {
        DynamicsUtilityRig rig (type);
        auto& unit = rig.as<SimpleFxPanel>();
        std::map<juce::String, double> defaults;
        for (int i = 0; i < unit.getNumRows(); ++i)
        {
            const auto letter = juce::String::charToString ((juce::juce_wchar) ('c' + i));
            // The defaults are taken from the freshly bound tree before it is overwritten, so this
            // test needs no table of its own.
            defaults[letter] = (double) rig.property (letter + "0");
            rig.setProperty (letter + "0", 0.123);
            for (int s = 1; s <= 4; ++s)
                rig.setProperty (letter + juce::String (s), 3);
        }
        rig.setProperty ("a0", false);
        rig.setProperty ("z0", true);
        rig.setProperty ("0", 5);
        // Empties the history so that an undo step found at the end can come only from the reset.
        rig.p.undoManager.clearUndoHistory();

        unit.resetToDefaults();

        // Read as double, a stored true and a stored 1 both pass, so the check does not depend on
        // which one the reset writes.
        EXPECT_EQ ((double) rig.property ("a0"), 1.0) << trace (type);
        EXPECT_EQ ((double) rig.property ("z0"), 0.0) << trace (type);
        EXPECT_EQ ((double) rig.property ("0"), 0.0) << trace (type);
        for (const auto& [letter, value] : defaults)
        {
            EXPECT_EQ ((double) rig.property (letter + "0"), value) << trace (type, letter);
            for (int s = 1; s <= 4; ++s)
                EXPECT_EQ ((double) rig.property (letter + juce::String (s)), 0.0) << trace (type, letter);
        }
        EXPECT_FALSE (rig.p.undoManager.canUndo()) << trace (type);
    }
}

// A knob writes with undo and follows the undo; a unit preset brings the
// values but keeps the current modulation slots and power.
TEST (SimpleFxPanels, KnobsUndoAndUnitPresetsKeepTheSlots)
{
    DynamicsUtilityRig rig (utilityType);
    rig.p.undoManager.clearUndoHistory();
    // Opens a transaction for the slider move, so the undo below takes back this one change.
    rig.p.undoManager.beginNewTransaction();
    rig.slider ("d").setValue (0.2, juce::sendNotificationSync);
    EXPECT_EQ ((double) rig.property ("d0"), 0.2);
    ASSERT_TRUE (rig.p.undoManager.undo());
    // No message loop runs between the undo and this read, so the slider must have followed the
    // property synchronously.
    EXPECT_EQ (rig.slider ("d").getValue(), 0.5);

    rig.setProperty ("e0", 0.125);
    rig.setProperty ("e1", 3);
    rig.setProperty ("e2", 0.5);
    // Taken while e0 is 0.125, e1 is 3 and e2 is 0.5. All three are changed afterwards, so each
    // check below can tell a value from the preset from one that was kept: e0 must return to
    // 0.125, while e1 stays 7 and e2 stays -0.25.
    const auto preset = juce::ValueTree::fromXml (*rig.unit->createPresetTree ("p"));

    rig.setProperty ("e0", 0.75);
    rig.setProperty ("e1", 7);
    rig.setProperty ("e2", -0.25);
    rig.setProperty ("a0", false);
    rig.unit->applyPresetTree (preset);

    EXPECT_EQ ((double) rig.property ("e0"), 0.125);
    EXPECT_EQ ((int) rig.property ("e1"), 7);
    EXPECT_EQ ((double) rig.property ("e2"), -0.25);
    EXPECT_FALSE ((bool) rig.property ("a0"));
}

// Power off greys every caption, knob and the CTRL SEQ box; undo of the
// click, and a power value written by a state load, are followed too.
TEST (SimpleFxPanels, BodyFollowsThePowerThroughClicksUndoAndLoads)
{
    for (const auto type : simpleFxTypes)
    {
        DynamicsUtilityRig rig (type);
        rig.settle();
        auto& unit = rig.as<SimpleFxPanel>();
        // Counts the CTRL SEQ box once and each row twice, for its knob and its caption: 7 for
        // three rows, 5 for two and 3 for one. A result of 0 therefore means that nothing in the
        // body was left enabled. JUCE also reports a component as disabled when a parent is.
        const auto enabledCount = [&unit]
        {
            int n = unit.getCtrlSeqTarget().isEnabled() ? 1 : 0;
            for (int i = 0; i < unit.getNumRows(); ++i)
                n += (unit.getKnob (i).isEnabled() ? 1 : 0) + (unit.getCaption (i).isEnabled() ? 1 : 0);
            return n;
        };
        const auto all = 1 + 2 * unit.getNumRows();
        EXPECT_EQ (enabledCount(), all) << trace (type);

        rig.p.undoManager.clearUndoHistory();
        rig.p.undoManager.beginNewTransaction();
        unit.getPowerButton().triggerClick();
        // triggerClick posts a message instead of clicking at once, so the loop must run before
        // the property is read.
        runMessageLoopFor (20);
        ASSERT_FALSE ((bool) rig.property ("a0"));
        EXPECT_EQ (enabledCount(), 0) << trace (type);
        // Greyed knobs stay on screen; power off must not hide them.
        EXPECT_TRUE (unit.getKnob (0).isVisible()) << trace (type);

        ASSERT_TRUE (rig.p.undoManager.undo());
        runMessageLoopFor (20);
        EXPECT_EQ (enabledCount(), all) << trace (type, "after undo");

        // Writes the property without the button, as a state load would, so the body has to react
        // to the tree and not to the click.
        rig.setProperty ("a0", false);
        runMessageLoopFor (20);
        EXPECT_EQ (enabledCount(), 0) << trace (type, "after a load");
    }
}
