/*
 * Tests the modulation panels one at a time, each in a ModFxPanelRig with its own processor and no
 * rack. Values travel both ways: a test writes a property and reads the control's text, visibility
 * or bounds, or it works a control and reads the property. Many tests run a table of unit type,
 * property suffix and expected result. Clicks, and some reactions to a changed property, arrive
 * through the message loop, so those tests let it run before they check. Where undo is checked,
 * the history is cleared or shown to be empty first, so that only the steps under test count.
 */
#include "gui/fxpanels/modulation/FX_ChorusPnl.h"
#include "gui/fxpanels/modulation/FX_DualCombPnl.h"
#include "gui/fxpanels/modulation/FX_FlangerPnl.h"
#include "gui/fxpanels/modulation/FX_PhaserPnl.h"
#include "gui/fxpanels/modulation/FX_TrePanPnl.h"

#include "../ModFxPanelRig.h"

using namespace nqtest;

namespace
{
    // One row: a unit type, the suffix of a control and the text it must show.
    struct TextCase
    {
        int type;
        const char* suffix;
        const char* text;
    };

    // A single-precision constant as the unit stores it.
    double stored (float value)
    {
        // Widening keeps the rounding of the float: 0.41f becomes about 0.40999999642, not the
        // double 0.41. The exact comparisons below would fail against a plain double literal.
        return (double) value;
    }
} // namespace

// A new unit's controls read their defaults.
TEST (ModFxPanels, FreshUnitsShowTheirDefaults)
{
    // The spaces belong to the expected texts. Rate knobs fill the number up to four characters
    // before " Hz": "1.69" needs no filling, "1.3" gets one space and "2" gets three.
    const TextCase cases[] = {
        { phaserType, "c", "1.3  Hz" },   { phaserType, "d", "1 kHz" },      { phaserType, "e", "80 %" },
        { phaserType, "f", "15" },        { phaserType, "g", "0 %" },        { phaserType, "h", "100 %" },
        { phaserType, "j0", "4" },        { phaserType, "n", "1/2" },        { chorusType, "c", "1.69 Hz" },
        { chorusType, "d", "3 ms" },      { chorusType, "e", "40 %" },       { chorusType, "f", "0" },
        { chorusType, "g", "100 %" },     { chorusType, "h", "100 %" },      { chorusType, "j0", "30 Hz" },
        { chorusType, "l0", "18 kHz" },   { triChorusType, "c", "50 %" },    { triChorusType, "d", "50 %" },
        { triChorusType, "e", "50 %" },   { triChorusType, "f", "2    Hz" }, { triChorusType, "g", "100 %" },
        { triChorusType, "h", "100 %" },  { triChorusType, "j0", "50 Hz" },  { triChorusType, "l0", "7 kHz" },
        { vibratoType, "c", "1.2  Hz" },  { vibratoType, "d", "35 %" },      { vibratoType, "e", "0 %" },
        { vibratoType, "f", "0 dB" },     { vibratoType, "j0", "20 Hz" },    { vibratoType, "k0", "20 kHz" },
        { flangerType, "c", "0.2  Hz" },  { flangerType, "d", "1.6 ms" },    { flangerType, "e", "90 %" },
        { flangerType, "f", "70" },       { flangerType, "g", "0 %" },       { flangerType, "h", "100 %" },
        { flangerType, "j0", "43.8 Hz" }, { flangerType, "n", "1/2" },       { bbpFlangerType, "c", "0.48 Hz" },
        { bbpFlangerType, "d", "50 %" },  { bbpFlangerType, "e", "70" },     { bbpFlangerType, "f", "0 %" },
        { bbpFlangerType, "g", "0 dB" },  { bbpFlangerType, "h", "50 %" },   { bbpFlangerType, "j0", "20 Hz" },
        { bbpFlangerType, "n", "1/2" },   { dualCombType, "c", "3.6 ms" },   { dualCombType, "d", "3.6 ms" },
        { dualCombType, "e", "50" },      { dualCombType, "f", "0" },        { dualCombType, "g", "0 dB" },
        { dualCombType, "h", "50 %" },    { trePanType, "c", "1.89 Hz" },    { trePanType, "d", "100 %" },
        { trePanType, "e", "0" },         { trePanType, "f", "0" },          { trePanType, "g", "0" },
        { trePanType, "l", "0 dB" },      { trePanType, "k", "1/4" },
    };

    // No unit has type -1, so the first row builds a rig. Rows of one type stand together and
    // share it, which is fine because reading texts changes nothing.
    int type = -1;
    std::unique_ptr<ModFxPanelRig> rig;
    for (const auto& c : cases)
    {
        if (c.type != type)
            rig = std::make_unique<ModFxPanelRig> (type = c.type);
        EXPECT_EQ (rig->text (c.suffix), juce::String (c.text)) << "type " << c.type << " " << c.suffix;
    }
}

