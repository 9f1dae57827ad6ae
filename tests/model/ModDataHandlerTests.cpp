/*
 * Writes modulation properties into value trees and checks what a bound handler stores in its unit
 * records and which change flags it raises. Property names select the record and field, so a write
 * travels from a tree through the handler's listener into one member that the test reads back.
 * Module lists and shaper shapes are handed over in two steps: a writer publishes, and the engine
 * side sees the result after a successful takeRebuildRequest or takeNewPoints. Several flags start
 * raised or are raised during setup, so tests clear them before the action they judge.
 */
#include "model/ModDataHandler.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

namespace
{
    // A handler bound to its own "modmain" tree; properties are written the way
    // the rack does it: into a child tree whose type is the unit prefix.
    struct BoundHandler
    {
        // Runs after all members are built, so modMain already exists although it is declared
        // after the handler.
        BoundHandler() { handler.bindToTree (modMain); }

        void set (const juce::String& name, const juce::var& value)
        {
            // The first five characters are the unit prefix: "M_A4_k0" goes into a child tree of
            // type "M_A4_".
            const juce::Identifier prefix (name.substring (0, 5));
            auto unit = modMain.getChildWithName (prefix);
            if (! unit.isValid())
            {
                unit = juce::ValueTree (prefix);
                // The unit joins the tree while still empty. The property is then set on an
                // attached tree, which the handler hears; a unit filled first and appended
                // afterwards would go unnoticed.
                modMain.appendChild (unit, nullptr);
            }
            unit.setProperty (name, value, nullptr);
        }

        // The module list is a property of the root tree itself, not of a unit's child tree, so it
        // does not go through set().
        void setModuleList (const juce::String& text) { modMain.setProperty ("M_Z0_b0", text, nullptr); }

        // Declared before the handler because the handler is constructed with its address, and
        // members are built in declaration order.
        juce::UndoManager undo;
        ModDataHandler handler{ &undo };
        juce::ValueTree modMain{ "modmain" };
    };

    std::vector<int> engineList (const ModDataHandler& h)
    {
        // Copies the engine's current list into a vector, so that a test can compare it by value.
        // The copy allocates, so it has to stay outside any stretch whose allocations are counted.
        return { h.engineModuleList().begin(), h.engineModuleList().end() };
    }

    // Gives three floats per point in the order curvature, level, position. The default shape of
    // two points thus reads 0, 0, 0, 0, 1, 0.5.
    std::vector<float> flatten (const ShaperPointList& list)
    {
        std::vector<float> values;
        for (const auto& p : list)
            values.insert (values.end(), { p.curvature, p.level, p.position });
        return values;
    }

    // Every byte of every record, to prove that a rejected property wrote nothing anywhere.
    std::vector<unsigned char> recordBytes (const ModDataHandler& h)
    {
        std::vector<unsigned char> bytes;
        const auto add = [&bytes] (const auto& records)
        {
            // The parameter is a reference to the whole array, so sizeof covers all its records
            // and not just a pointer. Padding bytes are copied too, which does no harm as long as
            // snapshots of the same handler are compared.
            const auto* p = reinterpret_cast<const unsigned char*> (&records);
            bytes.insert (bytes.end(), p, p + sizeof (records));
        };
        add (h.lfoUnits);
        add (h.twodLfoUnits);
        add (h.rndUnits);
        add (h.envfUnits);
        add (h.xyUnits);
        add (h.stepSeqUnits);
        add (h.macros);
        add (h.gateSeqUnits);
        add (h.mathUnits);
        // Shaper records are read member by member instead of as raw memory. Their points are
        // represented by hasNewPoints(), which would turn true if a property had published a
        // shape.
        for (const auto& shaper : h.shaperUnits)
        {
            for (const auto* slot : { &shaper.syncDivision, &shaper.freeRate, &shaper.smooth, &shaper.level })
                add (*slot);
            bytes.insert (bytes.end(),
                          { (unsigned char) shaper.ctrlSeqTrack.get(), (unsigned char) shaper.power.get(),
                            (unsigned char) shaper.bipolar.get(), (unsigned char) shaper.tempoSync.get(),
                            (unsigned char) shaper.syncKind.get(), (unsigned char) shaper.hasNewPoints() });
        }
        return bytes;
    }

    using Reader = std::function<double (const ModDataHandler&)>;

    // One row is a property write and the field it must land in. The value is a var, so bools,
    // ints, doubles and text share a table, and the reader widens each field to double so that one
    // comparison serves all.
    struct PropertyCase
    {
        const char* name;
        juce::var value;
        Reader read;
        double expected;
    };
} // namespace

