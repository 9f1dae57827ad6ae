/*
 * Binds the filter, EQ, formant, tilt and pulse modulation panels to a processor's effect tree and
 * compares what they show and write with fixed tables. A table row names a unit type, a property
 * suffix and an expected text or value; the test builds a rig for that type, acts on it and reads
 * the result back from the tree or the widget. Clicks and tree changes may reach the panel through
 * the message loop, so the tests run the loop before they look. The undo history is part of the
 * result, which is why some tests clear it first.
 */
#include "gui/fxpanels/filtereq/FX_3BandEqPnl.h"
#include "gui/fxpanels/filtereq/FX_BiquadPnl.h"
#include "gui/fxpanels/filtereq/FX_LadderPnl.h"
#include "gui/fxpanels/drives/FX_PulseModPnl.h"
#include "gui/fxpanels/filtereq/FX_TiltEqPnl.h"
#include "gui/fxpanels/filtereq/FX_VowelPnl.h"

#include "../widgets/EditorRig.h"
#include "ModFxPanelRig.h"

#include <algorithm>
#include <tuple>

using namespace nqtest;

namespace
{
    enum FilterDrivePitchType
    {
        biquadType = 15,
        ladderType = 16,
        eqType = 17,
        vowelType = 18,
        tiltType = 19,
        pulseModType = 24
    };

    // A single-precision constant as the unit stores it.
    double stored (float value)
    {
        // Widening 0.3f gives about 0.30000001, not the double 0.3, so an exact comparison with
        // the property needs the constant to pass through float first.
        return (double) value;
    }

    // Neighbouring rows of one type share a rig, so keep them together; a type that comes back
    // later simply gets a fresh rig.
    struct TextCase
    {
        int type;
        const char* suffix;
        // The sign is the switch, so a row cannot ask for the text of a negative slider value.
        double x; // negative: the bound default
        const char* text;
    };

    // The slot suffixes "c1" .. "c4" and so on of the knob or box letters.
    juce::StringArray slotSuffixes (const char* letters)
    {
        // "cde" gives twelve entries, c1 to c4, d1 to d4 and e1 to e4. Suffix 0 is left out
        // because it holds the control's own value; an empty string gives an empty list.
        juce::StringArray suffixes;
        for (auto* letter = letters; *letter != 0; ++letter)
            for (int slot = 1; slot <= 4; ++slot)
                suffixes.add (juce::String::charToString (*letter) + juce::String (slot));
        return suffixes;
    }

    // What binding a fresh unit and "Initialize" both write.
    const std::vector<std::pair<const char*, double>> tiltDefaults{
        { "c0", 0.5 }, { "d0", 0.5 }, { "e0", 0.5 }, { "f0", 0.0 }, { "g0", 1.0 },
    };
    // The formant's i0, j0 and k0 are vowel indices rather than fractions: 0, 1 and 3 show as A, E
    // and O.
    const std::vector<std::pair<const char*, double>> vowelDefaults{
        { "c0", 0.0 }, { "d0", 0.5 }, { "e0", 0.5 }, { "f0", 1.0 }, { "g0", 0.0 },
        { "h0", 0.0 }, { "i0", 0.0 }, { "j0", 1.0 }, { "k0", 3.0 }, { "l0", 0.0 },
    };

    void expectTexts (const std::vector<TextCase>& cases)
    {
        // No unit has type -1, so the first row is sure to build a rig before it is used.
        int type = -1;
        std::unique_ptr<ModFxPanelRig> rig;
        for (const auto& c : cases)
        {
            // The assignment inside the argument remembers the new type while the rig is built.
            // Replacing the pointer destroys the previous rig, so no slider reference may be kept
            // across rows.
            if (c.type != type)
                rig = std::make_unique<ModFxPanelRig> (type = c.type);
            auto& s = rig->slider (c.suffix);
            // Asking for the text of a value does not move the slider, so rows that share a rig
            // cannot disturb one another and a later -1 row still sees the bound default.
            EXPECT_EQ (s.getTextFromValue (c.x < 0.0 ? s.getValue() : c.x), juce::String (c.text))
                << "type " << c.type << " " << c.suffix << " at " << c.x;
        }
    }
} // namespace