// The texts at the sample points of each curve, ends and signs included.
TEST (ModFxPanels, ValueTextsAtTheirSamplePoints)
{
    // The linear ranges can be checked by hand. A gain of -12 to +12 dB at 0.25 is -12 + 24 * 0.25
    // = -6 dB. It is cut downwards to tenths: just below the middle reads "-0.1 dB", just above it
    // "+0 dB", while exactly 0.5 reads "0 dB" without a sign. Percentages on a half go to the even
    // number: 12.5 gives "12 %" and 37.5 gives "38 %".
    const nqtest::TextAtPoint cases[] = {
        { phaserType, "c", 0.0, "0.05 Hz" },
        { phaserType, "c", 0.5, "2.23 Hz" },
        { phaserType, "d", 0.0, "100 Hz" },
        { phaserType, "d", 1.0, "12 kHz" },
        { phaserType, "j0", 2.0, "8" },
        { phaserType, "j0", 4.0, "12" },
        { phaserType, "e", 0.125, "12 %" },
        { phaserType, "e", 0.375, "38 %" },
        { chorusType, "c", 0.0, "0.1  Hz" },
        { chorusType, "d", 0.0, "2 ms" },
        { chorusType, "d", 0.5, "5.2 ms" },
        { chorusType, "d", 1.0, "20 ms" },
        { chorusType, "j0", 0.0, "20 Hz" },
        { chorusType, "j0", 1.0, "1 kHz" },
        { chorusType, "l0", 0.0, "800 Hz" },
        { chorusType, "l0", 1.0, "20 kHz" },
        { triChorusType, "f", 0.0, "0.1  Hz" },
        { triChorusType, "j0", 1.0, "1 kHz" },
        { triChorusType, "l0", 0.0, "800 Hz" },
        { triChorusType, "l0", 1.0, "20 kHz" },
        { vibratoType, "c", 0.0, "0.1  Hz" },
        { vibratoType, "f", 0.0, "-12 dB" },
        { vibratoType, "f", 1.0, "+12 dB" },
        { vibratoType, "j0", 0.5, "141.6 Hz" },
        { vibratoType, "k0", 0.0, "500 Hz" },
        { vibratoType, "k0", 0.5, "3.16 kHz" },
        { flangerType, "c", 0.0, "0.05 Hz" },
        { flangerType, "d", 0.0, "0.5 ms" },
        { flangerType, "d", 1.0, "7 ms" },
        { bbpFlangerType, "c", 0.0, "0.05 Hz" },
        { bbpFlangerType, "c", 0.5, "1.87 Hz" },
        { bbpFlangerType, "c", 1.0, "10   Hz" },
        { bbpFlangerType, "g", 0.0, "-12 dB" },
        { bbpFlangerType, "g", 0.25, "-6 dB" },
        { bbpFlangerType, "g", 0.5000001, "+0 dB" },
        { bbpFlangerType, "g", 0.4999999, "-0.1 dB" },
        { bbpFlangerType, "g", 0.75, "+6 dB" },
        { dualCombType, "c", 0.0, "1 ms" },
        { dualCombType, "c", 0.5, "7.22 ms" },
        { dualCombType, "c", 1.0, "35 ms" },
        { dualCombType, "f", 0.0, "-100" },
        { dualCombType, "f", 0.505, "+1" },
        { dualCombType, "f", 0.501, "+0" },
        { dualCombType, "f", 0.49, "-2" },
        { dualCombType, "f", 1.0, "+100" },
        { dualCombType, "g", 0.75, "+6 dB" },
        { trePanType, "c", 0.0, "0.05 Hz" },
        { trePanType, "e", 0.25, "25" },
        { trePanType, "l", 0.51, "+0.2 dB" },
        { trePanType, "l", 1.0, "+12 dB" },
    };

    nqtest::expectTextsAtPoints<nqtest::ModFxPanelRig> (cases);
}