//==============================================================================
TEST (ModDataHandler, StoresEachUnitPropertyInItsRecordField)
{
    using H = const ModDataHandler&;
    // In slot names the last digit picks the member: 0 value, 1 rowA, 2 amountA, 3 rowB, 4
    // amountB. In step tables a second letter continues the first from index 10, so l9 is step 9
    // and m5 is step 10 + 5 = 15. Integers drop their fraction (5.9 gives 5), and switches turn on
    // above one half (0.5 is off, 0.51 is on). Step shapes stay within 0 to 6, so 8.7 gives 6 and
    // -1 gives 0.
    const PropertyCase cases[] = {
        // LFO: track, switches, ints, every slot member, the spare record.
        { "M_A0_0", 12, [] (H h) { return h.lfoUnits[0].ctrlSeqTrack.get(); }, 12 },
        { "M_A1_a0", false, [] (H h) { return h.lfoUnits[1].power.get(); }, 0 },
        { "M_A2_d0", true, [] (H h) { return h.lfoUnits[2].invert.get(); }, 1 },
        { "M_A2_e0", 0.5, [] (H h) { return h.lfoUnits[2].square.get(); }, 0 },
        { "M_A2_f0", 0.51, [] (H h) { return h.lfoUnits[2].saturate.get(); }, 1 },
        { "M_A3_g0", 5.9, [] (H h) { return h.lfoUnits[3].waveform.get(); }, 5 },
        { "M_A3_h0", 1, [] (H h) { return h.lfoUnits[3].tempoSync.get(); }, 1 },
        { "M_A3_i0", 2, [] (H h) { return h.lfoUnits[3].syncKind.get(); }, 2 },
        { "M_A4_j0", 3, [] (H h) { return h.lfoUnits[4].syncDivision.value; }, 3 },
        { "M_A4_k0", 0.75, [] (H h) { return h.lfoUnits[4].freeRate.value; }, 0.75 },
        { "M_A4_l1", 7, [] (H h) { return h.lfoUnits[4].phase.rowA; }, 7 },
        { "M_A4_m2", -0.25, [] (H h) { return h.lfoUnits[4].offset.amountA; }, -0.25 },
        { "M_A4_n3", 9, [] (H h) { return h.lfoUnits[4].smooth.rowB; }, 9 },
        { "M_A4_o4", 0.5, [] (H h) { return h.lfoUnits[4].level.amountB; }, 0.5 },
        { "M_A8_k0", 0.9, [] (H h) { return h.lfoUnits[8].freeRate.value; }, 0.9 },
        // Random, envelope follower, XY.
        { "M_B3_d0", 1, [] (H h) { return h.rndUnits[3].glide.get(); }, 1 },
        { "M_B4_m0", 0.2, [] (H h) { return h.rndUnits[4].level.value; }, 0.2 },
        { "M_C1_c0", 1, [] (H h) { return h.envfUnits[1].followSidechain.get(); }, 1 },
        { "M_C1_f0", 0.6, [] (H h) { return h.envfUnits[1].fall.value; }, 0.6 },
        { "M_C2_g0", 0.4, [] (H h) { return h.envfUnits[2].delay.value; }, 0.4 },
        { "M_D3_d0", 0.1, [] (H h) { return h.xyUnits[3].y.value; }, 0.1 },
        // Step sequencer: slots, steps, connections, shapes with their clamp.
        { "M_E1_p0", 0.3, [] (H h) { return h.stepSeqUnits[1].smooth.value; }, 0.3 },
        { "M_E1_g0", 0.7, [] (H h) { return h.stepSeqUnits[1].output.value; }, 0.7 },
        { "M_E1_l9", 0.8, [] (H h) { return h.stepSeqUnits[1].stepLevels[9].get(); }, 0.8 },
        { "M_E1_m5", 0.6, [] (H h) { return h.stepSeqUnits[1].stepLevels[15].get(); }, 0.6 },
        { "M_E2_q0", 1, [] (H h) { return h.stepSeqUnits[2].connections[0].get(); }, 1 },
        { "M_E2_r4", 1, [] (H h) { return h.stepSeqUnits[2].connections[14].get(); }, 1 },
        { "M_E2_s3", 8.7, [] (H h) { return h.stepSeqUnits[2].stepShapes[3].get(); }, 6 },
        { "M_E2_s4", -1, [] (H h) { return h.stepSeqUnits[2].stepShapes[4].get(); }, 0 },
        { "M_E2_t5", 4.2, [] (H h) { return h.stepSeqUnits[2].stepShapes[15].get(); }, 4 },
        // Shaper settings (the points come another way).
        { "M_F2_f0", 0.35, [] (H h) { return h.shaperUnits[2].smooth.value; }, 0.35 },
        { "M_F2_i0", 1, [] (H h) { return h.shaperUnits[2].syncKind.get(); }, 1 },
        // 2-D LFO.
        { "M_G1_s0", 4, [] (H h) { return h.twodLfoUnits[1].figure.get(); }, 4 },
        { "M_G1_m0", 0.45, [] (H h) { return h.twodLfoUnits[1].size.value; }, 0.45 },
        // Macros keep power under c; the spare macro record is addressable.
        { "M_H6_c0", 0, [] (H h) { return h.macros[6].power.get(); }, 0 },
        { "M_H6_h0", 1, [] (H h) { return h.macros[6].mode.get(); }, 1 },
        { "M_H7_f2", 0.5, [] (H h) { return h.macros[7].button.amountA; }, 0.5 },
        { "M_H8_e0", 0.3, [] (H h) { return h.macros[8].knob.value; }, 0.3 },
        // Gate sequencer.
        { "M_I0_c0", 12, [] (H h) { return h.gateSeqUnits[0].length.get(); }, 12 },
        { "M_I0_d0", 9, [] (H h) { return h.gateSeqUnits[0].direction.get(); }, 9 },
        { "M_I0_e0", 1, [] (H h) { return h.gateSeqUnits[0].reverse.get(); }, 1 },
        { "M_I0_o0", 0.25, [] (H h) { return h.gateSeqUnits[0].probability.value; }, 0.25 },
        { "M_I0_l0", 1, [] (H h) { return h.gateSeqUnits[0].gates[0].get(); }, 1 },
        { "M_I0_m5", 0.75, [] (H h) { return h.gateSeqUnits[0].gates[15].get(); }, 0.75 },
        // Math: rows and operations as ints, amounts as plain floats, slots.
        { "M_J3_c0", 55.9, [] (H h) { return h.mathUnits[3].sourceA.get(); }, 55 },
        { "M_J3_d0", 57.9, [] (H h) { return h.mathUnits[3].sourceB.get(); }, 56 }, // limited to the source table
        { "M_J3_g0", 2, [] (H h) { return h.mathUnits[3].operationC.get(); }, 2 },
        { "M_J3_k0", -0.5, [] (H h) { return h.mathUnits[3].amountC.get(); }, -0.5 },
        { "M_J3_h0", 0.2, [] (H h) { return h.mathUnits[3].smooth.value; }, 0.2 },
        // A text value reads as its leading number; a non-digit unit index reads 0.
        { "M_J1_i0", "0.25dB", [] (H h) { return h.mathUnits[1].amountA.get(); }, 0.25 },
        { "M_AX_k0", 0.65, [] (H h) { return h.lfoUnits[0].freeRate.value; }, 0.65 },
    };

    for (const auto& c : cases)
    {
        // A new handler for each row keeps a value written by an earlier row from satisfying a
        // later one.
        BoundHandler b;
        b.set (c.name, c.value);
        // The tolerance leaves room for single precision: 0.35 held as a float is not exactly the
        // double 0.35.
        EXPECT_NEAR (c.read (b.handler), c.expected, 1e-6) << c.name;
    }
}