TEST (FilterDrivePitchPanels, FreshUnitsShowTheirDefaults)
{
    expectTexts ({
        { ladderType, "c", -1, "22 kHz" },   { ladderType, "d", -1, "0" },         { ladderType, "e", -1, "0" },
        { ladderType, "h0", -1, "30%" },     { biquadType, "c", -1, "664.1 Hz" },  { biquadType, "d", -1, "0.9" },
        { biquadType, "e", -1, "0 dB" },     { pulseModType, "c", -1, "50" },      { pulseModType, "d", -1, "50" },
        { pulseModType, "e", -1, "80" },     { pulseModType, "f", -1, "0 dB" },    { pulseModType, "g", -1, "100 %" },
        { pulseModType, "j0", -1, "30 Hz" }, { pulseModType, "k0", -1, "18 kHz" }, { eqType, "c0", -1, "111.9 Hz" },
        { eqType, "d0", -1, "1.1 kHz" },     { eqType, "e0", -1, "4.89 kHz" },     { eqType, "f0", -1, "0 dB" },
        { eqType, "g0", -1, "0 dB" },        { eqType, "h0", -1, "0 dB" },         { eqType, "i0", -1, "OFF" },
        { eqType, "j0", -1, "OFF" },         { tiltType, "c", -1, "600.5 Hz" },    { tiltType, "d", -1, "0dB" },
        { tiltType, "e", -1, "0.64" },       { tiltType, "f0", -1, "OFF" },        { tiltType, "g0", -1, "OFF" },
        { vowelType, "c", -1, "A" },         { vowelType, "d", -1, "50 %" },       { vowelType, "e", -1, "0 dB" },
        { vowelType, "f", -1, "100 %" },     { vowelType, "i0", -1, "A" },         { vowelType, "j0", -1, "E" },
        { vowelType, "k0", -1, "O" },
    });

    // These rigs stay alive to the end of the test because the table below keeps pointers to them.
    ModFxPanelRig ladder (ladderType), biquad (biquadType), pulse (pulseModType);
    EXPECT_EQ (ladder.as<FX_LadderPnl>().getModeRow().getSelectedIndex(), 0);
    EXPECT_TRUE (ladder.as<FX_LadderPnl>().getModeRow().getButton (0).getToggleState());
    EXPECT_EQ (biquad.as<FX_BiquadPnl>().getModeRow().getButton (0).getButtonText(), "LP");
    EXPECT_TRUE (pulse.as<FX_PulseModPnl>().rectifierRow.getButton (0).getToggleState());
    EXPECT_EQ (pulse.as<FX_PulseModPnl>().rectifierRow.getButton (2).getButtonText(), "Full Rect");

    // The gains are drawn from their middle (0 dB), the other values from their start.
    ModFxPanelRig eq (eqType);
    // The first element spells out std::tuple so that the list's type can be deduced; the plain
    // braces after it convert to the same type. A slider without "biflag" reads as 0 and so counts
    // as drawn from its start.
    for (const auto& [rig, suffix, bipolar] : { std::tuple{ &biquad, "e", true },
                                                { &biquad, "d", false },
                                                { &pulse, "f", true },
                                                { &pulse, "g", false },
                                                { &eq, "f0", true },
                                                { &eq, "h0", true },
                                                { &eq, "c0", false },
                                                { &ladder, "e", false } })
        EXPECT_EQ ((double) rig->slider (suffix).getProperties().getWithDefault ("biflag", 0.0), bipolar ? 1.0 : 0.0)
            << rig->unit->getTypeId() << " " << suffix;
}

