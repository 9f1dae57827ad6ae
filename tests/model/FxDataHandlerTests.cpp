/*
 * Checks how edits of the "fxmain" value tree become effect settings and rack lists for the audio
 * thread. A property change reaches the handler through the tree's listener calls; it either fills
 * a field in a unit's record or, for the rack order, publishes a parsed list of unit types. The
 * audio side then collects that list with takeRebuild, which succeeds once per published request.
 * Many tests therefore take the request left by binding first, so that a later success can only
 * come from the edit under test.
 */
#include "model/FxDataHandler.h"
#include "processor/NQVantorAudioProcessor.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace
{
using WantedTypes = FxDataHandler::WantedTypes;

// The copy allocates, so it must stay out of any stretch where allocations are being counted.
std::vector<int> toVector (const WantedTypes& list)
{
    return { list.begin(), list.end() };
}

// An ASSERT in a helper leaves only the helper, so a caller carries on after a failure here. The
// count is checked first because the loop below relies on it.
void expectValidAndDistinct (const WantedTypes& list, const juce::String& context)
{
    ASSERT_GE (list.count, 0) << context;
    ASSERT_LE (list.count, FxDataHandler::numUnitTypes) << context;

    std::vector<bool> seen (FxDataHandler::numUnitTypes, false);

    for (const auto type : list)
    {
        // This has to be an ASSERT: the type indexes the seen vector on the next lines, and an
        // invalid one would read outside it.
        ASSERT_TRUE (FxDataHandler::isValidUnitType (type)) << context << ": type " << type;
        EXPECT_FALSE (seen[static_cast<size_t> (type)]) << context << ": type " << type << " twice";
        seen[static_cast<size_t> (type)] = true;
    }
}

// An "fxmain" tree with a rack order and the handler bound to it.
struct BoundRack
{
    // The order is written before the handler listens, so a new rack already has one rebuild
    // request waiting, made by bindToTree and not by a change message.
    explicit BoundRack (const juce::String& order = "FX:10")
    {
        fxMain.setProperty ("F_Z0_b0", order, nullptr);
        handler.bindToTree (fxMain);
    }

    // The unit's child tree is created on first use and found again afterwards. A ValueTree
    // listener also hears changes in child trees, so the handler needs no binding of its own to
    // the unit.
    juce::ValueTree unit (const juce::String& prefix) { return fxMain.getOrCreateChildWithName (prefix, nullptr); }

    // Declaration order matters: the handler takes the undo manager's address, and destruction
    // runs in reverse, so the tree goes first, then the handler, then the undo manager.
    juce::UndoManager undoManager;
    FxDataHandler handler { &undoManager };
    juce::ValueTree fxMain { "fxmain" };
};
} // namespace

//==============================================================================
TEST (FxDataHandler, RackOrderTextGivesTheWantedTypes)
{
    struct Case
    {
        const char* text;
        std::vector<int> expected;
    };

    // A token is a number whose last digit is a flag and whose leading digits are the type plus
    // one: 431 gives 43 and flag 1, hence type 42, and 10 gives type 0. The first three characters
    // are skipped as header, which is why "440" alone leaves nothing to parse.
    const std::vector<Case> cases {
        { "FX:10", { 0 } },
        { "", {} },
        { "FX", {} },
        { "FX:", {} },
        { "FX:10 81 431", { 0, 7, 42 } },
        { "FX:81 80 10", { 7, 0 } },          // a repeated type keeps its first place, whatever its flag
        { "FX:10 ", { 0 } },                  // empty tokens name no unit
        { "FX:10  81", { 0, 7 } },
        { "FX:10\t81\r\n431\n", { 0, 7, 42 } },
        { "AB:10", { 0 } },                   // the header is dropped unread
        { "440", {} },
        { "FX:440 10", { 0 } },               // type 43 does not exist
        { "FX:-15 9 5 -5 10", { 0 } },        // negative and single-digit tokens name no unit
        { "FX:19 21", { 0, 1 } },             // any flag digit still names the type
        { "FX:+81 81x x81 abc", { 7 } },
        { "FX:99999999999999999999 20", { 1 } },
        { "\xc3\x84\xc3\x96\xc3\x9c" "10", { 0 } },  // three characters, six bytes
    };

    // The text must be decoded as UTF-8 because the header is measured in characters. In the last
    // row, skipping three bytes instead would stop in the middle of the second letter.
    for (const auto& c : cases)
        EXPECT_EQ (toVector (FxDataHandler::parseRackOrderText (juce::String::fromUTF8 (c.text))), c.expected) << "'" << c.text << "'";
}