TEST (ModDataHandler, StartsWithTheInitialValuesEnginesExpect)
{
    juce::UndoManager undo;
    // Not bound to a tree and given no properties, so what is read here comes from construction
    // alone.
    const ModDataHandler h (&undo);

    // Flags and integers are widened to double to share one table. All the expected numbers are
    // exactly representable, so the comparison can be exact.
    const std::pair<double, double> values[] = {
        { h.modulationOn.get(), 1 },
        { h.tempo.get(), 120 },
        { h.lfoUnits[8].syncDivision.value, 8 },
        { h.lfoUnits[0].offset.value, 0.5 },
        { h.twodLfoUnits[0].syncDivision.value, 7 },
        { h.xyUnits[4].displayY.get(), 0.5 },
        { h.stepSeqUnits[0].tempoSync.get(), 1 },
        { h.stepSeqUnits[0].endStep.get(), 15 },
        { h.stepSeqUnits[0].syncDivision.value, 11 },
        { h.gateSeqUnits[0].length.get(), 16 },
        { h.gateSeqUnits[0].displayStep.get(), -1 },
        { h.mathUnits[0].amountB.get(), 1 },
        { h.macros[8].power.get(), 1 },
        { h.sourceStateChanged.load(), 1 },
        { h.rebuildPending.load(), 0 },
        { h.moduleListChanged.load(), 0 },
    };
    for (size_t i = 0; i < std::size (values); ++i)
        EXPECT_EQ (values[i].first, values[i].second) << "row " << i;

    // A stem plus a point number is a complete property name, for example "M_F3_s_x" and 1 give
    // "M_F3_s_x1".
    EXPECT_EQ (h.shaperUnits[3].positionStem, "M_F3_s_x");
    EXPECT_EQ (h.shaperUnits[0].curvatureStem, "M_F0_s_c");
    // The default shape is readable without a prior takeNewPoints().
    EXPECT_EQ (flatten (h.shaperUnits[0].activePoints()), (std::vector<float>{ 0, 0, 0, 0, 1, 0.5f }));
}