TEST (FilterDrivePitchPanels, ValueTextsAtTheirSamplePoints)
{
    // The rows sit at ends, middles and rounding edges. The biquad gain spans 24 dB about 0.5, so
    // 0.75 gives (0.75 - 0.5) * 24 = +6 dB, while the EQ gains span 20 dB and give +5 dB. The tilt
    // text drops the sign: 0.25 and 0.75 both read 6 dB. Its filters read "OFF" just at their end
    // stop, so f0 at 0.0001 already shows 20Hz.
    expectTexts ({
        { ladderType, "c", 0.0, "20 Hz" },     { ladderType, "c", 0.6, "1.33 kHz" },
        { ladderType, "h0", 0.126, "13%" },    { ladderType, "d", 0.125, "12" },
        { biquadType, "d", 0.0, "0.1" },       { biquadType, "d", 1.0, "10.01" },
        { biquadType, "e", 0.75, "+6 dB" },    { biquadType, "e", 0.0, "-12 dB" },
        { biquadType, "e", 1.0, "+12 dB" },    { pulseModType, "j0", 0.0, "20 Hz" },
        { pulseModType, "j0", 1.0, "1 kHz" },  { pulseModType, "k0", 0.0, "800 Hz" },
        { pulseModType, "f", 0.25, "-6 dB" },  { pulseModType, "g", 0.5, "50 %" },
        { eqType, "f0", 0.5025, "+0 dB" },     { eqType, "g0", 0.75, "+5 dB" },
        { eqType, "h0", 0.25, "-5 dB" },       { eqType, "f0", 1.0, "+10 dB" },
        { eqType, "c0", 0.25, "52.95 Hz" },    { eqType, "e0", 0.0, "1.5 kHz" },
        { eqType, "i0", 0.5, "83.6Hz" },       { eqType, "j0", 0.5, "6480Hz" },
        { eqType, "i0", 1.0, "350Hz" },        { eqType, "j0", 0.0, "2000Hz" },
        { tiltType, "c", 0.0, "30.05 Hz" },    { tiltType, "c", 1.0, "12000.1 Hz" },
        { tiltType, "d", 0.25, "6 dB" },       { tiltType, "d", 0.75, "6 dB" },
        { tiltType, "d", 1.0, "12 dB" },       { tiltType, "d", 0.0, "12 dB" },
        { tiltType, "d", 0.5001, "0 dB" },     { tiltType, "d", 0.4999, "0 dB" },
        { tiltType, "e", 0.0, "0.38" },        { tiltType, "e", 1.0, "0.9" },
        { tiltType, "f0", 0.0001, "20Hz" },    { tiltType, "f0", 1.0, "1000Hz" },
        { tiltType, "g0", 0.9999, "20992Hz" }, { tiltType, "g0", 0.0, "500Hz" },
        { vowelType, "c", 2.0, "I" },          { vowelType, "c", 4.0, "U" },
        { vowelType, "k0", 3.0, "O" },         { vowelType, "e", 1.0, "+10 dB" },
        { vowelType, "e", 0.0, "-10 dB" },     { vowelType, "e", 0.75, "+5 dB" },
        { vowelType, "d", 0.255, "26 %" },     { vowelType, "f", 0.0, "0 %" },
    });
}

// Binding a new unit writes each missing property once, without undo; unit
// presets never write the modulation slots.
TEST (FilterDrivePitchPanels, BindingWritesDefaultsAndKeepsSlotsOutOfPresets)
{
    struct Case
    {
        int type;
        std::vector<std::pair<const char*, double>> values;
        const char* slotLetters;
    };
    // The lists are samples, not complete: the ladder leaves out d0 and e0. The EQ's h4 is a
    // modulation slot, there to show that slots are written as 0 too.
    const Case cases[] = {
        { ladderType, { { "c0", 1.0 }, { "f0", 0.0 }, { "h0", stored (0.3f) } }, "cde" },
        { biquadType, { { "c0", 0.5 }, { "d0", 0.5 }, { "e0", 0.5 }, { "f0", 0.0 } }, "cde" },
        { pulseModType,
          { { "e0", stored (0.8f) }, { "i0", 0.0 }, { "j0", stored (0.1033f) }, { "k0", stored (0.96731f) } },
          "cdefg" },
        { eqType, { { "c0", 0.5 }, { "h0", 0.5 }, { "i0", 0.0 }, { "j0", 1.0 }, { "h4", 0.0 } }, "cdefgh" },
        { tiltType, tiltDefaults, "cde" },
        { vowelType, vowelDefaults, "cdefl" },
    };

    for (const auto& c : cases)
    {
        ModFxPanelRig rig (c.type);
        // This has to come before anything else touches the tree, so that an entry in the history
        // could come only from building and binding the unit.
        EXPECT_FALSE (rig.p.undoManager.canUndo()) << c.type;
        for (const auto& [suffix, value] : c.values)
        {
            // Presence is checked apart from the value, because a missing property can read as 0
            // and would pass wherever 0 is the default.
            EXPECT_TRUE (rig.tree().hasProperty (rig.prefix() + suffix)) << c.type << " " << suffix;
            EXPECT_EQ ((double) rig.property (suffix), value) << c.type << " " << suffix;
        }

        // Bound again (a state load rebinds): the list holds each slot once.
        rig.unit->bindToModel (rig.p.fxMainTree, rig.p.propertyBinder);
        // Read after the second bind, since the point is that binding twice must not append the
        // slots again.
        const auto& excluded = rig.unit->getExcludedPresetSuffixes();
        const auto slots = slotSuffixes (c.slotLetters);
        for (const auto& suffix : slots)
            EXPECT_EQ (std::count (excluded.begin(), excluded.end(), suffix), 1) << c.type << " " << suffix;
        // Four further suffixes are excluded besides the slots. The ladder's "cde" makes 4 + 12 =
        // 16, the formant's "cdefl" 4 + 20 = 24. Together with the count of one per slot, this
        // also catches a stray extra entry.
        EXPECT_EQ (excluded.size(), (size_t) (4 + slots.size())) << c.type;
    }
}