// Binding a new unit writes each missing property once, without undo; knob
// and box values as the doubles of their single-precision defaults.
TEST (ModFxPanels, BindingANewUnitWritesItsDefaultsWithoutUndo)
{
    struct Case
    {
        int type;
        const char* suffix;
        double value;
        // Toggles are compared by value only; for the other controls the stored type must be a
        // double too.
        bool isToggle = false;
    };
    // Keep the rows of one type together: a change of type builds a new rig, and the defaults must
    // be read from a unit that has only been bound.
    const Case cases[] = {
        { phaserType, "c0", stored (0.41f) },
        { phaserType, "d0", stored (0.481f) },
        { phaserType, "l0", 0, true },
        { phaserType, "n0", 8.0 },
        { phaserType, "a0", 1, true },
        { chorusType, "j0", stored (0.1033f) },
        { chorusType, "l0", stored (0.96731f) },
        { chorusType, "i0", 0.0 },
        { flangerType, "i0", 1.0 },
        { flangerType, "c0", stored (0.3f) },
        { bbpFlangerType, "j0", 0.0 },
        { vibratoType, "d0", stored (0.35f) },
        { triChorusType, "l0", stored (0.674f) },
        { dualCombType, "c0", stored (0.3f) },
        { dualCombType, "k0", 0, true },
        { trePanType, "i0", 1, true },
        { trePanType, "k0", 4.0 },
        { trePanType, "l0", 0.5 },
        { trePanType, "h0", 0.0 },
    };

    int type = -1;
    std::unique_ptr<ModFxPanelRig> rig;
    for (const auto& c : cases)
    {
        if (c.type != type)
        {
            rig = std::make_unique<ModFxPanelRig> (type = c.type);
            // Checked right after the binding, before anything else could add an undo step.
            EXPECT_FALSE (rig->p.undoManager.canUndo()) << "type " << c.type;
        }
        const auto value = rig->property (c.suffix);
        EXPECT_EQ ((double) value, c.value) << "type " << c.type << " " << c.suffix;
        if (! c.isToggle)
            EXPECT_TRUE (value.isDouble()) << "type " << c.type << " " << c.suffix;
    }
}

// "Initialize" writes the reset column as doubles, clears every slot and
// the CTRL SEQ track, and leaves nothing to undo.
TEST (ModFxPanels, ResetWritesTheResetColumnWithoutUndo)
{
    struct Case
    {
        int type;
        // Pairs of suffix and reset value. The same numbers also give the wrong values that are
        // written before the reset.
        std::vector<std::pair<const char*, double>> values;
    };
    const Case cases[] = {
        { phaserType,
          { { "c0", stored (0.41f) },
            { "j0", 0 },
            { "k0", 0 },
            { "l0", 0 },
            { "m0", 0 },
            { "n0", 8 },
            { "i0", 0 },
            { "h0", 1 } } },
        { chorusType,
          { { "c0", stored (0.738f) },
            { "j0", stored (0.1033f) },
            { "l0", stored (0.96731f) },
            { "k0", 0 },
            { "g0", 1 } } },
        { triChorusType, { { "f0", stored (0.7f) }, { "j0", stored (0.234f) }, { "l0", stored (0.674f) } } },
        { vibratoType, { { "d0", stored (0.35f) }, { "j0", 0 }, { "k0", 1 }, { "f0", 0.5 } } },
        { flangerType,
          { { "c0", stored (0.3f) }, { "i0", 1 }, { "j0", stored (0.2f) }, { "n0", 8 }, { "f0", stored (0.7f) } } },
        { bbpFlangerType, { { "c0", stored (0.2f) }, { "i0", 0 }, { "j0", 0 }, { "g0", 0.5 }, { "h0", 0.5 } } },
        { dualCombType, { { "c0", stored (0.3f) }, { "d0", stored (0.3f) }, { "i0", 0 }, { "j0", 0 }, { "k0", 0 } } },
        { trePanType,
          { { "c0", 0.5 },
            { "h0", 0 },
            { "i0", 1 },
            { "j0", 0 },
            { "k0", 4 },
            { "k1", 0 },
            { "k4", 0 },
            { "l0", 0.5 } } },
    };

    for (const auto& c : cases)
    {
        ModFxPanelRig rig (c.type);
        // Moves every listed property off its reset value, for example n0 from 8 to 8.25, so that
        // a property the reset skips is noticed.
        for (const auto& [suffix, value] : c.values)
            rig.setProperty (suffix, value + 0.25);
        // c1 and c2 belong to the first knob's modulation slots. The bare suffix "0" below is a
        // property of the unit itself, F_C5_0 on the phaser, and a0 is the power.
        rig.setProperty ("c1", 3);
        rig.setProperty ("c2", 0.5);
        rig.setProperty ("0", 5);
        rig.setProperty ("a0", false);
        // Whatever can be undone after the reset must then come from the reset.
        rig.p.undoManager.clearUndoHistory();

        rig.unit->resetToDefaults();

        for (const auto& [suffix, value] : c.values)
        {
            EXPECT_EQ (rig.property (suffix), juce::var (value)) << "type " << c.type << " " << suffix;
            // Needed beside the comparison, because a var holding the int 8 equals one holding the
            // double 8.0.
            EXPECT_TRUE (rig.property (suffix).isDouble()) << "type " << c.type << " " << suffix;
        }
        EXPECT_EQ ((double) rig.property ("c1"), 0.0);
        EXPECT_EQ ((double) rig.property ("c2"), 0.0);
        EXPECT_EQ ((int) rig.property ("0"), 0);
        // The reset also switches the power back on.
        EXPECT_EQ ((double) rig.property ("a0"), 1.0);
        EXPECT_FALSE (rig.p.undoManager.canUndo()) << "type " << c.type;
    }
}