// The limits follow from the table arithmetic: m6 means step 10 + 6 = 16, one past the last step
// 15, and r5 means connection 15, one past the last connection 14.
TEST (ModDataHandler, RejectedPropertiesWriteNothingAnywhere)
{
    // Indexes and table digits beyond the records, letters no table lists,
    // and the shaper's point properties.
    const char* names[] = {
        "M_A9_k0", "M_H9_e0", "M_B5_c0", "M_C9_d0", "M_J7_l0", "M_E0_m6",   "M_E0_m9",    "M_E0_r5", "M_E0_t6",
        "M_I0_m6", "M_H0_a0", "M_A0_x0", "M_K0_a0", "M_a0_a0", "M_F0_s_x1", "M_F0_s_c12", "M",       "",
    };

    for (const auto* name : names)
    {
        BoundHandler b;
        // The flag starts raised in a new handler, so it must be lowered first or the check below
        // would fail for every name.
        b.handler.sourceStateChanged = false;
        // Taken after binding, so the comparison covers just the append and the property write
        // that follow.
        const auto before = recordBytes (b.handler);

        // Built by hand rather than through set(), which would need a tree type made from the
        // name's first characters, and an empty name gives no valid identifier.
        auto unit = juce::ValueTree ("M_F0_");
        b.modMain.appendChild (unit, nullptr);
        // The empty name sets no property; that row checks that appending an empty unit tree
        // changes nothing by itself.
        if (juce::String (name).isNotEmpty())
            unit.setProperty (name, 0.77, nullptr);

        EXPECT_EQ (recordBytes (b.handler), before) << name;
        EXPECT_FALSE (b.handler.sourceStateChanged.load()) << name;
        EXPECT_FALSE (b.handler.moduleListChanged.load()) << name;
    }
}

TEST (ModDataHandler, EveryPropertyMarksTheStateChangedButHostMacrosDoNot)
{
    BoundHandler b;
    // Reading the change mark also clears it, so this discards whatever setup left behind.
    b.handler.takeChanged();

    b.set ("M_Q0_zz", 1); // a letter no table lists still counts as a change
    EXPECT_TRUE (b.handler.takeChanged());

    // Host macros bypass the tree. The record takes the new value, as the last check shows, while
    // the change mark stays down.
    b.handler.applyMacroProperty ("M_H2_e0", 0.4f);
    EXPECT_FALSE (b.handler.takeChanged());
    EXPECT_FLOAT_EQ (b.handler.macros[2].knob.value, 0.4f);
}

TEST (ModDataHandler, HostMacroChangesDoNotAllocate)
{
    BoundHandler b;
    // The strings are built before counting starts, because creating them allocates.
    const juce::String knob ("M_H5_e0"), button ("M_H3_f0");

    nqtest::ScopedAllocationCounter counter;
    b.handler.applyMacroProperty (knob, 0.8f);
    b.handler.applyMacroProperty (button, 1.0f);
    EXPECT_EQ (counter.getCount(), 0u);
    EXPECT_FLOAT_EQ (b.handler.macros[5].knob.value, 0.8f);
    EXPECT_FLOAT_EQ (b.handler.macros[3].button.value, 1.0f);
}

TEST (ModDataHandler, BipolarSwitchesRaiseTheSourceStateFlag)
{
    // The same letter means different things per unit. For most units listed as raising the flag,
    // c is the bipolar switch, but macros keep power under c and bipolar under d. On a gate
    // sequencer c is the length, and on a math unit it is a source row, so neither may raise the
    // flag.
    const std::pair<const char*, bool> cases[] = {
        { "M_A1_c0", true },  { "M_B2_c0", true },  { "M_E3_c0", true },  { "M_F0_c0", true },  { "M_H4_d0", true },
        { "M_A1_d0", false }, { "M_C0_c0", false }, { "M_H4_c0", false }, { "M_J0_c0", false }, { "M_I0_c0", false },
    };

    for (const auto& [name, raises] : cases)
    {
        BoundHandler b;
        // Lowered first because it starts raised, which would hide the rows that expect no change.
        b.handler.sourceStateChanged = false;
        b.set (name, 1);
        EXPECT_EQ (b.handler.sourceStateChanged.exchange (false), raises) << name;
    }
}

TEST (ModDataHandler, StepRangeEndsDragEachOtherAlong)
{
    BoundHandler b;
    auto& r = b.handler.stepSeqUnits[0];
    ASSERT_EQ (r.endStep.get(), 15);

    // The end moves from 15 to 4, then the start is set to 9. As 9 lies past the end, the end is
    // dragged up to 9 and the range stays one step long instead of turning inside out.
    b.set ("M_E0_e0", 4);
    b.set ("M_E0_d0", 9);
    EXPECT_EQ (r.startStep.get(), 9);
    EXPECT_EQ (r.endStep.get(), 9);

    // The opposite direction: an end of 3 falls below the start of 9 and pulls the start down to
    // 3.
    b.set ("M_E0_e0", 3);
    EXPECT_EQ (r.startStep.get(), 3);
    EXPECT_EQ (r.endStep.get(), 3);

    b.set ("M_E0_e0", 12);
    EXPECT_EQ (r.startStep.get(), 3) << "widening the range leaves the other end";
}