// "Initialize" writes the reset column without undo and clears every slot;
// the pulse modulation's rectifier keeps its setting.
TEST (FilterDrivePitchPanels, ResetWritesTheResetColumnWithoutUndo)
{
    struct Case
    {
        int type;
        std::vector<std::pair<const char*, double>> values;
        const char* slotLetters;
    };
    // Values after a reset, not after binding. The pulse modulation's i0 is 2 here because the
    // test sets it to 2 beforehand and the reset must leave it; a fresh unit has 0.
    const Case cases[] = {
        { ladderType, { { "c0", 1.0 }, { "d0", 0.0 }, { "e0", 0.0 }, { "f0", 0.0 }, { "h0", stored (0.3f) } }, "cde" },
        { biquadType, { { "c0", 0.5 }, { "d0", 0.5 }, { "e0", 0.5 }, { "f0", 0.0 } }, "cde" },
        { pulseModType,
          { { "c0", 0.5 },
            { "d0", 0.5 },
            { "e0", stored (0.8f) },
            { "f0", 0.5 },
            { "g0", 1.0 },
            { "i0", 2.0 },
            { "j0", stored (0.1033f) },
            { "k0", stored (0.96731f) } },
          "cdefg" },
        { eqType,
          { { "c0", 0.5 },
            { "d0", 0.5 },
            { "e0", 0.5 },
            { "f0", 0.5 },
            { "g0", 0.5 },
            { "h0", 0.5 },
            { "i0", 0.0 },
            { "j0", 1.0 } },
          "cdefgh" },
        { tiltType, tiltDefaults, "cde" },
        { vowelType, vowelDefaults, "cdefl" },
    };

    for (const auto& c : cases)
    {
        ModFxPanelRig rig (c.type);
        // 0.37 is no expected value in the table, so a property that the reset skips fails the
        // comparison. Just the rectifier is set to the value it should keep.
        for (const auto& [suffix, value] : c.values)
            rig.setProperty (suffix, juce::String (suffix) == "i0" && c.type == pulseModType ? 2.0 : 0.37, true);
        for (const auto& suffix : slotSuffixes (c.slotLetters))
            rig.setProperty (suffix, 0.25, true);
        // Both are moved off the values expected after the reset, 0 for "0" and 1 for the power
        // switch a0; otherwise the last two checks would prove nothing.
        rig.setProperty ("0", 3, true);
        rig.setProperty ("a0", 0, true);
        // The writes above went through the undo manager. Without clearing them, canUndo would be
        // true whatever the reset did.
        rig.p.undoManager.clearUndoHistory();

        rig.unit->resetToDefaults();

        EXPECT_FALSE (rig.p.undoManager.canUndo()) << c.type;
        for (const auto& [suffix, value] : c.values)
            EXPECT_EQ ((double) rig.property (suffix), value) << c.type << " " << suffix;
        for (const auto& suffix : slotSuffixes (c.slotLetters))
            EXPECT_EQ ((double) rig.property (suffix), 0.0) << c.type << " " << suffix;
        EXPECT_EQ ((int) rig.property ("0"), 0);
        EXPECT_EQ ((double) rig.property ("a0"), 1.0);
    }
}