// Whatever a damaged state or preset holds, the rack gets valid, distinct types.
TEST (FxDataHandler, DamagedRackOrderTextsGiveValidDistinctTypes)
{
    // The fixed seed makes all 500 texts the same on each run, since the standard defines this
    // generator's output, so a failure can be reproduced.
    std::mt19937 random (1234);
    // Digits fill 40 of the 48 places, so most tokens are numbers with some length, while the
    // separators, signs and stray letters still turn up often enough to break them.
    const juce::String alphabet ("0123456789012345678901234567890123456789 \t\r\n-+x:");

    for (int round = 0; round < 500; ++round)
    {
        juce::String text;
        const auto length = static_cast<int> (random() % 200);

        for (int i = 0; i < length; ++i)
            text += alphabet[static_cast<int> (random() % static_cast<unsigned> (alphabet.length()))];

        expectValidAndDistinct (FxDataHandler::parseRackOrderText (text), text);
    }

    // Every type twice, then a very long tail: each type once, in first-seen order.
    juce::String longText ("FX:");
    // Both passes count down, so the text starts with 430, 420 and ends each pass with 10. The
    // second pass may add nothing, which leaves type 42 first and type 0 last.
    for (int pass = 0; pass < 2; ++pass)
        for (int type = FxDataHandler::numUnitTypes - 1; type >= 0; --type)
            longText << juce::String ((type + 1) * 10) << " ";
    // None of these tokens names a unit: 4310 gives type 430, 999 gives type 98 and -7 is
    // negative. The 600,000 of them must neither grow the full list nor overwrite it.
    longText << juce::String::repeatedString ("4310 999 -7 ", 200000);

    const auto all = FxDataHandler::parseRackOrderText (longText);
    expectValidAndDistinct (all, "long text");
    ASSERT_EQ (all.count, FxDataHandler::numUnitTypes);
    EXPECT_EQ (all.types.front(), 42);
    EXPECT_EQ (all.types.back(), 0);
}