// A click on a toggle or a turn of a knob is one undo step; undo restores it.
TEST (ModFxPanels, ControlsWriteWithUndo)
{
    ModFxPanelRig rig (phaserType);
    auto& phaser = rig.as<FX_PhaserPnl>();
    rig.p.undoManager.clearUndoHistory();

    // Without a new transaction before each action, the click and the knob turn would merge into
    // one undo step.
    rig.p.undoManager.beginNewTransaction();
    phaser.invertToggle.triggerClick();
    runMessageLoopFor (20);
    EXPECT_TRUE ((bool) rig.property ("k0"));

    rig.p.undoManager.beginNewTransaction();
    rig.slider ("d").setValue (0.2, juce::sendNotificationSync);
    // The knob writes the slider's double as it is. A detour through float would give about
    // 0.200000003 and fail.
    EXPECT_EQ ((double) rig.property ("d0"), 0.2);

    ASSERT_TRUE (rig.p.undoManager.undo());
    EXPECT_EQ ((double) rig.property ("d0"), stored (0.481f));
    // The slider follows the undone property at once; the message loop does not run in between.
    EXPECT_EQ (rig.slider ("d").getValue(), stored (0.481f));
    ASSERT_TRUE (rig.p.undoManager.undo());
    EXPECT_FALSE ((bool) rig.property ("k0"));
    // Two undos emptied the history, so each action made exactly one step.
    EXPECT_FALSE (rig.p.undoManager.canUndo());
}

// A unit preset carries every control but never the modulation slots of the
// knobs (nor power and minimise): they stay as the unit has them.
TEST (ModFxPanels, UnitPresetsKeepTheModulationSlots)
{
    struct Case
    {
        int type;
        const char* knob;  // a knob letter
        const char* other; // a non-knob control
    };
    // One knob and one other control for each type, so both sides of the rule are checked on every
    // panel.
    for (const auto& c :
         { Case{ phaserType, "d", "n0" }, Case{ chorusType, "h", "i0" }, Case{ triChorusType, "f", "l0" },
           Case{ vibratoType, "f", "k0" }, Case{ flangerType, "g", "m0" }, Case{ bbpFlangerType, "g", "l0" },
           Case{ dualCombType, "c", "i0" }, Case{ trePanType, "l", "k0" } })
    {
        ModFxPanelRig rig (c.type);
        const juce::String knob (c.knob);
        rig.setProperty (knob + "0", 0.125);
        rig.setProperty (knob + "1", 3);
        rig.setProperty (knob + "2", 0.5);
        rig.setProperty (c.other, 1);
        // The preset is taken with the slot properties at 3 and 0.5 and the power on. Reading it
        // back from XML gives a tree of its own, which the changes below cannot touch.
        const auto preset = juce::ValueTree::fromXml (*rig.unit->createPresetTree ("p"));

        // Everything gets a second value. After the preset is applied, 0.125 shows that the knob
        // was loaded, while 7 and -0.25 show that the slots were left alone.
        rig.setProperty (knob + "0", 0.75);
        rig.setProperty (knob + "1", 7);
        rig.setProperty (knob + "2", -0.25);
        rig.setProperty (c.other, 0);
        // Switched off after the preset was taken: had the preset carried the power, applying it
        // would switch the unit on again.
        rig.setProperty ("a0", false);
        rig.unit->applyPresetTree (preset);

        const auto trace = "type " + std::to_string (c.type);
        EXPECT_EQ ((double) rig.property (knob + "0"), 0.125) << trace;
        EXPECT_EQ ((int) rig.property (c.other), 1) << trace;
        EXPECT_EQ ((int) rig.property (knob + "1"), 7) << trace;
        EXPECT_EQ ((double) rig.property (knob + "2"), -0.25) << trace;
        EXPECT_FALSE ((bool) rig.property ("a0")) << trace;
    }
}