TEST (ModDataHandler, SlotTurnsActiveOnlyWithSourceAndAmount)
{
    BoundHandler b;
    // A reference to the live record, so each check sees the effect of the write just before it.
    const auto& slot = b.handler.lfoUnits[0].freeRate;

    // Digit 1 sets the source row alone. The slot stays inactive until digit 2 supplies an amount.
    b.set ("M_A0_k1", 5);
    EXPECT_FALSE (slot.enabled);
    b.set ("M_A0_k2", 0.5);
    EXPECT_TRUE (slot.enabled);
    b.set ("M_A0_k7", 0.9);
    // 0.3 is the slot's initial value, so it shows that the 0.9 was dropped and not stored as the
    // value.
    EXPECT_FLOAT_EQ (slot.value, 0.3f) << "digits 5 to 9 select no member";
}

//==============================================================================
TEST (ModDataHandler, ParsesTheModuleList)
{
    struct Case
    {
        const char* text;
        std::vector<int> wanted;
    };
    // A type is the entry's number without its last digit, minus one: 411 gives 41 - 1 = 40, and
    // 10 gives 0. A 5 gives 0 - 1 = -1, which is kept, just like text without a number. The
    // highest type accepted here is 55, from 561; 571 would be 56 and is dropped. Entries keep
    // their written order, and a dropped entry does not stop the ones after it.
    const Case cases[] = {
        { "MOD:10 90 411", { 0, 8, 40 } },
        { "MOD:10 10 90", { 0, 8 } }, // a repeated type is ignored
        { "MOD:", {} },
        { "", {} },
        { "MOD:10\t20\n30\r40  50", { 0, 1, 2, 3, 4 } }, // every blank kind separates
        { "XXXX291 561", { 28, 55 } },                   // the tag is not looked at
        { "MOD:abc 20 5", { -1, 1 } },                   // not a number and below 10 both give -1, once
        { "MOD:571 10", { 0 } },                         // type 56 names no unit
        { "MOD:99999999999999999999999 10", { 0 } },
        { "MOD:-30 10", { 0 } },
        { "MOD:411x 412", { 40 } }, // leading number; flag digits do not matter
    };

    for (const auto& c : cases)
    {
        BoundHandler b;
        b.setModuleList (c.text);

        // The wanted list changes as soon as the property is written, whereas the engine's list
        // follows on takeRebuildRequest(). An empty list requests a rebuild too.
        EXPECT_EQ (b.handler.wantedModules, c.wanted) << c.text;
        EXPECT_TRUE (b.handler.moduleListChanged.load()) << c.text;
        ASSERT_TRUE (b.handler.takeRebuildRequest()) << c.text;
        EXPECT_EQ (engineList (b.handler), c.wanted) << c.text;
        EXPECT_FALSE (b.handler.takeRebuildRequest()) << "one rebuild per list";
    }
}

TEST (ModDataHandler, ModulationSwitchFollowsTheRack)
{
    BoundHandler b;
    // Modulation starts switched on, so the test turns it off first; beginning with on could not
    // show any effect.
    b.modMain.setProperty ("M_Z0_a0", false, nullptr);
    EXPECT_FALSE (b.handler.modulationOn.get());
    b.modMain.setProperty ("M_Z0_a0", 1, nullptr);
    EXPECT_TRUE (b.handler.modulationOn.get());
}

TEST (ModDataHandler, MacroCountRaisesOnlyTheEditorFlag)
{
    BoundHandler b;
    b.setModuleList ("MOD:411");
    // Setting the list has raised both the rebuild request and the editor flag. Both are cleared
    // here so that the macro count alone accounts for what is checked below.
    b.handler.takeRebuildRequest();
    b.handler.moduleListChanged = false;

    b.set ("M_H0_y0", 2);
    EXPECT_EQ (b.handler.macros[0].count.get(), 2);
    EXPECT_TRUE (b.handler.moduleListChanged.load());
    EXPECT_FALSE (b.handler.rebuildPending.load());
    EXPECT_EQ (b.handler.wantedModules, std::vector<int>{ 40 });
}