TEST (FxDataHandler, PropertyNamesAddressTheirEffectType)
{
    struct Case
    {
        const char* name;
        int type;
    };

    // The third character picks a family and the digit after it counts up from that family's first
    // type: C starts at 7, so C7 is 14, and C8 is past the end. E5 breaks the run: E0 to E4 are 20
    // to 24, but E5 is 42, because 25 and 26 belong to F.
    const std::vector<Case> cases {
        { "F_B0_c0", 1 }, { "F_B5_p0", 6 }, { "F_B6_c0", -1 }, { "F_C0_c0", 7 }, { "F_C7_l4", 14 },
        { "F_C8_c0", -1 }, { "F_Cx_c0", 7 }, { "F_D0_c0", 15 }, { "F_D4_c0", 19 }, { "F_D5_c0", -1 },
        { "F_E0_c0", 20 }, { "F_E4_c0", 24 }, { "F_E5_c0", 42 }, { "F_E6_c0", -1 }, { "F_F1_c0", 26 },
        { "F_F2_c0", -1 }, { "F_G3_c0", 30 }, { "F_H2_c0", 33 }, { "F_H3_c0", -1 }, { "F_I3_c0", 37 },
        { "F_J3_g0", 41 }, { "F_J4_c0", -1 }, { "F_K0_c0", -1 }, { "F_Z0_a0", -1 }, { "A0_c0", -1 },
        { "F_c0_c0", -1 }, { "", -1 }, { "F_", -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FxDataHandler::effectTypeOfProperty (c.name), c.type) << c.name;
}

//==============================================================================
TEST (FxDataHandler, FirstBlockRebuildsAnEmptyRackUntilBound)
{
    juce::UndoManager undoManager;
    FxDataHandler handler (&undoManager);
    WantedTypes taken;
    // A stale count shows that takeRebuild overwrites the caller's list even when the new one is
    // empty.
    taken.count = 5;

    EXPECT_TRUE (handler.isRebuildPending());
    ASSERT_TRUE (handler.takeRebuild (taken));
    EXPECT_EQ (taken.count, 0);
    EXPECT_FALSE (handler.isRebuildPending());
    EXPECT_FALSE (handler.takeRebuild (taken));
}

// The default order is written before the handler listens; binding reads it,
// so the audio thread never has to.
TEST (FxDataHandler, BindingParsesTheCurrentRackOrder)
{
    BoundRack rack ("FX:10 81 431");
    WantedTypes taken;

    ASSERT_TRUE (rack.handler.takeRebuild (taken));
    EXPECT_EQ (toVector (taken), (std::vector<int> { 0, 7, 42 }));
    // The handler also keeps the text it parsed, unchanged and with the flag digits that the type
    // list drops.
    EXPECT_EQ (rack.handler.getRackOrderCache(), "FX:10 81 431");
    EXPECT_FALSE (rack.handler.takeRebuild (taken));
}

TEST (FxDataHandler, RackEditsPublishANewListEveryTime)
{
    BoundRack rack;
    WantedTypes taken;
    // Takes the request left by binding; otherwise the next take could succeed without the edit
    // having published anything.
    rack.handler.takeRebuild (taken);

    rack.fxMain.setProperty ("F_Z0_b0", "FX:130 10", nullptr);
    ASSERT_TRUE (rack.handler.takeRebuild (taken));
    EXPECT_EQ (toVector (taken), (std::vector<int> { 12, 0 }));

    // Two edits before the next block: only the latest one is built.
    rack.fxMain.setProperty ("F_Z0_b0", "FX:10 20", nullptr);
    rack.fxMain.setProperty ("F_Z0_b0", "FX:30", nullptr);
    ASSERT_TRUE (rack.handler.takeRebuild (taken));
    EXPECT_EQ (toVector (taken), (std::vector<int> { 2 }));
    EXPECT_FALSE (rack.handler.takeRebuild (taken));

    // An unchanged order still asks for a rebuild.
    rack.handler.parseRackOrder();
    // ValueTree sends no change message when a property is set to the value it already holds, so
    // the request has to come from the direct parseRackOrder call.
    ASSERT_TRUE (rack.handler.takeRebuild (taken));
    EXPECT_EQ (toVector (taken), (std::vector<int> { 2 }));

    // Removing the order empties the rack.
    rack.fxMain.removeProperty ("F_Z0_b0", nullptr);
    ASSERT_TRUE (rack.handler.takeRebuild (taken));
    EXPECT_EQ (taken.count, 0);
}

TEST (FxDataHandler, TakingTheListOnTheAudioThreadDoesNotAllocate)
{
    BoundRack rack ("FX:10 81 431 20 300");
    WantedTypes taken;

    // Counting starts after the rack is built, as strings and trees allocate. The results go into
    // locals and are checked later, so that the test macros cannot add to the count.
    nqtest::ScopedAllocationCounter counter;
    const auto tookList = rack.handler.takeRebuild (taken);
    const auto pendingAfter = rack.handler.isRebuildPending();
    const auto tookAgain = rack.handler.takeRebuild (taken);

    // The count is read before toVector runs further down, because that copy allocates while the
    // counter is still in scope.
    EXPECT_EQ (counter.getCount(), 0u);
    EXPECT_TRUE (tookList);
    EXPECT_FALSE (pendingAfter);
    EXPECT_FALSE (tookAgain);
    EXPECT_EQ (toVector (taken), (std::vector<int> { 0, 7, 42, 1, 29 }));
}

// The editor rewrites the order while blocks run: every list the audio thread
// takes must be one that was published complete, never a mix of two.
TEST (FxDataHandler, ListsReachTheAudioThreadComplete)
{
    // Long and short lists differ in length and in their first entries: the long one starts 0, 1,
    // 2 and the short one is 42, 29, 12. A long count with short entries, or the reverse,
    // therefore equals neither.
    const juce::String longOrder = [] {
        juce::String s ("FX:");
        for (int type = 0; type < FxDataHandler::numUnitTypes; ++type)
            s << juce::String ((type + 1) * 10) << " ";
        return s.trimEnd();
    }();
    const juce::String shortOrder ("FX:431 300 130");

    BoundRack rack (shortOrder);
    const auto longList = FxDataHandler::parseRackOrderText (longOrder);
    const auto shortList = FxDataHandler::parseRackOrderText (shortOrder);

    std::atomic<bool> done { false };
    // While this thread runs, it alone touches the tree; the test's own thread uses just
    // takeRebuild and isRebuildPending, as an audio thread would.
    std::thread editor ([&] {
        // The rack starts with the short order, so writing the long one first makes each of the
        // 20,000 writes a real change that sends a message.
        for (int i = 0; i < 20000; ++i)
            rack.fxMain.setProperty ("F_Z0_b0", (i % 2 == 0) ? longOrder : shortOrder, nullptr);
        done = true;
    });

    int taken = 0, torn = 0;
    WantedTypes list;

    // The order of the two checks matters. Once done reads true no more lists are published, so a
    // pending flag read after it is final and the last list is still taken.
    while (! done.load() || rack.handler.isRebuildPending())
    {
        if (! rack.handler.takeRebuild (list))
            continue;

        ++taken;
        // Mismatches are counted rather than asserted: leaving the test early would destroy a
        // joinable thread, which ends the program.
        if (list != longList && list != shortList)
            ++torn;
    }

    editor.join();
    // Lists replaced before they were taken are skipped, so the number taken varies from run to
    // run and can only be required to be above zero.
    EXPECT_GT (taken, 0);
    EXPECT_EQ (torn, 0);
}

//==============================================================================
TEST (FxDataHandler, RackPropertiesLookOnlyAtFamilyAndSuffixLetter)
{
    struct Case
    {
        const char* name;
        juce::var value;
        bool rackOnBefore, rackOnAfter;
    };

    // The value is read as a number and switches the rack on only above 0.5, so 0.5 is off and
    // 0.51 is on. "1 on" reads as 1 and "off" as 0. The digit after Z is ignored, and suffix c
    // leaves the switch alone.
    const std::vector<Case> cases {
        { "F_Z0_a0", 0, true, false },      { "F_Z0_a0", 1, false, true },   { "F_Z7_a0", 0, true, false },
        { "F_Z0_a0", true, false, true },   { "F_Z0_a0", 0.5, true, false }, { "F_Z0_a0", 0.51, false, true },
        { "F_Z0_a0", "1 on", false, true }, { "F_Z0_c0", 0, true, true },    { "F_Z0_a0", "off", true, false },
    };

    for (const auto& c : cases)
    {
        BoundRack rack;
        // Where the property should act, the switch starts in the opposite state, so a change that
        // was ignored cannot pass.
        rack.handler.rackOn = c.rackOnBefore;
        rack.fxMain.setProperty (c.name, c.value, nullptr);
        EXPECT_EQ (rack.handler.rackOn.get(), c.rackOnAfter) << c.name << " = " << c.value.toString();
    }
}

// Only the property named exactly "A0_0" in the filter section's unit tree is
// its CTRL SEQ track; the unit's other properties with "_" third are not.
TEST (FxDataHandler, OnlyTheExactTrackNameSetsTheFilterSectionTrack)
{
    struct Case
    {
        const char* name;
        double value;
        int trackAfter;
    };

    // Rows that expect 3 are names that must be ignored, 3 being the track set beforehand.
    // Fractions are cut, not rounded: 16.9 gives 16.
    const std::vector<Case> cases {
        { "A0_0", 5.0, 5 },      { "A0_0", 16.9, 16 }, { "A0_z0", 1.0, 3 }, { "A0_a0", 1.0, 3 },
        { "M_A0_z0", 1.0, 3 },   { "A0_00", 7.0, 3 },  { "B0_0", 7.0, 3 },  { "A0_", 7.0, 3 },
    };

    for (const auto& c : cases)
    {
        BoundRack rack;
        auto unit = rack.unit ("M_A0_");
        unit.setProperty ("A0_0", 3, nullptr);
        ASSERT_EQ (rack.handler.filterSectionTrack.get(), 3);

        unit.setProperty (c.name, c.value, nullptr);
        EXPECT_EQ (rack.handler.filterSectionTrack.get(), c.trackAfter) << c.name << " = " << c.value;
    }
}

// Unit properties arrive from the unit's child tree and are read as numbers:
// a bool as 1 or 0, text as its leading number, a removed property as 0.
TEST (FxDataHandler, UnitPropertiesReachTheirRecord)
{
    BoundRack rack;
    auto chorus = rack.unit ("F_C0_");
    auto& record = rack.handler.chorusParams;

    chorus.setProperty ("F_C0_c0", 0.7, nullptr);
    EXPECT_FLOAT_EQ (record.rate.value, 0.7f);

    chorus.setProperty ("F_C0_c1", 3.9, nullptr);
    EXPECT_EQ (record.rate.rowA, 3);
    EXPECT_FALSE (record.rate.enabled);

    // Compare this with a0 below: 0.5 is enough to enable the rate here, while a power switch
    // needs more than 0.5. Choosing row 3 through c1 did not enable it.
    chorus.setProperty ("F_C0_c2", 0.5, nullptr);
    EXPECT_TRUE (record.rate.enabled);

    chorus.setProperty ("F_C0_c2", 0, nullptr);
    EXPECT_FALSE (record.rate.enabled);

    chorus.setProperty ("F_C0_a0", 0.5, nullptr);
    EXPECT_FALSE (record.power.get());
    chorus.setProperty ("F_C0_a0", true, nullptr);
    EXPECT_TRUE (record.power.get());

    chorus.setProperty ("F_C0_j0", "0.25 Hz", nullptr);
    EXPECT_FLOAT_EQ (record.highPass.get(), 0.25f);

    // Removal sends the same change message as an edit, and the missing property then reads as an
    // empty var, which converts to 0.
    chorus.removeProperty ("F_C0_c0", nullptr);
    EXPECT_EQ (record.rate.value, 0.0f);

    // A non-digit unit index reads 0: still the chorus.
    chorus.setProperty ("F_Cx_d0", 0.125, nullptr);
    EXPECT_EQ (record.delay.value, 0.125f);
}

// One property per family reaches the record of the type its digit names.
TEST (FxDataHandler, EveryFamilyDispatchesToItsRecord)
{
    struct Case
    {
        const char* name;
        float value;
        // Reads back the one field the property should reach. Tracks are integers, so their
        // readers cast to float to share one comparison.
        std::function<float (const FxDataHandler&)> read;
    };

    const std::vector<Case> cases {
        { "F_B0_k0", 0.11f, [] (auto& h) { return h.smpDlParams.time.value; } },
        { "F_B1_p0", 0.12f, [] (auto& h) { return h.grnDlParams.pitch.value; } },
        { "F_B2_p0", 40.0f, [] (auto& h) { return h.resoDlParams.note.value; } },
        { "F_B3_p0", 0.13f, [] (auto& h) { return h.modDlParams.rate.value; } },
        { "F_B4_p0", 0.14f, [] (auto& h) { return h.mTapDlParams.timeSpread.value; } },
        { "F_B5_p0", 0.15f, [] (auto& h) { return h.filterDlParams.frequency.value; } },
        { "F_C1_c0", 0.16f, [] (auto& h) { return h.triChorusParams.leftDepth.value; } },
        { "F_C2_d0", 0.17f, [] (auto& h) { return h.vibratoParams.depth.value; } },
        { "F_C3_d0", 0.18f, [] (auto& h) { return h.flangerParams.delay.value; } },
        { "F_C4_g0", 0.19f, [] (auto& h) { return h.bbpFlangerParams.gain.value; } },
        { "F_C5_d0", 0.21f, [] (auto& h) { return h.phaserParams.centre.value; } },
        { "F_C6_c0", 0.22f, [] (auto& h) { return h.dualCombParams.delayA.value; } },
        { "F_C7_k0", 6.0f, [] (auto& h) { return h.trePanParams.syncedRate.value; } },
        { "F_D0_0", 3.0f, [] (auto& h) { return static_cast<float> (h.biquadParams.track.get()); } },
        { "F_E5_0", 4.0f, [] (auto& h) { return static_cast<float> (h.ringModParams.track.get()); } },
        { "F_F1_0", 5.0f, [] (auto& h) { return static_cast<float> (h.freqShifterParams.track.get()); } },
        { "F_G3_0", 6.0f, [] (auto& h) { return static_cast<float> (h.limiterParams.track.get()); } },
        { "F_H2_0", 7.0f, [] (auto& h) { return static_cast<float> (h.tremVerbParams.track.get()); } },
        { "F_I2_0", 8.0f, [] (auto& h) { return static_cast<float> (h.bassMonoParams.track.get()); } },
        { "F_J3_0", 9.0f, [] (auto& h) { return static_cast<float> (h.envTrigParams.track.get()); } },
    };

    for (const auto& c : cases)
    {
        BoundRack rack;
        // The first five characters name the unit's child tree, for both suffix forms: "F_B0_k0"
        // gives "F_B0_" and "F_D0_0" gives "F_D0_".
        const auto prefix = juce::String (c.name).substring (0, 5);
        rack.unit (prefix).setProperty (c.name, c.value, nullptr);
        EXPECT_FLOAT_EQ (c.read (rack.handler), c.value) << c.name;
    }
}

// Unknown families and digits change no record but still mark the state as
// changed, so the host learns about every edit.
TEST (FxDataHandler, UnknownPropertiesOnlyMarkTheChange)
{
    BoundRack rack;
    auto chorus = rack.unit ("F_C0_");
    const auto before = rack.handler.chorusParams.rate.value;
    // Takes any mark left by the setup, so the first name in the loop has to raise its own.
    rack.handler.takeChanged();

    for (const auto* name : { "F_K0_c0", "F_C8_c0", "F_c0_c0", "X", "presetname" })
    {
        chorus.setProperty (name, 0.9, nullptr);
        EXPECT_TRUE (rack.handler.takeChanged()) << name;
    }

    EXPECT_EQ (rack.handler.chorusParams.rate.value, before);
    EXPECT_TRUE (rack.handler.rackOn.get());
}

// After a state load has filled "fxmain" in place, re-applying the whole tree
// restores the rack order and every unit's fields.
TEST (FxDataHandler, ApplyAllPropertiesRestoresALoadedRack)
{
    BoundRack rack;
    WantedTypes taken;
    // With the binding request gone, the successful take at the end must come from
    // applyAllProperties.
    rack.handler.takeRebuild (taken);

    juce::ValueTree loaded ("fxmain");
    loaded.setProperty ("F_Z0_a0", 0, nullptr);
    loaded.setProperty ("F_Z0_b0", "FX:10 131 71", nullptr);
    juce::ValueTree phaser ("F_C5_");
    phaser.setProperty ("F_C5_j0", 3, nullptr);
    // c2 is stored ahead of c1, and properties keep their insertion order, so the rate must come
    // out enabled even when c2 is applied before the row is known.
    phaser.setProperty ("F_C5_c2", 0.4, nullptr);
    phaser.setProperty ("F_C5_c1", 2, nullptr);
    loaded.appendChild (phaser, nullptr);
    juce::ValueTree grain ("F_B1_");
    grain.setProperty ("F_B1_y0", 1, nullptr);
    loaded.appendChild (grain, nullptr);

    // Copied without the handler listening, so only the re-apply can fill
    // the records.
    rack.fxMain.removeListener (&rack.handler);
    // This fills the existing tree instead of assigning a new one, so the tree the handler was
    // bound to stays in use. Adding the listener back afterwards replays nothing.
    rack.fxMain.copyPropertiesAndChildrenFrom (loaded, nullptr);
    rack.fxMain.addListener (&rack.handler);
    rack.handler.applyAllProperties (rack.fxMain);

    EXPECT_FALSE (rack.handler.rackOn.get());
    EXPECT_EQ (rack.handler.phaserParams.stageChoice.get(), 3);
    EXPECT_TRUE (rack.handler.phaserParams.rate.enabled);
    EXPECT_EQ (rack.handler.grnDlParams.shifterPosition.get(), 1);
    ASSERT_TRUE (rack.handler.takeRebuild (taken));
    EXPECT_EQ (toVector (taken), (std::vector<int> { 0, 12, 6 }));
}

TEST (FxDataHandler, TempoReciprocalFollowsTheTempoWithAFloor)
{
    struct Case
    {
        float bpm, reciprocal;
    };

    // The result is capped at 0.1, which is what a tempo of 10 gives. A tempo of 5 would otherwise
    // give 0.2, 0 would divide by zero, and NaN has to end at the cap instead of spreading into
    // later sums.
    const std::vector<Case> cases { { 120.0f, 1.0f / 120.0f }, { 60.0f, 1.0f / 60.0f }, { 5.0f, 0.1f },
                                    { 0.0f, 0.1f }, { std::numeric_limits<float>::quiet_NaN(), 0.1f } };

    juce::UndoManager undoManager;
    FxDataHandler handler (&undoManager);
    // Before any setTempo call the handler already works with a tempo of 120.
    EXPECT_FLOAT_EQ (handler.tempoReciprocal.get(), 1.0f / 120.0f);

    for (const auto& c : cases)
    {
        handler.setTempo (c.bpm);
        EXPECT_FLOAT_EQ (handler.tempoReciprocal.get(), c.reciprocal) << c.bpm;
    }
}

// The processor binds its handler to "fxmain": the first block gets the
// default rack, and edits of the rack reach the records.
TEST (FxDataHandler, ProcessorFollowsItsRackTree)
{
    NQVantorAudioProcessor processor;
    auto& fxData = processor.fxData;
    WantedTypes taken;

    ASSERT_TRUE (fxData.takeRebuild (taken));
    EXPECT_EQ (toVector (taken), (std::vector<int> { 0 }));

    processor.fxMainTree.setProperty ("F_Z0_b0", "FX:10 151", nullptr);
    ASSERT_TRUE (fxData.takeRebuild (taken));
    EXPECT_EQ (toVector (taken), (std::vector<int> { 0, 14 }));

    // The unit's child tree may not exist until this call, long after the processor bound its
    // handler, and its properties must still arrive. F_C7 is the same unit as type 14 in the order
    // above.
    processor.fxMainTree.getOrCreateChildWithName ("F_C7_", nullptr).setProperty ("F_C7_h0", 2, nullptr);
    EXPECT_EQ (fxData.trePanParams.waveform.get(), 2);

    processor.fxMainTree.setProperty ("F_Z0_a0", false, nullptr);
    EXPECT_FALSE (fxData.rackOn.get());
}