// Binding again adds nothing to the preset-exclusion list: it holds the
// frame's four and each knob's four slots once.
TEST (ModFxPanels, ReboundUnitsExcludeEachSlotOnce)
{
    ModFxPanelRig rig (trePanType);
    // The rig's constructor has bound the panel once already; this is the second time.
    rig.unit->bindToModel (rig.p.fxMainTree, rig.p.propertyBinder);

    const auto& excluded = rig.unit->getExcludedPresetSuffixes();
    // Six knobs (c, d, e, f, g and l) with the suffixes 1 to 4 make 24, and the frame's own four
    // bring it to 28.
    EXPECT_EQ (excluded.size(), (size_t) (4 + 6 * 4));
    for (const char* s : { "c1", "c4", "d1", "g4", "l1", "l4" })
        EXPECT_EQ (std::count (excluded.begin(), excluded.end(), juce::String (s)), 1) << s;
    // k is the division knob. Its k1 is not excluded as a slot, so a preset may carry it.
    EXPECT_EQ (std::count (excluded.begin(), excluded.end(), juce::String ("k1")), 0);
}

// Power off greys every control of the body and the CTRL SEQ box, which stay
// visible; power on (also by undo of the click) brings them back.
TEST (ModFxPanels, PowerGreysTheBodyAndUndoBringsItBack)
{
    for (int type = chorusType; type <= trePanType; ++type)
    {
        ModFxPanelRig rig (type);
        // The delayed power refresh must be over, or it could change the enabled states between
        // the checks.
        rig.settle();
        auto& unit = *rig.unit;

        // Runs once, on the spot. The list holds each row's widget, its companions and the CTRL
        // SEQ box; the pointers stay good because the panel lives through the whole pass.
        const auto body = [&unit]
        {
            std::vector<juce::Component*> widgets;
            for (const auto& row : unit.getControls())
            {
                widgets.push_back (row.widget);
                for (auto* companion : row.companions)
                    widgets.push_back (companion);
            }
            widgets.push_back (&unit.getCtrlSeqTarget());
            return widgets;
        }();

        for (auto* w : body)
            EXPECT_TRUE (w->isEnabled()) << "type " << type;

        rig.p.undoManager.clearUndoHistory();
        rig.p.undoManager.beginNewTransaction();
        // A real click rather than setPower, since the property must be written with undo for the
        // second half of the test.
        unit.getPowerButton().triggerClick();
        runMessageLoopFor (20);
        ASSERT_FALSE ((bool) rig.property ("a0"));
        for (auto* w : body)
            EXPECT_FALSE (w->isEnabled()) << "type " << type << " " << w->getName();
        // Knob 1 and not knob 0: the tremolo/pan starts synced, which hides its rate knob whatever
        // the power is.
        EXPECT_TRUE (unit.getKnob (1).isVisible()) << "type " << type;

        ASSERT_TRUE (rig.p.undoManager.undo());
        runMessageLoopFor (20);
        for (auto* w : body)
            EXPECT_TRUE (w->isEnabled()) << "type " << type << " after undo";
    }
}

// The tremolo/pan hides its curves while off instead of greying them.
TEST (ModFxPanels, TrePanHidesItsCurvesWhileOff)
{
    ModFxPanelRig rig (trePanType);
    rig.settle();
    auto& trePan = rig.as<FX_TrePanPnl>();
    EXPECT_TRUE (trePan.display.isVisible());

    // setPower applies the state directly, so the checks need no message loop.
    rig.setPower (false);
    EXPECT_FALSE (trePan.display.isVisible());
    // The waveform box takes the usual way and is greyed.
    EXPECT_FALSE (trePan.waveSelector.isEnabled());

    rig.setPower (true);
    EXPECT_TRUE (trePan.display.isVisible());
}