TEST (ModDataHandler, EngineKeepsItsModuleListUntilItTakesTheNextOne)
{
    BoundHandler b;
    b.setModuleList ("MOD:10");
    ASSERT_TRUE (b.handler.takeRebuildRequest());

    // Several lists in a row: the copy the engine is reading stays intact.
    for (const auto* text : { "MOD:20 30", "MOD:40", "MOD:50 60 70" })
    {
        // Each list replaces the one still waiting. The engine stays on type 0 throughout and
        // later receives just the last list, 50 60 70, as 4, 5, 6.
        b.setModuleList (text);
        EXPECT_EQ (engineList (b.handler), std::vector<int>{ 0 }) << text;
    }

    nqtest::ScopedAllocationCounter counter;
    const bool taken = b.handler.takeRebuildRequest();
    // Read before the list comparison below, whose temporary vectors allocate. The take itself has
    // to manage with storage prepared when the list was written.
    EXPECT_EQ (counter.getCount(), 0u);
    ASSERT_TRUE (taken);
    EXPECT_EQ (engineList (b.handler), (std::vector<int>{ 4, 5, 6 }));
}

TEST (ModDataHandler, AppliesEveryPropertyOfALoadedState)
{
    BoundHandler b;

    // Units that arrive as whole child trees are not heard by the listener.
    juce::ValueTree lfo ("M_A2_");
    // Set while the tree is still detached, so no listener call reports it, and appending the
    // finished tree does not apply it either.
    lfo.setProperty ("M_A2_k0", 0.9, nullptr);
    juce::ValueTree gates ("M_I1_");
    gates.setProperty ("M_I1_m2", 1, nullptr);
    b.modMain.appendChild (lfo, nullptr);
    b.modMain.appendChild (gates, nullptr);
    // Set directly on the bound root, unlike the two units above. Applying everything afterwards
    // must still end with types 2 and 48.
    b.modMain.setProperty ("M_Z0_b0", "MOD:30 490", nullptr);
    // Confirms that the record still holds its initial 0.3, so the 0.9 found later can be credited
    // to applyAllProperties().
    ASSERT_FLOAT_EQ (b.handler.lfoUnits[2].freeRate.value, 0.3f);

    b.handler.applyAllProperties (b.modMain);
    EXPECT_FLOAT_EQ (b.handler.lfoUnits[2].freeRate.value, 0.9f);
    EXPECT_FLOAT_EQ (b.handler.gateSeqUnits[1].gates[12].get(), 1.0f);
    EXPECT_EQ (b.handler.wantedModules, (std::vector<int>{ 2, 48 }));
}

//==============================================================================
namespace
{
    // Puts the unit prefix before each suffix, so "M_F2_" and "s_x1" become "M_F2_s_x1" and the
    // shape tables need not repeat the unit.
    juce::ValueTree editorTree (const juce::String& prefix,
                                std::initializer_list<std::pair<const char*, juce::var>> props)
    {
        juce::ValueTree tree ("editorvt");
        for (const auto& [suffix, value] : props)
            tree.setProperty (prefix + suffix, value, nullptr);
        return tree;
    }
} // namespace