// Power greys every control and hides the response display; it follows an
// undo of the power switch too, which no click handler sees.
TEST (FilterDrivePitchPanels, PowerGreysTheBodyAndHidesTheDisplayAlsoThroughUndo)
{
    for (const auto type : { ladderType, biquadType, eqType, vowelType, tiltType, pulseModType })
    {
        ModFxPanelRig rig (type);
        // The power refresh runs with a delay; let it finish so that the "fresh" check sees the
        // settled state.
        rig.settle();
        // Stays null for a panel that matches none of the casts below, and the visibility check is
        // then skipped.
        juce::Component* display = nullptr;
        if (auto* filter = dynamic_cast<FilterResponsePanel*> (rig.unit.get()))
            display = &filter->getDisplay();
        if (auto* eq = dynamic_cast<FX_3BandEqPnl*> (rig.unit.get()))
            display = &eq->display;
        if (auto* tilt = dynamic_cast<FX_TiltEqPnl*> (rig.unit.get()))
            display = &tilt->display;

        // Companions are greyed along with their widget, so both go into the list. The rectifier
        // row is not among the panel's controls and has to be added by hand.
        std::vector<juce::Component*> body;
        for (const auto& c : rig.unit->getControls())
        {
            body.push_back (c.widget);
            body.insert (body.end(), c.companions.begin(), c.companions.end());
        }
        if (auto* pulse = dynamic_cast<FX_PulseModPnl*> (rig.unit.get()))
            body.push_back (&pulse->rectifierRow);
        body.push_back (&rig.unit->getCtrlSeqTarget());

        // Gain of a biquad in "LP" is greyed whatever the power.
        const auto expectBody = [&] (bool on, const char* when)
        {
            for (auto* c : body)
            {
                // The type test comes first so that the casts to FX_BiquadPnl are not evaluated
                // for the other panels.
                const auto greyedByMode = type == biquadType && c != &rig.unit->getCtrlSeqTarget() &&
                                          (c == &rig.as<FX_BiquadPnl>().getKnob (FxFilterDispOwner::thirdKnob) ||
                                           c == &rig.as<FX_BiquadPnl>().getCaption (FxFilterDispOwner::thirdKnob));
                EXPECT_EQ (c->isEnabled(), on && ! greyedByMode) << type << " " << when << " " << c->getName();
            }
            if (display != nullptr)
                EXPECT_EQ (display->isVisible(), on) << type << " " << when;
        };

        expectBody (true, "fresh");
        rig.setProperty ("a0", 0, true);
        runMessageLoopFor (30);
        expectBody (false, "off");
        // Binding left no history, so this takes back the power write alone and a0 returns to 1.
        rig.p.undoManager.undo();
        runMessageLoopFor (30);
        expectBody (true, "undone");
    }
}

// The biquad's Gain is live exactly in "LO", "BELL" and "HI" while the unit
// is on: after a click, an undo, a power switch and a rebind with a loaded
// state alike.
TEST (FilterDrivePitchPanels, BiquadGainFollowsModeAndPower)
{
    ModFxPanelRig rig (biquadType);
    rig.settle();
    auto& u = rig.as<FX_BiquadPnl>();
    auto& gain = u.getKnob (FxFilterDispOwner::thirdKnob);
    auto& caption = u.getCaption (FxFilterDispOwner::thirdKnob);
    const auto expectGain = [&] (bool on, const juce::String& when)
    {
        EXPECT_EQ (gain.isEnabled(), on) << when;
        EXPECT_EQ (caption.isEnabled(), on) << when;
    };

    // Modes 4, 5 and 6 are "LO", "BELL" and "HI". The loop ends in 6, and the undo step below
    // relies on that as its starting point.
    for (int mode = 0; mode < 7; ++mode)
    {
        // triggerClick posts the click instead of running it, so f0 changes only once the message
        // loop has run.
        u.getModeRow().getButton (mode).triggerClick();
        runMessageLoopFor (30);
        EXPECT_EQ ((int) rig.property ("f0"), mode);
        expectGain (mode >= 4, "mode " + juce::String (mode));
    }

    // A new transaction keeps this write apart from the clicks before it. Without it, the undo
    // could go back past mode 6.
    rig.p.undoManager.beginNewTransaction();
    rig.setProperty ("f0", 3, true); // from "HI"
    runMessageLoopFor (30);
    expectGain (false, "NOTCH");
    rig.p.undoManager.undo();
    runMessageLoopFor (30);
    expectGain (true, "undo back to HI");

    rig.p.undoManager.beginNewTransaction();
    rig.setProperty ("a0", 0, true);
    runMessageLoopFor (30);
    expectGain (false, "power off in HI");
    // Cutoff does not depend on the mode, so its being grey shows that the power switch did it.
    EXPECT_FALSE (u.getKnob (FxFilterDispOwner::cutoffKnob).isEnabled());
    rig.p.undoManager.undo();
    runMessageLoopFor (30);
    expectGain (true, "power undone");

    // A loaded state: the rack binds the panel to a new tree, unit off in "BELL".
    juce::ValueTree loaded ("fxmain");
    // The child tree's type and its property names share the unit's prefix. Just power and mode
    // are set before binding, as the state to be found there.
    juce::ValueTree unitTree (rig.prefix());
    unitTree.setProperty (rig.prefix() + "a0", 0, nullptr);
    unitTree.setProperty (rig.prefix() + "f0", 5.0, nullptr);
    loaded.appendChild (unitTree, nullptr);
    u.bindToModel (loaded, rig.p.propertyBinder);
    // No message loop has run since the bind, so binding itself must apply both the power and the
    // mode.
    expectGain (false, "loaded off in BELL, at once");
    // The delayed refresh must not bring Gain back to life by looking at the mode alone.
    rig.settle();
    expectGain (false, "loaded off in BELL, after the power refresh");
    // Written to the new tree, which the panel now follows. The mode is still 5, so power was the
    // last thing holding Gain back.
    unitTree.setProperty (rig.prefix() + "a0", 1, nullptr);
    runMessageLoopFor (30);
    expectGain (true, "switched on");
}