// Sync swaps the rate knob for the division knob in the same cell and the
// caption (or, on the tremolo/pan, nothing) for the N/T/D row; the division
// text follows the row's type about 200 ms after a click.
TEST (ModFxPanels, SyncSwapsTheRateControls)
{
    struct Case
    {
        int type;
        const char* sync;
        const char* clock;
        const char* division;
        // False for the tremolo/pan, whose caption stays visible while its N/T/D row shows
        // elsewhere.
        bool captionSwaps;
        const char* text;
    };
    for (const auto& c :
         { Case{ phaserType, "l0", "m0", "n", true, "1/2" }, Case{ flangerType, "l0", "m0", "n", true, "1/2" },
           Case{ bbpFlangerType, "l0", "m0", "n", true, "1/2" }, Case{ trePanType, "i0", "j0", "k", false, "1/4" } })
    {
        ModFxPanelRig rig (c.type);
        const auto trace = "type " + std::to_string (c.type);
        auto& rate = rig.unit->getKnob (0);
        auto& caption = rig.unit->getCaption (0);
        auto& division = rig.widget (c.division);
        // The cast to a reference throws if the row's widget is of another class, which ends the
        // test here.
        auto& clockRow = dynamic_cast<ClockTypeButton2&> (rig.widget (c.clock));

        // Set explicitly, because the tremolo/pan starts with sync on and the others with it off.
        // All of them then go from free to synced.
        rig.setProperty (c.sync, false);
        runMessageLoopFor (20);
        EXPECT_TRUE (rate.isVisible()) << trace;
        EXPECT_FALSE (division.isVisible()) << trace;
        EXPECT_FALSE (clockRow.isVisible()) << trace;
        EXPECT_TRUE (caption.isVisible()) << trace;

        rig.setProperty (c.sync, true);
        runMessageLoopFor (20);
        EXPECT_FALSE (rate.isVisible()) << trace;
        EXPECT_TRUE (division.isVisible()) << trace;
        EXPECT_TRUE (clockRow.isVisible()) << trace;
        EXPECT_EQ (caption.isVisible(), ! c.captionSwaps) << trace;
        // The division knob must cover the rate knob's place exactly, so nothing in the layout
        // moves when sync changes.
        EXPECT_EQ (division.getBounds(), rate.getBounds()) << trace;
        if (c.captionSwaps)
            EXPECT_EQ (clockRow.getBounds(), caption.getBounds()) << trace;

        EXPECT_EQ (rig.text (c.division), juce::String (c.text)) << trace;
        // Button 1 stores 1 and adds "T" to the text, button 2 adds "D". The text comes later than
        // the click, so the test waits for it, up to a second, instead of reading it at once.
        clockRow.getButton (1).triggerClick();
        EXPECT_TRUE (runMessageLoopUntil ([&] { return rig.text (c.division) == juce::String (c.text) + "T"; }, 1000))
            << trace;
        EXPECT_EQ ((int) (double) rig.property (c.clock), 1) << trace;
        clockRow.getButton (2).triggerClick();
        EXPECT_TRUE (runMessageLoopUntil ([&] { return rig.text (c.division) == juce::String (c.text) + "D"; }, 1000))
            << trace;
    }
}

// The division text limits its index: past the last name the last, below
// 0 the first; the tremolo/pan has its own nine note lengths.
TEST (ModFxPanels, DivisionTextsLimitTheirIndex)
{
    {
        ModFxPanelRig rig (flangerType);
        // Index 0 is "128/1" and each step halves the length, so 3 is "16/1" and 8 is "1/2". 20
        // lies past the end and reads as the last name.
        rig.setProperty ("n0", 20.0);
        EXPECT_TRUE (runMessageLoopUntil ([&] { return rig.text ("n") == "1/64"; }, 1000));
        rig.setProperty ("n0", -3.0);
        EXPECT_TRUE (runMessageLoopUntil ([&] { return rig.text ("n") == "128/1"; }, 1000));
    }
    {
        ModFxPanelRig rig (trePanType);
        // 8 and 0 are the ends of the shorter list, where 4 is "1/4". The note type 2 adds the
        // "D", and 0 adds nothing.
        rig.setProperty ("k0", 8.0);
        rig.setProperty ("j0", 2.0);
        EXPECT_TRUE (runMessageLoopUntil ([&] { return rig.text ("k") == "1/64D"; }, 1000));
        rig.setProperty ("k0", 0.0);
        rig.setProperty ("j0", 0.0);
        EXPECT_TRUE (runMessageLoopUntil ([&] { return rig.text ("k") == "4/1"; }, 1000));
    }
}