TEST (ModDataHandler, LoadsShaperShapesFromTheirEditorTrees)
{
    using Props = std::initializer_list<std::pair<const char*, juce::var>>;
    struct Case
    {
        const char* what;
        Props props;
        std::vector<float> expected; // curvature, level, position per point
    };

    // The rows agree with a point count of the number of properties divided by three, rounded
    // down. Seven give two points, and the lone s_x3 is ignored; five give one, which is too few,
    // so the default shape is used. Unrelated names count as well: s_x1 and five others make two
    // points. A missing value comes from the default point of the same number, so point 2 becomes
    // level 1 at position 0.5.
    const Case cases[] = {
        { "seven properties give two points",
          { { "s_x1", 0 },
            { "s_y1", 0.2 },
            { "s_c1", 0.3 },
            { "s_x2", 0.25 },
            { "s_y2", 0.9 },
            { "s_c2", -0.5 },
            { "s_x3", 0.75 } },
          { 0.3f, 0.2f, 0, -0.5f, 0.9f, 0.25f } },
        { "five properties give the default shape",
          { { "s_x1", 0 }, { "s_y1", 0.2 }, { "s_c1", 0.3 }, { "s_x2", 0.25 }, { "s_y2", 0.9 } },
          { 0, 0, 0, 0, 1, 0.5f } },
        { "missing properties take their defaults",
          { { "s_x1", 0.1 }, { "zz1", 0 }, { "zz2", 0 }, { "zz3", 0 }, { "zz4", 0 }, { "zz5", 0 } },
          { 0, 0, 0.1f, 0, 1, 0.5f } },
        { "points sorted, clamped, NaN dropped",
          { { "s_x1", 0.8 },
            { "s_y1", 1.5 },
            { "s_c1", -3 },
            { "s_x2", "nan" },
            { "s_y2", 0.5 },
            { "s_c2", 0 },
            { "s_x3", -0.2 },
            { "s_y3", "0.4" },
            { "s_c3", 0.5 } },
          { 0.5f, 0.4f, 0, -1, 1, 0.8f } },
    };

    // In the last row, position -0.2 becomes 0, level 1.5 becomes 1 and curvature -3 becomes -1.
    // The point whose position is "nan" is left out, and the point at 0 moves ahead of the one at
    // 0.8. The text "0.4" is read as a number.
    for (const auto& c : cases)
    {
        BoundHandler b;
        juce::ValueTree unit ("M_F2_");
        // The shape tree sits inside the unit tree, which in turn sits inside the root;
        // loadShaperCurves() is given the root and finds its way down.
        unit.appendChild (editorTree ("M_F2_", c.props), nullptr);
        b.modMain.appendChild (unit, nullptr);

        // Takes anything already pending, so the successful take below must come from this load.
        b.handler.shaperUnits[2].takeNewPoints();
        b.handler.loadShaperCurves (b.modMain);

        auto& record = b.handler.shaperUnits[2];
        ASSERT_TRUE (record.takeNewPoints()) << c.what;
        const auto actual = flatten (record.activePoints());
        // Fatal on a mismatch, because the loop below indexes both vectors with one counter.
        ASSERT_EQ (actual.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR (actual[i], c.expected[i], 1e-6) << c.what << " value " << i;
    }
}

TEST (ModDataHandler, ShaperUnitsWithoutTreesKeepOrResetTheirShape)
{
    BoundHandler b;
    // Three points, so the size alone tells this shape from the default, which has two.
    const ShaperPoint custom[] = { { 0, 0.3f, 0 }, { 0, 0.6f, 0.2f }, { 0, 0.9f, 0.4f } };
    for (auto& r : b.handler.shaperUnits)
        r.setPoints (custom, 3);

    // Unit 1 has a tree but no shape tree: default. Units 0, 2, 3 have no tree: unchanged.
    b.modMain.appendChild (juce::ValueTree ("M_F1_"), nullptr);
    b.handler.loadShaperCurves (b.modMain);

    for (int i = 0; i < 4; ++i)
    {
        auto& r = b.handler.shaperUnits[(size_t) i];
        // The result is ignored. The call just makes the latest published shape, if there is one,
        // the active one before its size is read.
        r.takeNewPoints();
        EXPECT_EQ (r.activePoints().size, i == 1 ? 2 : 3) << "unit " << i;
    }
}

TEST (ModDataHandler, ShaperPointPropertyChangesDoNotReachTheEngine)
{
    BoundHandler b;
    juce::ValueTree unit ("M_F0_");
    auto shape = editorTree ("M_F0_", { { "s_x1", 0 }, { "s_y1", 0 }, { "s_c1", 0 } });
    unit.appendChild (shape, nullptr);
    b.modMain.appendChild (unit, nullptr);
    // Clears any pending shape, so that hasNewPoints() below reflects the property change alone.
    // Editing a point in the tree publishes nothing; shapes get through by way of
    // loadShaperCurves().
    b.handler.shaperUnits[0].takeNewPoints();

    shape.setProperty ("M_F0_s_y1", 0.9, nullptr);
    EXPECT_FALSE (b.handler.shaperUnits[0].hasNewPoints());
}

TEST (ShaperUnitRecord, CapsAShapeWithTooManyPoints)
{
    ShaperUnitRecord record;
    std::vector<ShaperPoint> many;
    // Positions fall from 0.999 to 0, so keeping the first points and keeping the lowest positions
    // give different results.
    for (int i = 0; i < 1000; ++i)
        many.push_back ({ 0.0f, 0.5f, (float) (999 - i) / 1000.0f });

    record.setPoints (many);
    record.takeNewPoints();
    const auto& list = record.activePoints();
    ASSERT_EQ (list.size, ShaperPointList::maxPoints);
    for (int i = 1; i < list.size; ++i)
        EXPECT_LE (list[i - 1].position, list[i].position);
    // 0.744 belongs to i = 255, the 256th point given. The list is therefore cut first and sorted
    // afterwards; sorting first would have left position 0 at the front.
    EXPECT_FLOAT_EQ (list[0].position, 0.744f) << "the first points in point order are kept";
}

TEST (ShaperUnitRecord, EqualPositionsKeepTheirOrder)
{
    ShaperUnitRecord record;
    // The point at 0 moves to the front, while the three at 0.5 keep their given order, seen in
    // the levels 0.1, 0.3, 0.4. This needs a stable sort.
    record.setPoints ({ { 0, 0.1f, 0.5f }, { 0, 0.2f, 0.0f }, { 0, 0.3f, 0.5f }, { 0, 0.4f, 0.5f } });
    record.takeNewPoints();
    EXPECT_EQ (flatten (record.activePoints()),
               (std::vector<float>{ 0, 0.2f, 0, 0, 0.1f, 0.5f, 0, 0.3f, 0.5f, 0, 0.4f, 0.5f }));
}

TEST (ShaperUnitRecord, EngineKeepsItsShapeUntilItTakesTheNextOne)
{
    ShaperUnitRecord record;
    record.takeNewPoints();

    // Three hand-overs in a row would cycle through every buffer if a writer
    // could reach the one the engine is reading.
    for (int k = 1; k <= 3; ++k)
    {
        // The first point's level is 0.1, 0.2, then 0.3, which identifies the shape that the
        // engine finally receives.
        record.setPoints ({ { 0, 0.1f * (float) k, 0 }, { 0, 1, 0.5f } });
        EXPECT_EQ (flatten (record.activePoints()), (std::vector<float>{ 0, 0, 0, 0, 1, 0.5f })) << k;
    }

    nqtest::ScopedAllocationCounter counter;
    ASSERT_TRUE (record.takeNewPoints());
    EXPECT_EQ (counter.getCount(), 0u);
    EXPECT_FLOAT_EQ (record.activePoints()[0].level, 0.3f);
    // One take consumes everything waiting: the third shape arrived, and the two older ones are
    // not delivered afterwards.
    EXPECT_FALSE (record.takeNewPoints());
}

TEST (ShaperUnitRecord, EngineNeverSeesAHalfWrittenShape)
{
    // Shape k has 2 + k % 50 points, all of level k / 10000: a torn read shows
    // mixed levels or a size that does not match the level.
    ShaperUnitRecord record;
    std::atomic<bool> done{ false };
    // The engine thread just counts, and the results are judged after join(), which keeps the
    // test's checks on the main thread.
    std::atomic<int> torn{ 0 }, taken{ 0 };

    std::thread engine (
        [&]
        {
            while (! done.load())
            {
                // Nothing new was published, so the thread tries again without a pause. That keeps
                // reads and writes as close together as possible.
                if (! record.takeNewPoints())
                    continue;

                ++taken;
                const auto& list = record.activePoints();
                // The level carries the shape number. Level 0.0123 gives k = 123, so the list must
                // hold 2 + 123 % 50 = 25 points. Rounding absorbs the float error of the division.
                const auto k = (int) std::lround (list[0].level * 10000.0f);
                bool ok = list.size == 2 + k % 50;
                for (const auto& p : list)
                    ok = ok && p.level == list[0].level;
                // k = 0 is excluded because it stands for the default shape, whose levels 0 and 1
                // differ by design. The writer's numbers start at 1.
                if (! ok && k != 0)
                    ++torn;
            }
        });

    // Publish until the engine has taken plenty of shapes. The time bound is
    // only a safety net: on a loaded machine the two threads may seldom run
    // together, so the loop waits for the count rather than for the clock.
    std::vector<ShaperPoint> points;
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    for (int i = 0; taken.load() < 500 && juce::Time::getMillisecondCounter() < deadline; ++i)
    {
        // Cycles through 1 to 9999, so k does not reach 0 and the level stays below 1, where
        // clamping cannot alter it.
        const auto k = 1 + i % 9999;
        points.assign ((size_t) (2 + k % 50), ShaperPoint{ 0.0f, (float) k / 10000.0f, 0.0f });
        // Positions rise from 0 and stay below 1, so sorting and clamping leave the points as they
        // are.
        for (size_t i = 0; i < points.size(); ++i)
            points[i].position = (float) i / (float) points.size();
        record.setPoints (points);
    }

    // Must come before join(), since the engine thread loops until it sees this.
    done = true;
    engine.join();
    EXPECT_EQ (torn.load(), 0);
    // Without this, a run in which the engine took no shapes would pass. The bound lies below the
    // 500 the loop aims for, because the deadline may end the loop early.
    EXPECT_GT (taken.load(), 100);
}

//==============================================================================
TEST (ModDataHandler, ProcessorRoutesMacroParametersAndTheModulationTree)
{
    NQVantorAudioProcessor processor;
    auto* knob = processor.valueTreeState.getParameter ("M_H3_e0");
    // Fatal, because the pointer is used on the next line.
    ASSERT_NE (knob, nullptr);

    // The value is passed in normalised form and is expected in the record unchanged, straight
    // after the call, so the route from parameter to record must not wait for a message loop.
    knob->setValueNotifyingHost (0.25f);
    EXPECT_FLOAT_EQ (processor.modData.macros[3].knob.value, 0.25f);

    // Written to the processor's own tree, which shows that the processor has bound its handler to
    // it. Entry 290 gives type 29 - 1 = 28.
    processor.modMainTree.setProperty ("M_Z0_b0", "MOD:10 290", nullptr);
    EXPECT_EQ (processor.modData.wantedModules, (std::vector<int>{ 0, 28 }));
}