// A drag on the response display writes cutoff and, by mode, Q/Reso or
// Gain, with undo.
TEST (FilterDrivePitchPanels, DisplayDragWritesCutoffAndQOrGain)
{
    struct Case
    {
        int type;
        int mode;
        // Fractions keep the expected values independent of the display's pixel size.
        juce::Point<float> at; // fractions of the display
        const char* second;
    };
    // The vertical drag goes to d0 in the ladder and in the biquad's mode 3, but to e0 in "BELL",
    // mode 5, where Gain is live.
    const Case cases[] = {
        { ladderType, 2, { 0.25f, 0.25f }, "d0" },
        { biquadType, 3, { 0.5f, 0.9f }, "d0" },
        { biquadType, 5, { 0.75f, 0.5f }, "e0" },
    };

    for (const auto& c : cases)
    {
        ModFxPanelRig rig (c.type);
        auto& panel = dynamic_cast<FilterResponsePanel&> (*rig.unit);
        rig.setProperty ("f0", c.mode);
        runMessageLoopFor (30);
        ASSERT_EQ (panel.getModeRow().getSelectedIndex(), c.mode);
        // The vertical value that this mode does not own; it must come through the drag unchanged.
        const auto untouched = juce::String (c.second) == "d0" ? "e0" : "d0";
        const auto before = (double) rig.property (untouched);
        // The history is emptied so that canUndo at the end can be true only through the drag.
        rig.p.undoManager.clearUndoHistory();

        auto& display = panel.getDisplay();
        const auto size = display.getLocalBounds().toFloat();
        // With an empty display the fractions would all collapse to 0 and say nothing about the
        // mapping.
        ASSERT_GT (size.getWidth(), 0.0f);
        const juce::Point<float> at (c.at.x * size.getWidth(), c.at.y * size.getHeight());
        display.mouseDrag (mouseEventOn (display, juce::ModifierKeys::leftButtonModifier, at, at, true));
        // Delivers the display's pending asynchronous update now, so the properties can be read
        // without running the message loop.
        display.handleUpdateNowIfNeeded();

        EXPECT_NEAR ((double) rig.property ("c0"), c.at.x, 1.0e-6) << c.type << " mode " << c.mode;
        // y grows downwards while the value grows upwards: a drag at 0.25 of the height writes
        // 0.75, one at 0.9 writes 0.1. The tolerance covers the float pixel arithmetic.
        EXPECT_NEAR ((double) rig.property (c.second), 1.0 - c.at.y, 1.0e-6) << c.type << " mode " << c.mode;
        EXPECT_EQ ((double) rig.property (untouched), before) << c.type << " mode " << c.mode;
        EXPECT_TRUE (rig.p.undoManager.canUndo());
    }
}