// The division knob shows and edits the rate knob's modulation slots.
TEST (ModFxPanels, DivisionKnobSharesTheRateSlots)
{
    ModFxPanelRig rig (phaserType);
    auto& phaser = rig.as<FX_PhaserPnl>();
    auto& rate = phaser.getKnob (0);

    // Set on the division knob, but stored under the rate's letter: the amount of slot 0 is c2.
    // The rate knob therefore reports the same 0.5, and no n2 property appears.
    phaser.tempo->divisionKnob.slots[0].setAmount (0.5);
    runMessageLoopFor (20);
    EXPECT_EQ ((double) rig.property ("c2"), 0.5);
    EXPECT_EQ (rate.slots[0].getAmount(), 0.5);
    EXPECT_FALSE (rig.tree().hasProperty ("F_C5_n2"));
}

// A "Long" toggle switches its delay knob's text to the long range at once;
// the other delay keeps the short one until its own toggle.
TEST (ModFxPanels, LongTogglesSwitchTheirDelayTexts)
{
    ModFxPanelRig rig (dualCombType);
    auto& comb = rig.as<FX_DualCombPnl>();

    // toggles[0] belongs to delay c and is stored in i0; toggles[1] belongs to delay d.
    comb.toggles[0].triggerClick();
    runMessageLoopFor (20);
    // The knob has not moved: its default of 0.3 reads 3.6 ms in the short range and 23.94 ms in
    // the long one.
    EXPECT_EQ (rig.text ("c"), "23.94 ms");
    EXPECT_EQ (rig.text ("d"), "3.6 ms");
    // Asks for the text of other values without moving the knob. The top is 300 ms here, against
    // 35 ms in the short range.
    EXPECT_EQ (rig.slider ("c").getTextFromValue (1.0), "300 ms");
    EXPECT_EQ (rig.slider ("c").getTextFromValue (0.5), "55.69 ms");
    EXPECT_EQ ((bool) rig.property ("i0"), true);

    comb.toggles[1].triggerClick();
    runMessageLoopFor (20);
    EXPECT_EQ (rig.text ("d"), "23.94 ms");
}

// The chorus keeps its waveform bound but never shows it, and "Initialize"
// leaves it alone.
TEST (ModFxPanels, ChorusWaveformIsKeptButNeverShown)
{
    ModFxPanelRig rig (chorusType);
    auto& chorus = rig.as<FX_ChorusPnl>();
    EXPECT_TRUE (chorus.waveSelector.getBounds().isEmpty());
    EXPECT_FALSE (chorus.waveSelector.isVisible());

    rig.setProperty ("i0", 1.0);
    // A fresh layout must not give the box any room either, even with another waveform chosen.
    rig.unit->resized();
    EXPECT_TRUE (chorus.waveSelector.getBounds().isEmpty());
    rig.unit->resetToDefaults();
    // The default is 0, so a 1 that survives shows that the reset did not write this property.
    EXPECT_EQ ((double) rig.property ("i0"), 1.0);
}

// A minimised unit lays out its frame only: the body keeps its bounds.
TEST (ModFxPanels, MinimisedUnitsLayOutTheFrameOnly)
{
    ModFxPanelRig rig (flangerType);
    const auto knob = rig.unit->getKnob (4).getBounds();
    // With empty bounds the comparison at the end would prove nothing.
    ASSERT_FALSE (knob.isEmpty());

    rig.setProperty ("z0", true);
    runMessageLoopFor (20);
    ASSERT_TRUE (rig.unit->isMinimised());
    // The new width makes the panel lay itself out again. Had the body been included, this knob
    // would have moved from its place in the 270 wide layout.
    rig.unit->setSize (60, 260);
    EXPECT_EQ (rig.unit->getKnob (4).getBounds(), knob);
}
